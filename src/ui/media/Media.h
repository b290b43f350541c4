#pragma once
// The sound and the pads, as the windows get them. The game links them from a
// module of its own loaded once the windows are up, so that starting costs only
// Qt; the tests and benchmarks link them in directly.
#include <functional>
#include <memory>

#include "ui/Gamepad.h"
#include "ui/audio/Audio.h"

namespace skidpelt::ui::media {

using Post = std::function<void(std::function<void()>)>;

// Never null: without a device, or without the module, a silent one, with one
// line on standard error.
std::unique_ptr<Audio> openAudio(Post post);
// Null when there is no code to read pads with (the module would not load; the
// audio has said so already).
std::unique_ptr<PadSource> openGamepads(GamepadSink& sink, KeyRepeat repeat);

}  // namespace skidpelt::ui::media
