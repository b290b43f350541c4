#pragma once
// The pads in the Qt event loop: pumped at the pace they ask for, and the
// desktop's keyboard repeat and focus frames they need.
#include <QObject>

#include "ui/Gamepad.h"

class QTimer;
class QElapsedTimer;
class QWidget;

namespace skidpelt::ui {

// The d-pad in a dialog stands for Tab: from now on the focused control shows
// its focus frame, as it does once Tab has moved the focus. Qt marks a window so
// only for the Tab key itself.
void showFocusFrame(QWidget* dialog);

// The desktop's keyboard repeat where Qt knows it. Needs a QGuiApplication.
KeyRepeat keyboardRepeat();

// Pumps a Gamepad from the Qt event loop at the pace it asks for.
class GamepadDriver : public QObject {
public:
    explicit GamepadDriver(PadSource& pad, QObject* parent = nullptr);
    ~GamepadDriver() override;

private:
    void tick();

    PadSource& pad_;
    QTimer* timer_;
    QElapsedTimer* clock_;
};

}  // namespace skidpelt::ui
