#include "ui/media/Media.h"

namespace skidpelt::ui::media {

std::unique_ptr<Audio> openAudio(Post post) { return Audio::open(std::move(post)); }

std::unique_ptr<PadSource> openGamepads(GamepadSink& sink, KeyRepeat repeat) {
    return std::make_unique<Gamepad>(sink, repeat);
}

}  // namespace skidpelt::ui::media
