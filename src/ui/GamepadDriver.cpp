#include "ui/GamepadDriver.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

namespace skidpelt::ui {

void showFocusFrame(QWidget* dialog) {
    QWidget* window = dialog->window();
    if (window->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // A control that keeps the focus (the only button there is) shows it now.
    if (QWidget* focused = window->focusWidget()) {
        focused->update();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(focused)) area->viewport()->update();
    }
}

KeyRepeat keyboardRepeat() {
    KeyRepeat r;
    // Qt gives the rate only; the delay stays at the usual desktop default.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const int rate = app->styleHints()->keyboardAutoRepeatRate();
        if (rate > 0 && rate <= 1000) r.intervalMs = 1000 / rate;
    }
    return r;
}

GamepadDriver::GamepadDriver(PadSource& pad, QObject* parent)
    : QObject(parent), pad_(pad), timer_(new QTimer(this)), clock_(new QElapsedTimer) {
    clock_->start();
    timer_->setTimerType(Qt::PreciseTimer);
    // Re-armed before each pump: Qt never fires a timer again from inside its own
    // handler, and a pad's press may open a dialog whose loop must go on pumping.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    if (pad_.available()) timer_->start(pad_.pollIntervalMs());
}

GamepadDriver::~GamepadDriver() { delete clock_; }

void GamepadDriver::tick() {
    timer_->start(pad_.pollIntervalMs());
    pad_.pump(static_cast<std::uint64_t>(clock_->elapsed()));
    // A pad that has just come or gone changes the pace at once.
    if (timer_->remainingTime() > pad_.pollIntervalMs()) timer_->start(pad_.pollIntervalMs());
}

}  // namespace skidpelt::ui
