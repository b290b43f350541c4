#pragma once
// frmSkidpelt: the menus, the status frame with its gauges, the playfield and the
// status bar. Keys, menus and the close box go to the input hub; the rest is
// painting. Watching a replay, the window takes no input but Escape and F4.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRegion>
#include <QTimer>
#include <array>
#include <set>
#include <string>

#include "game/Game.h"
#include "replay/Replay.h"
#include "ui/PlayfieldPainter.h"

class QAction;
class QGroupBox;
class QLabel;

namespace skidpelt::ui {

class InputHub;
class NeedleGauge;

// What the watcher of a replay may do.
class WatchControls {
public:
    virtual ~WatchControls() = default;
    virtual void stopWatching() = 0;   // Escape, the close box
    virtual void pauseWatching() = 0;  // F4, on and off
    virtual void speedUpWatching() = 0;  // F5: twice, four and eight times as fast, then as recorded
};

// The road and all that moves on it. It is painted at most once per display
// frame, and only where something changed since the last one.
class Playfield : public QWidget {
    Q_OBJECT
public:
    Playfield(const Screen& screen, QWidget* parent);

    // The model may have changed: the next display frame shows it. Never paints.
    void scheduleFrame();
    // Paints what changed now, outside the beat.
    void showNow();
    // A frame is due and not yet painted. For tests, which wait for it rather than for a time.
    bool framePending() const { return frameTimer_.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void frame();
    // Where our own painting can be seen: not under the opaque status frame and bar.
    QRegion uncovered() const;
    double frameIntervalMs() const;

    const Screen& screen_;
    PlayfieldPainter painter_;
    QTimer frameTimer_;
    // The display's beat: when the last frame was due, and the next one, in ms of the clock.
    QElapsedTimer clock_;
    double lastBeat_ = -1e9;
    double nextBeat_ = 0;
    // Changes found while painting, which the next frame repaints.
    QRegion owed_;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Playing: every key, menu command and the close box go to the hub.
    MainWindow(const Game& game, InputHub& hub);
    // Watching a replay of `game`.
    MainWindow(const Game& game, WatchControls& watch);
    ~MainWindow() override;

    // Said after the caption in the title bar, for a replay's state.
    void setTitleNote(const QString& note);

    // Texts, gauges, check marks and caption from the model; the playfield follows
    // at the next display frame.
    void refresh();

    Playfield* playfield() const { return playfield_; }
    NeedleGauge* speedGauge() const { return gauge1_; }
    NeedleGauge* damageGauge() const { return gauge2_; }
    QLabel* panel(int i) const { return panels_.at(static_cast<std::size_t>(i)); }
    QAction* action(replay::MenuCommand command) const { return actions_.at(static_cast<std::size_t>(command)); }
    QAction* newGameAction() const { return action(replay::MenuCommand::NewGame); }
    QAction* exitAction() const { return action(replay::MenuCommand::Exit); }
    QAction* musicAction() const { return action(replay::MenuCommand::Music); }
    QAction* soundAction() const { return action(replay::MenuCommand::Sound); }
    QAction* pauseAction() const { return action(replay::MenuCommand::Pause); }
    QAction* aboutAction() const { return action(replay::MenuCommand::About); }

    void centreOnScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MainWindow(const Game& game, InputHub* hub, WatchControls* watch);
    QAction* addMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, replay::MenuCommand command);
    void trackHeldKeys(QObject* watched, QEvent* event);
    bool watchFilter(QEvent* event);
    void showTitle();

    const Game& game_;
    InputHub* hub_ = nullptr;
    WatchControls* watch_ = nullptr;
    QString titleNote_;
    Playfield* playfield_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    NeedleGauge* gauge1_ = nullptr;
    NeedleGauge* gauge2_ = nullptr;
    QWidget* statusBar_ = nullptr;
    std::array<QLabel*, 5> panels_{};
    std::array<QAction*, replay::kMenuCommands> actions_{};
    // The texts last handed to Qt, so that an unchanged one is compared, not rebuilt.
    struct ShownTexts {
        std::string caption;
        std::array<std::string, 5> panels;
        std::string banner;
    } shown_;
    // Qt keys down in any of our windows, and those that were down when a modal
    // dialog closed: their shortcuts wait for a release, since the repeat that
    // follows the close may come without its auto-repeat flag.
    std::set<int> down_, heldOverDialog_;
};

}  // namespace skidpelt::ui
