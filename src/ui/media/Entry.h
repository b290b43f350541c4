#pragma once
// What the media module hands the game: built from the same sources in the same
// build, and refused unless its stamp is the game's own.
#include <cstddef>

#include "skidpelt/Version.h"
#include "ui/media/Media.h"

namespace skidpelt::ui::media {

struct Entry {
    int version[3];
    std::size_t size;
    Audio* (*openAudio)(Post post);
    PadSource* (*openGamepads)(GamepadSink& sink, KeyRepeat repeat);
};

inline constexpr const char* kEntrySymbol = "skidpelt_media_entry";
inline constexpr const char* kModuleName = "skidpelt-media.so";

inline bool isOurs(const Entry& e) {
    return e.version[0] == kVersionMajor && e.version[1] == kVersionMinor && e.version[2] == kVersionRevision &&
           e.size == sizeof(Entry);
}

}  // namespace skidpelt::ui::media

extern "C" const skidpelt::ui::media::Entry* skidpelt_media_entry();
