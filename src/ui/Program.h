#pragma once
// The game as a player runs it: the desktop platform, the input hub in front of
// the game, the game itself and the pads, made and wired in the one order that
// works, and taken apart in the one that is safe.
#include <cstdint>
#include <memory>
#include <string>

#include "disk/Files.h"
#include "game/Game.h"

namespace skidpelt::ui {

class GamepadDriver;
class InputHub;
class PadSource;
class QtPlatform;

struct PlayOptions {
    std::string dataFolder;     // empty: the executable's own folder
    std::string userCarFolder;  // empty: none
    std::uint64_t seed = 0;
    std::string recordTo;       // empty: nothing is written
};

class Program {
public:
    // `recordFile` is open on options.recordTo when there is one: it was made
    // sure of before any window.
    explicit Program(const PlayOptions& options, files::GrowingFile recordFile = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QtPlatform& platform() { return *platform_; }
    InputHub& hub() { return *hub_; }
    Game& game() { return *game_; }

    // Game controllers drive the game from now on, plugged in or not yet.
    void takeGamepads();
    // The splash window, and the game from there.
    void start() { game_->Main(); }

private:
    std::unique_ptr<QtPlatform> platform_;
    std::unique_ptr<InputHub> hub_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<PadSource> pad_;
    std::unique_ptr<GamepadDriver> padDriver_;
    bool padsTaken_ = false;
};

}  // namespace skidpelt::ui
