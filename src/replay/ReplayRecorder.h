#pragma once
// Records a session: the game is built on the recorder, which stands in front of
// the real platform, and the platform hands every input to hand() instead of to
// the game. Everything the game asks of the platform is passed on and noted,
// held first to what a replay can hold (pictures, listings, files), recorded
// or not, so that the game meets nothing a replay could not give it again.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "replay/ReplaySession.h"

namespace skidpelt::replay {

using Input = std::variant<TimerFired, KeyDown, KeyUp, Menu, PlayerDone, MainWindowClosed, CarClicked, CarCancel, CarOK,
                           CarCloseBox, ReportOK, SkillChosen, CheatCloseBox, AboutOK, VictoryButton>;

class Recorder final : public Session {
public:
    // Milliseconds on the program's clock; it must never go back.
    using Clock = std::function<std::uint64_t()>;

    // Unless `writing`, nothing is kept: the recorder is then only the gate in
    // front of the game and the source of its time of day, so that a game
    // played without a recording behaves as a recorded one does.
    Recorder(Platform& inner, Clock clock, std::uint64_t seed, bool writing = true);
    // The game built on this recorder.
    void attach(Game& game) { attachGame(game); }

    // Records the input and hands it to the game. An input the game could not
    // have taken (a timer already stopped, a key while a dialog is open) is
    // dropped: it would change nothing, and a replay would refuse it. True when
    // the input reached the game.
    bool hand(const Input& in);

    // Writes the end record, once, and returns the whole replay.
    const std::vector<std::uint8_t>& finish();
    // What would follow bytes() were the session to end now, for a file that is
    // written as the game goes and must be a replay at every moment: nothing
    // once finished. `atLeast` as for Writer::endingAt.
    std::vector<std::uint8_t> endingNow(std::size_t atLeast = 0);
    // Runs when a round has ended, before its report shows.
    std::function<void()> onRoundEnd;
    const std::vector<std::uint8_t>& bytes() const { return writer_.bytes(); }
    bool finished() const { return finished_; }
    bool writing() const { return writing_; }
    // Where the session stands now, as the end record would hold it.
    FinalState state() const { return finalState(); }
    // A recording stops growing here, well inside what a reader takes, with an
    // end record where it stopped and one warning.
    static constexpr std::size_t kMaxRecording = kMaxReplayBytes - (16u << 20);
    // Runs with the finished replay when the game ends the program, just before it ends.
    std::function<void(const std::vector<std::uint8_t>&)> onFinished;

    PictureRef loadPicture(const std::string& path) override;
    FolderListing listFolder(const std::string& path) override;
    FileContents readFile(const std::string& path, std::size_t maxBytes) override;
    void timerChanged(TimerId id, bool enabled, int intervalMs) override { inner_.timerChanged(id, enabled, intervalMs); }
    void runModal(ModalDialog dialog) override;
    void showWinGame(WinGameDialog& dialog) override { inner_.showWinGame(dialog); }
    void showSplash(SplashWindow& splash) override { inner_.showSplash(splash); }
    void destroySplash() override { inner_.destroySplash(); }
    void showMainWindow() override;
    void hideMainWindow() override;
    void messageBox(const std::string& text, const std::string& title) override { messageBoxWithDetails(text, title, {}); }
    void messageBoxWithDetails(const std::string& text, const std::string& title, const std::string& details) override;
    bool askYesNo(const std::string& text, const std::string& title) override;
    MediaPlayer& midiPlayer() override { return inner_.midiPlayer(); }
    MediaPlayer& wavPlayer() override { return inner_.wavPlayer(); }
    void playSound(const std::string& path) override { inner_.playSound(path); }
    void preloadSound(const std::string& path) override { inner_.preloadSound(path); }
    float timeOfDay() override;
    std::string programFolder() override { return inner_.programFolder(); }
    std::string userCarFolder() override;
    WindowMetrics windowMetrics() override;
    TextSize bannerTextSize(const std::string& text) override;
    std::string newGameKeyName() override { return inner_.newGameKeyName(); }
    void warn(const std::string& line) override { inner_.warn(line); }
    [[noreturn]] void endProgram() override;

private:
    std::uint64_t now();
    void record(std::uint64_t at, const Record& r);
    std::optional<PictureInfo> describePicture(const std::string& path, const PictureRef& pic);
    void warnOnce(const std::string& line);

    Platform& inner_;
    Clock clock_;
    std::uint64_t origin_;
    std::uint32_t startTimeOfDayMs_;
    Writer writer_;
    std::uint64_t moment_ = 0;  // of the latest input
    bool writing_;
    bool finished_ = false;

    WindowMetrics metrics_{};
    std::uint32_t metricsCalls_ = 0;

    // The car picture recorded last, which the game loads again after OK.
    std::vector<std::uint8_t> carBytes_;
    std::set<std::string> warned_;
};

}  // namespace skidpelt::replay
