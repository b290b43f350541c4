// The media module's one exported symbol.
#include "ui/media/Entry.h"

namespace {

using namespace skidpelt::ui;

Audio* openAudio(media::Post post) { return Audio::open(std::move(post)).release(); }

PadSource* openGamepads(GamepadSink& sink, KeyRepeat repeat) { return new Gamepad(sink, repeat); }

constexpr media::Entry kEntry{{skidpelt::kVersionMajor, skidpelt::kVersionMinor, skidpelt::kVersionRevision},
                              sizeof(media::Entry), &openAudio, &openGamepads};

}  // namespace

extern "C" __attribute__((visibility("default"))) const skidpelt::ui::media::Entry* skidpelt_media_entry() {
    return &kEntry;
}
