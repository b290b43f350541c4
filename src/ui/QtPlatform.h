#pragma once
// The game's platform on Qt: windows, timers, dialogs, pictures and the players.
#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Platform.h"
#include "game/TimerPhase.h"
#include "ui/DialogWindows.h"

class QTimer;
class QWidget;

namespace skidpelt::ui {

class Audio;
class InputHub;
class MainWindow;
class DialogWindow;
class WinGameWindow;
class SplashScreen;

class QtPlatform : public Platform {
public:
    // An empty folder means the executable's own folder.
    explicit QtPlatform(std::string programFolder = {});
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // Settings Qt reads only when the application object is made: call first.
    static void prepareApplication();

    // The game is built on the hub's recorder, which stands in front of this
    // platform; every firing, click and Done goes to the hub. InputHub::attach
    // calls this.
    void attach(Game& game, InputHub& hub);
    // The players, waited for if the device is still being opened. SDL is
    // started there: whatever else starts SDL asks for this first.
    Audio& audio();
    void setProgramFolder(std::string folder) { folder_ = std::move(folder); }
    // None unless given: tests must not list the real player's cars.
    void setUserCarFolder(std::string folder) { userCars_ = std::move(folder); }

    // Brings every open window up to date with the models; run after each event
    // the core has handled.
    void refresh();

    MainWindow* mainWindow() const { return main_.get(); }
    WinGameWindow* winGameWindow() const { return winGame_.get(); }
    SplashScreen* splashScreen() const { return splash_; }
    // How many times each timer's firing reached the game, for benchmarks and diagnostics.
    long firings(TimerId id) const { return fired_[static_cast<std::size_t>(id)]; }
    // What the program ends with when the game ends it.
    void setExitStatus(int status) { exitStatus_ = status; }

    PictureRef loadPicture(const std::string& path) override;
    FolderListing listFolder(const std::string& path) override;
    FileContents readFile(const std::string& path, std::size_t maxBytes) override;
    void timerChanged(TimerId id, bool enabled, int intervalMs) override;
    void runModal(ModalDialog dialog) override;
    void showWinGame(WinGameDialog& dialog) override;
    void showSplash(SplashWindow& splash) override;
    void destroySplash() override;
    void showMainWindow() override;
    void hideMainWindow() override;
    void messageBox(const std::string& text, const std::string& title) override;
    void messageBoxWithDetails(const std::string& text, const std::string& title, const std::string& details) override;
    bool askYesNo(const std::string& text, const std::string& title) override;
    MediaPlayer& midiPlayer() override;
    MediaPlayer& wavPlayer() override;
    void playSound(const std::string& path) override;
    void preloadSound(const std::string& path) override;
    float timeOfDay() override;
    std::string programFolder() override;
    std::string userCarFolder() override;
    WindowMetrics windowMetrics() override;
    TextSize bannerTextSize(const std::string& text) override;
    void warn(const std::string& line) override;
    [[noreturn]] void endProgram() override;

    // Milliseconds since the platform was made: the timers' and the recording's clock.
    double clockMs() const;

private:
    InputSink sink();
    void onTimer(TimerId id);
    // Arms the timer's one-shot for the moment its next firing is due.
    void arm(std::size_t i, double now);
    QWidget* dialogParent() const;

    std::string folder_;
    std::string userCars_;
    Game* game_ = nullptr;
    InputHub* hub_ = nullptr;
    void startOpeningAudio();
    void closeAudio();
    std::future<std::unique_ptr<Audio>> opening_;
    std::unique_ptr<Audio> audio_;  // once opened, on first use
    void hearDone();
    std::unique_ptr<MainWindow> main_;
    std::array<QTimer*, kTimerCount> timers_{};
    std::array<TimerPhase, kTimerCount> phases_{};
    std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
    std::array<long, kTimerCount> fired_{};
    std::vector<DialogWindow*> open_;  // modal dialogs now running, innermost last
    std::unique_ptr<WinGameWindow> winGame_;
    SplashScreen* splash_ = nullptr;
    bool loaded_ = false;
    int exitStatus_ = 0;
    // The local time of day, followed on the monotonic clock between readings.
    std::chrono::steady_clock::time_point dayBase_{};
    double dayBaseSeconds_ = -1;
};

}  // namespace skidpelt::ui
