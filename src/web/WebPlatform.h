#pragma once
// The game's platform in the browser. The page queues its events; the core
// takes them one at a time, from the main loop or from inside a modal dialog,
// as a desktop event loop nests. Timers keep the desktop's phase rule on the
// browser's clock; the windows are the page's elements, written only where
// the model changed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/Game.h"
#include "game/Platform.h"
#include "replay/ReplayRecorder.h"
#include "game/TimerPhase.h"
#include "frontend/HeldKeys.h"
#include "frontend/PadMapping.h"
#include "frontend/audio/CommandPlayer.h"
#include "web/Bridge.h"
#include "web/Frame.h"

namespace skidpelt::web {

class WebPlatform;

// The browser's RGBA bytes as the core's 0xAARRGGBB words.
std::vector<std::uint32_t> argbOf(const std::uint8_t* rgba, std::size_t pixels);

// A player of the page's: the desktop's command protocol over Web Audio.
class PagePlayer final : public frontend::CommandPlayer {
public:
    explicit PagePlayer(int which);
    // The page heard the sound end by itself (a tune: pass its loop point).
    void finished() { finishedByItself(); }

protected:
    bool load(const std::string& file) override;
    void unload() override;
    void start() override;
    void pause() override;
    void resume() override;
    void halt() override;
    bool sounding() override;

private:
    int which_;
};

class WebPlatform : public Platform, private frontend::GamepadSink {
public:
    WebPlatform(std::string programFolder, std::string userCarFolder, std::uint64_t seed);

    // The game built on the recorder, which stands in front of this platform.
    void attach(Game& game);
    Platform& gamePlatform() { return recorder_; }
    replay::Recorder& recorder() { return recorder_; }

    // Takes the page's events until the program ends; never returns.
    [[noreturn]] void run();
    // Shows the replay in `bytes` at its recorded pace in place of a game: F4
    // pauses it, Escape stops it. Never returns.
    [[noreturn]] void watch(const std::vector<std::uint8_t>& bytes);

    // What the page paints next, and the game it shows: the one played, or
    // the one a replay runs.
    FrameBuilder& frames() { return frames_; }
    // How often a timer has fired, for the benchmark's tick pace.
    long firings(TimerId id) const { return fired_[static_cast<std::size_t>(id)]; }
    Game* shown() const { return game_; }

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
    bool askYesNo(const std::string& text, const std::string& title) override;
    MediaPlayer& midiPlayer() override { return midi_; }
    MediaPlayer& wavPlayer() override { return wav_; }
    void playSound(const std::string& path) override;
    void preloadSound(const std::string& path) override;
    float timeOfDay() override;
    std::string programFolder() override { return folder_; }
    std::string userCarFolder() override { return userCars_; }
    WindowMetrics windowMetrics() override;
    TextSize bannerTextSize(const std::string& text) override;
    // The browser keeps Ctrl+N for a new window.
    std::string newGameKeyName() override { return "Alt-N"; }
    void warn(const std::string& line) override;
    [[noreturn]] void endProgram() override;

private:
    friend class WatchView;
    struct Event {
        EventKind kind{};
        int a = 0, b = 0, c = 0;
        std::string text;
    };
    Event next();
    // Hands one event on; a modal dialog's loop and the main loop share it.
    void dispatch(const Event& e);
    void loopUntil(const std::function<bool()>& done);
    bool hand(const replay::Input& in);
    void onTimer(TimerId id);
    void arm(std::size_t i, double now);
    double clockMs() const;
    // Brings the page up to date with the models.
    void refresh();
    // A file of the player's that the game is about to read, brought in from the browser's storage.
    void fetchOwn(const std::string& path, bool picture);
    // Every window the page shows is built afresh when it opens, so what was
    // written to its elements is kept by window and forgotten as it opens.
    void openWindow(WindowKind kind);
    // A modal dialog's window, opened and closed for a game or for a replay.
    void openModal(const ModalDialog& dialog);
    void closeModal(const ModalDialog& dialog);
    void setText(WindowKind in, const std::string& id, const std::string& text);
    void setShown(WindowKind in, const std::string& id, bool shown);
    void refreshDialogs();
    void pauseIfHidden();
    void keyDown(frontend::HeldKeys::Source from, int vk, int shift);
    void keyUp(frontend::HeldKeys::Source from, int vk, int shift);

    // The pads, with the desktop's meanings for their buttons.
    void padKeyDown(int virtualKey, bool autoRepeat) override;
    void padKeyUp(int virtualKey) override;
    void padMenu(frontend::PadMenu command) override;
    void padFocus(frontend::PadDirection direction) override;
    void padActivate() override;
    void padCancel() override;
    bool padInDialog() const override;

    std::string folder_;
    std::string userCars_;
    replay::Recorder recorder_;
    Game* game_ = nullptr;
    FrameBuilder frames_;
    PagePlayer midi_{0};
    PagePlayer wav_{1};
    std::array<TimerPhase, kTimerCount> phases_{};
    std::array<long, kTimerCount> fired_{};
    // While a firing is handed over: the moment its phase was reckoned from
    // (for one that came due before the page woke, the moment it was due, or
    // the last moment handed, whichever is later), so that its record and what
    // it changes keep the time the reader reckons with.
    double moment_ = -1;
    double lastHanded_ = 0;
    frontend::HeldKeys held_;
    frontend::PadMapper pads_;
    bool hidden_ = false;
    // Watching a replay: its game is shown, the page's inputs only steer the watching.
    struct Watching {
        bool on = false;
        bool stopped = false;
        bool woke = false;
        double startedAt = 0;
        double pausedAt = -1;
        double pausedFor = 0;
    } watching_;
    void watchEvent(const Event& e);
    double watchMs() const;
    void watchNote(const std::string& note);
    bool loaded_ = false;
    bool ended_ = false;

    // The dialogs now open, innermost last, for refreshing them.
    SelectCarDialog* selectCar_ = nullptr;
    RoundOverDialog* roundOver_ = nullptr;
    CheatDialog* cheat_ = nullptr;
    AboutDialog* about_ = nullptr;
    WinGameDialog* winGame_ = nullptr;
    SplashWindow* splash_ = nullptr;
    struct Message {
        bool answered = false;
        bool yes = false;
    };
    std::vector<Message*> messages_;  // the message boxes open, innermost last
    const Picture* shownCarImage_ = nullptr;
    bool carImageShown_ = false;

    // The texts last written to each window's elements, by element id.
    struct Written {
        std::unordered_map<std::string, std::string> texts;
        std::unordered_map<std::string, bool> shown;
        // Select Car's rows as last marked: how many, and the name marked.
        std::size_t rows = 0;
        std::string picked;
    };
    std::array<Written, kWindowKinds + 1> written_;
    std::array<int, 3> speedGauge_{-1, -1, -1}, damageGauge_{-1, -1, -1};
    std::array<int, 3> checks_{-1, -1, -1};
    std::string caption_;
};

}  // namespace skidpelt::web
