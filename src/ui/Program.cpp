#include "ui/Program.h"

#include "ui/GamepadDriver.h"
#include "ui/InputHub.h"
#include "ui/QtPlatform.h"
#include "ui/media/Media.h"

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
    if (padsTaken_) return;
    padsTaken_ = true;
    // After the audio, which has started SDL.
    platform_->audio();
    pad_ = media::openGamepads(*hub_, keyboardRepeat());
    if (pad_) padDriver_ = std::make_unique<GamepadDriver>(*pad_);
}

}  // namespace skidpelt::ui
