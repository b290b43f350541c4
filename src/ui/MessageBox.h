#pragma once
// The game's message boxes: the toolkit's box, dressed as every other window
// of the game is, in the window grey and the dialog face, with no icons.
#include <QMessageBox>
#include <QShowEvent>

namespace skidpelt::ui {

class GameMessageBox : public QMessageBox {
public:
    GameMessageBox(const QString& title, const QString& text, StandardButtons buttons, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace skidpelt::ui
