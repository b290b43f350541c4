#include "ui/InputHub.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include "disk/Files.h"
#include "game/Dialogs.h"
#include "game/Game.h"
#include "ui/CommandLine.h"
#include "ui/DialogWindows.h"
#include "ui/GamepadDriver.h"
#include "ui/QtPlatform.h"

namespace skidpelt::ui {

namespace {

// Where the d-pad may stop in a dialog: what A can press or pick from.
bool padStop(const QWidget* w, const QWidget* dialog) {
    return w->window() == dialog && w->isVisible() && w->isEnabled() &&
           (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w));
}

// Coming back to the starting widget, or meeting a null link, leaves the focus where it was.
void moveFocus(QWidget* dialog, bool next) {
    QWidget* from = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QWidget* w = from;
    // The chain is a ring; it goes round once at most.
    for (int steps = 0; steps < 1000; ++steps) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return;
        if (padStop(w, dialog)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace

InputHub::InputHub(QtPlatform& platform, std::uint64_t seed, std::string recordTo, files::GrowingFile file)
    : platform_(platform),
      recorder_(platform, [this] { return now(); }, seed, !recordTo.empty()),
      recordTo_(std::move(recordTo)),
      file_(std::move(file)) {
    recorder_.onFinished = [this](const std::vector<std::uint8_t>&) { writeRecording(); };
    recorder_.onRoundEnd = [this] { saveRecording(); };
}

InputHub::~InputHub() = default;

void InputHub::attach(Game& game) {
    game_ = &game;
    recorder_.attach(game);
    platform_.attach(game, *this);
    if (recordTo_.empty()) return;
    saveTimer_ = std::make_unique<QTimer>();
    saveTimer_->setInterval(kSaveEveryMs);
    QObject::connect(saveTimer_.get(), &QTimer::timeout, [this] { saveRecording(); });
    saveTimer_->start();
}

std::uint64_t InputHub::now() {
    const double t = firingAt_ >= 0 ? firingAt_ : platform_.clockMs();
    firingAt_ = -1;
    return static_cast<std::uint64_t>(t);
}

bool InputHub::handFiring(TimerId id, double atMs) {
    firingAt_ = atMs;
    const bool taken = hand(replay::TimerFired{id});
    firingAt_ = -1;
    return taken;
}

bool InputHub::hand(const replay::Input& in) {
    if (written_ || !recorder_.hand(in)) return false;
    platform_.refresh();
    return true;
}

void InputHub::keyDown(Source from, int vk, int shift) {
    if (!held_.press(from, vk)) return;
    if (hand(replay::KeyDown{static_cast<i16>(vk), static_cast<i16>(shift)})) held_.taken(vk);
}

void InputHub::keyUp(Source from, int vk, int shift) {
    if (held_.release(from, vk)) hand(replay::KeyUp{static_cast<i16>(vk), static_cast<i16>(shift)});
}

void InputHub::keyboardLost() { held_.lost(Source::Keyboard); }

bool InputHub::closeBox() { return hand(replay::MainWindowClosed{}); }

void InputHub::quit() {
    bySignal_ = true;
    if (hand(replay::Menu{replay::MenuCommand::Exit})) return;
    // A dialog is open or the main window is not up, where no menu can be used;
    // the recording then ends where the program did.
    if (game_) game_->mnuExit_Click();
}

bool InputHub::somethingToSave() {
    if (!begun_ && game_ && !game_->state.carPicture.empty()) begun_ = true;
    return begun_;
}

void InputHub::noteWrite(const std::string& error) {
    lastWriteFailed_ = !error.empty();
    if (!lastWriteFailed_) {
        savedAt_ = now();
        return;
    }
    lastError_ = error;
    if (toldFailure_) return;
    toldFailure_ = true;
    platform_.warn("skidpelt: cannot write the replay " + recordTo_ + ": " + error);
}

void InputHub::writeRecording() {
    if (recordTo_.empty() || written_) return;
    written_ = true;
    if (saveTimer_) saveTimer_->stop();
    const std::vector<std::uint8_t>& bytes = recorder_.finish();
    if (!somethingToSave()) {
        platform_.warn("skidpelt: no car was picked, so the replay " + recordTo_ + " is left as it was");
        return;
    }
    noteWrite(file_.write(bytes));
    if (!lastWriteFailed_) {
        platform_.warn("skidpelt: replay written to " + recordTo_ + ": " + replay::describe(recorder_.state()));
        return;
    }
    exitStatus_ = kExitReplayNotWritten;
    platform_.setExitStatus(exitStatus_);
    // Said again where a player looks, unless a signal ends the game and nobody may be there.
    if (bySignal_) return;
    std::string holds = "It is as it was before.";
    if (savedAt_) {
        const std::uint64_t s = *savedAt_ / 1000;
        holds = "It holds the first " + std::to_string(s / 60) + (s % 60 < 10 ? ":0" : ":") + std::to_string(s % 60) +
                " of this session.";
    }
    platform_.messageBox("The replay could not be written to " + recordTo_ + ": " + lastError_ + ". " + holds,
                         "Skidpelt");
}

void InputHub::saveRecording() {
    if (recordTo_.empty() || written_ || !game_ || !somethingToSave()) return;
    // Never shorter than the file already is: a kill between the write and the
    // cut would leave the old end's last bytes behind the new one. Once the
    // recorder has finished (the recording grew too large), its end is the one.
    const std::vector<std::uint8_t> tail = recorder_.endingNow(file_.size());
    noteWrite(file_.write(recorder_.bytes(), tail));
}

// The repeat flag is dropped because a repeat goes on as one more KeyDown.
void InputHub::padKeyDown(int vk, bool) { keyDown(Source::Pad, vk, 0); }

void InputHub::padKeyUp(int vk) { keyUp(Source::Pad, vk, 0); }

void InputHub::padMenu(PadMenu command) {
    hand(replay::Menu{command == PadMenu::Pause ? replay::MenuCommand::Pause : replay::MenuCommand::NewGame});
}

bool InputHub::padInDialog() const {
    return recorder_.innermost() != nullptr || (game_ && game_->winGame && game_->winGame->buttonsVisible);
}

// This asks Qt, while padInDialog asks the recorder, so the two can differ; callers must accept
// null.
QWidget* InputHub::padDialog() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (game_ && game_->winGame && game_->winGame->buttonsVisible) return platform_.winGameWindow();
    return nullptr;
}

void InputHub::padFocus(PadDirection d) {
    QWidget* dialog = padDialog();
    if (!dialog) return;
    showFocusFrame(dialog);
    const bool vertical = d == PadDirection::Up || d == PadDirection::Down;
    if (auto* list = qobject_cast<QListWidget*>(dialog->focusWidget()); list && vertical) {
        // Picking a row picks that car, as the arrow keys do; nothing is picked
        // until the first move, which takes the first row.
        const bool picked = list->currentItem() && list->currentItem()->isSelected();
        const int row = picked ? list->currentRow() + (d == PadDirection::Down ? 1 : -1) : 0;
        if (row >= 0 && row < list->count()) list->setCurrentRow(row);
        return;
    }
    moveFocus(dialog, d == PadDirection::Down || d == PadDirection::Right);
}

void InputHub::padActivate() {
    QWidget* dialog = padDialog();
    if (!dialog) return;
    QWidget* at = dialog->focusWidget();
    if (auto* button = qobject_cast<QAbstractButton*>(at); button && padStop(button, dialog)) {
        button->click();
        return;
    }
    // On the list of cars, A takes the car picked.
    if (qobject_cast<QAbstractItemView*>(at))
        if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK")); ok && ok->isEnabled())
            ok->click();
}

// A dialog without an enabled cmdCancel ignores the request.
void InputHub::padCancel() {
    QWidget* dialog = padDialog();
    if (!dialog) return;
    if (auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdCancel")); cancel && cancel->isEnabled())
        cancel->click();
}

}  // namespace skidpelt::ui
