#pragma once
// Plays a recording back into a fresh game. The replayer is the game's platform:
// every input comes from the recording, every question the game asks is answered
// from it, and nothing is read from the files present now. Headless it runs as
// fast as the game can; a View paces it and shows it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/Game.h"
#include "replay/Replay.h"
#include "replay/ReplaySession.h"

namespace skidpelt::replay {

struct Outcome {
    bool ok = false;       // ran to its end and ended as the recording did
    bool stopped = false;  // the view stopped it
    std::string error;     // one line, without the file name
    FinalState state;      // where the replayed game stood at the end
    std::optional<FinalState> recorded;
    std::uint64_t endMoment = 0;  // ms on the recording's clock
};

// What watching a replay shows. The defaults show nothing and never wait.
class View {
public:
    virtual ~View() = default;
    virtual void gameCreated(Game& game) { (void)game; }
    // The windows the game shows without waiting for them.
    virtual void splashShown(SplashWindow& splash) { (void)splash; }
    virtual void splashGone() {}
    virtual void mainWindowShown() {}
    virtual void victoryShown(WinGameDialog& dialog) { (void)dialog; }
    // Waits until the recording's clock reads momentMs; false stops the replay.
    virtual bool waitUntil(std::uint64_t momentMs) {
        (void)momentMs;
        return true;
    }
    // After each input: the model has changed.
    virtual void handled() {}
    // A modal dialog: `dialog` is its model; the two message boxes have none,
    // and come with their text and title instead.
    virtual void dialogOpened(Modal kind, DialogModel dialog, const std::string& text, const std::string& title) {
        (void)kind;
        (void)dialog;
        (void)text;
        (void)title;
    }
    // Not for a dialog still open when the replay ends or stops.
    virtual void dialogClosed(Modal kind) { (void)kind; }
    // A picture of the recorded size: the file's bytes where the recording kept
    // them (car pictures), otherwise whatever the view has at that path. The
    // default is a blank picture, which is all the game's rules look at.
    virtual PictureRef picture(const std::string& relativePath, int width, int height,
                               const std::vector<std::uint8_t>* bytes);
    // The game as the replay left it, and how the replay came out, just before
    // the game goes.
    virtual void finished(Game& game, const Outcome& outcome) {
        (void)game;
        (void)outcome;
    }
    virtual MediaPlayer* midiPlayer() { return nullptr; }
    virtual MediaPlayer* wavPlayer() { return nullptr; }
    virtual void playSound(const std::string& relativePath) { (void)relativePath; }
    // New Game's shortcut where the replay is shown; empty for the game's own.
    virtual std::string newGameKeyName() { return {}; }
};


Outcome play(std::span<const std::uint8_t> bytes, View& view);
// Headless, as fast as the game runs.
Outcome verify(std::span<const std::uint8_t> bytes);

// The program folder a replayed game is given: one that is not there, so that
// nothing present on this machine can take part.
inline constexpr const char* kReplayFolder = "/nonexistent-skidpelt-replay";

}  // namespace skidpelt::replay
