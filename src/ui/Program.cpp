#include "ui/Program.h"

#include "ui/Gamepad.h"
#include "ui/InputHub.h"
#include "ui/QtPlatform.h"

namespace skidpelt::ui {

Program::Program(const PlayOptions& options, files::GrowingFile recordFile)
    : platform_(std::make_unique<QtPlatform>(options.dataFolder)) {
    platform_->setUserCarFolder(options.userCarFolder);
    hub_ = std::make_unique<InputHub>(*platform_, options.seed, options.recordTo, std::move(recordFile));
    game_ = std::make_unique<Game>(hub_->gamePlatform(), options.seed);
    hub_->attach(*game_);
}

Program::~Program() {
    padDriver_.reset();
    pad_.reset();
    // The windows look at the game, so they go first.
    platform_.reset();
    game_.reset();
    hub_.reset();
}

void Program::takeGamepads() {
    if (pad_) return;
    // After the audio, which has started SDL.
    platform_->audio();
    pad_ = std::make_unique<Gamepad>(*hub_, keyboardRepeat());
    padDriver_ = std::make_unique<GamepadDriver>(*pad_);
}

}  // namespace skidpelt::ui
