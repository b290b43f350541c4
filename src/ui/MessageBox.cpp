#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QIcon>

#include "ui/DialogWindows.h"

namespace skidpelt::ui {

GameMessageBox::GameMessageBox(const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
    : QMessageBox(NoIcon, title, text, buttons, parent) {
    classicLook(this);
}

void GameMessageBox::showEvent(QShowEvent* event) {
    // Some desktops put icons on a box's buttons; the details button only
    // exists once the details are set, so this waits for the showing.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) b->setIcon(QIcon());
    QMessageBox::showEvent(event);
}

}  // namespace skidpelt::ui
