#pragma once
// The part of a General MIDI soundfont that one tune can sound. FluidSynth keeps
// a table of every preset, zone and generator of a soundfont it loads (10 MB for
// Debian's largest) and, for each instrument a channel takes up, every sample
// of it (18 MB for a round's four). A tune plays only a few of those presets,
// over a few keys: the soundfont given to FluidSynth for it is the same file
// with only the zones the tune can reach, its samples read from the file where
// they lie. What sounds is what the whole soundfont would sound.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/audio/Sequence.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace skidpelt::frontend {

// A soundfont's preset data, read once; its samples stay in the file.
struct SoundFontIndex {
    std::vector<std::uint8_t> info;  // the INFO list, its LIST header included
    std::uint64_t smplAt = 0, smplBytes = 0;
    std::uint64_t sm24At = 0, sm24Bytes = 0;  // 24-bit samples' low bytes, when there are any
    // The pdta records, by chunk: phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr.
    std::array<std::vector<std::uint8_t>, 9> pdta;
};

// Reads the RIFF structure through `readAt(offset, bytes, into)`, which gives
// false past the file's end. Null for anything but an SF2 soundfont.
using ReadAt = bool (*)(void* file, std::uint64_t at, std::size_t bytes, std::uint8_t* into);
std::optional<SoundFontIndex> indexSoundFont(void* file, std::uint64_t fileBytes, ReadAt readAt);
std::optional<SoundFontIndex> indexSoundFontFile(int fd);

// What a tune may ask of the soundfont: every preset a channel of it may hold
// (by bank and program), each with the notes, by key and velocity, that the
// channels which may hold it play.
using Notes = std::bitset<128 * 128>;  // key * 128 + velocity
struct TuneNeeds {
    std::map<std::pair<int, int>, Notes> presets;
};
// `held` is each channel's instrument when the tune starts (bank, program), or none.
TuneNeeds needsOf(const Sequence& tune, const std::array<std::optional<std::pair<int, int>>, 16>& held);

// The soundfont as FluidSynth reads it for the tune: bytes of its own, and
// ranges of the original file where the samples are.
struct Piece {
    std::vector<std::uint8_t> bytes;  // when empty, the file's [at, at + length)
    std::uint64_t at = 0, length = 0;
    std::uint64_t size() const { return bytes.empty() ? length : bytes.size(); }
};
std::vector<Piece> subsetFor(const SoundFontIndex& font, const TuneNeeds& needs);

// FluidSynth reads soundfonts through this loader once it is added (before any
// soundfont is loaded): a subset by the name registerSubset gave it, any other
// name as the file of that name.
void addSubsetLoader(fluid_synth_t* synth, fluid_settings_t* settings);
// The name to load `pieces` by, their ranges read from `fd`, which must stay open
// until the name is unregistered and FluidSynth has let go of the soundfont.
std::string registerSubset(std::vector<Piece> pieces, int fd);
void unregisterSubset(const std::string& name);

}  // namespace skidpelt::frontend
