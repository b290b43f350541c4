#pragma once
// Watching a replay in the window: the recorded session at its recorded pace,
// its windows and dialogs as they were, its sounds from this machine's data
// folder and the car from the recording. The watcher has Escape (stop), F4
// (pause) and F5 (faster) and nothing else; the replayer, not the windows, runs
// the game.
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "replay/Replayer.h"
#include "ui/MainWindow.h"
#include "frontend/VerifyReplay.h"

class QEventLoop;
class QWidget;

namespace skidpelt::ui {

class Audio;
class SplashScreen;
class WinGameWindow;

class ReplayView : public replay::View, public WatchControls {
public:
    // `dataFolder` gives the game's own pictures and sounds; `file` is named in
    // the line that says a replay went otherwise.
    ReplayView(std::string dataFolder, std::string file);
    ~ReplayView() override;
    ReplayView(const ReplayView&) = delete;
    ReplayView& operator=(const ReplayView&) = delete;

    // Plays `bytes` in the windows: 0 when it ran to its end as recorded or the
    // watcher stopped it; 2 and one line on standard error when it went
    // otherwise. `lengthMs` is the recording's, for the caption.
    int watch(std::span<const std::uint8_t> bytes, std::uint64_t lengthMs);

    void gameCreated(Game& game) override;
    void splashShown(SplashWindow& splash) override;
    void splashGone() override;
    void mainWindowShown() override;
    void victoryShown(WinGameDialog& dialog) override;
    bool waitUntil(std::uint64_t momentMs) override;
    void handled() override;
    void dialogOpened(replay::Modal kind, replay::DialogModel dialog, const std::string& text, const std::string& title) override;
    void dialogClosed(replay::Modal kind) override;
    PictureRef picture(const std::string& relativePath, int width, int height,
                       const std::vector<std::uint8_t>* bytes) override;
    MediaPlayer* midiPlayer() override;
    MediaPlayer* wavPlayer() override;
    void playSound(const std::string& relativePath) override;
    // The last frame stays up until Escape or the close box, unless the watcher
    // stopped the replay; then the windows go, with the game they show.
    void finished(Game& game, const replay::Outcome& outcome) override;

    void stopWatching() override;
    void pauseWatching() override;
    void speedUpWatching() override;
    MainWindow* mainWindow() const { return main_.get(); }

private:
    class Player;
    struct Shown;
    // Milliseconds on the recording's clock as the watcher runs it.
    double watchMs() const;
    // The clock goes on from where it stands now, at another speed or paused.
    void setPace(int speed, bool paused);
    void wake();
    // Keys and signals are served however many inputs a file holds at one moment.
    void serveEvents();
    // The caption: where the replay stands, its length, its speed.
    void showClock();
    void showNote(const QString& note);
    // Every window up to date with the game; the dialogs also with the game's
    // dialogs, while those are there.
    void refreshWindows();
    void holdLastFrame(const QString& note);
    void closeWindows();
    // A path the recording gave, inside the data folder, or "" when it leads out.
    std::string dataPath(const std::string& relativePath) const;

    std::string folder_;
    std::string file_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Player> midi_, wav_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<SplashScreen> splash_;
    std::unique_ptr<WinGameWindow> winGame_;
    std::vector<std::unique_ptr<Shown>> dialogs_;  // innermost last
    QElapsedTimer clock_;
    QElapsedTimer served_;  // since events were last served
    double at_ = 0;         // the recording's clock when clock_ read since_
    double since_ = 0;
    int speed_ = 1;
    bool paused_ = false;
    std::uint64_t lengthMs_ = 0;
    QEventLoop* loop_ = nullptr;
    bool stopped_ = false;
    bool holding_ = false;
    bool reported_ = false;  // the line that says why it went otherwise is out
    QString note_;
};

// `skidpelt --replay FILE` with what readReplay gave: 0 when it ran to its end
// as recorded or the watcher stopped it; 2 and one line on standard error when
// it went otherwise than the recording.
int watchReplay(const std::string& file, const frontend::VerifiedReplay& replay, const std::string& dataFolder);

}  // namespace skidpelt::ui
