#pragma once
// Watching a replay in the window: the recorded session at its recorded pace,
// its windows and dialogs as they were, its sounds from this machine's data
// folder and the car from the recording. The watcher has Escape (stop) and F4
// (pause) and nothing else; the replayer, not the windows, runs the game.
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/Replayer.h"
#include "ui/MainWindow.h"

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
    // The line that says why the replay went otherwise has been written.
    bool reported() const { return reported_; }
    MainWindow* mainWindow() const { return main_.get(); }

private:
    class Player;
    // Milliseconds on the recording's clock, the pauses left out.
    std::int64_t watchMs() const;
    void wake();
    void showNote();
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
    std::vector<std::unique_ptr<QWidget>> dialogs_;  // innermost last
    QElapsedTimer clock_;
    std::int64_t pausedAt_ = -1;  // on clock_, while paused
    std::int64_t pausedFor_ = 0;
    QEventLoop* loop_ = nullptr;
    bool stopped_ = false;
    bool reported_ = false;
    QString note_;
};

// The replay in FILE, read and checked whole: the bytes, or nothing after one
// line on standard error.
std::optional<std::vector<std::uint8_t>> readReplay(const std::string& file);

// `skidpelt --replay FILE` with the file's `bytes` from readReplay: 0 when it
// ran to its end as recorded or the watcher stopped it; 2 and one line on
// standard error when it went otherwise than the recording.
int watchReplay(const std::string& file, const std::vector<std::uint8_t>& bytes, const std::string& dataFolder);

// `skidpelt --replay FILE --verify`: no window, no sound; the end on standard
// output and 0, or one line on standard error and 2.
int verifyReplay(const std::string& file);

}  // namespace skidpelt::ui
