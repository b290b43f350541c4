#pragma once
// Tunes written as text, bar by bar, and turned into Standard MIDI Files.
//
// Melody: notes with their length in sixteenths, "E5-4" or "F#4-2", rests "r-4";
// '|' closes a bar, which must add up to 16. A bar may open with "~-2": the last
// note of the bar before rings on over the bar line, the push that gives a tune
// its lift. Chords: one or two per bar ("C", "Am", "Dm7 G7", "E5" for a power
// chord). Bass and accompaniment play a sixteen-step pattern against the chord
// of the moment; drum rows do the same.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// One drum line, "kick x...x...x...x...": 'X' loud, 'x' normal, 'o' soft, '.' rest.
using DrumRows = std::vector<std::string>;

struct Section {
    std::string chords;
    std::string melody;   // empty: the band plays on without the lead
    int groove = 0;       // which of the tune's grooves the drums play
    int fill = 0;         // which of the tune's fills the last bar plays; -1 none
    std::string bass{};   // the section's own patterns; empty: the tune's
    std::string comp{};
    int transpose = 0;    // semitones, for a key change
    int dynamics = 0;     // added to every velocity: below 0 softer, above louder
};

// One instrument of the band and what it sends to the effects.
struct Part {
    int program = 0;  // General MIDI, 0-based; the drums ignore it
    int volume = 100;
    int reverb = 40;  // the sends, as controllers 91 and 93 set them
    int chorus = 0;
};

struct Tune {
    std::string title;
    int bpm = 120;
    // Channel volumes set by measure: some sounds are far louder than others.
    Part lead, comp, bass, drums;
    // Both patterns: 'x' strikes the whole chord, the chord degrees '1' '3' '5'
    // '7' '8' one note of it, '-' holds, '.' rests.
    std::string compPattern;
    std::string bassPattern;
    int compLowest = 53;  // the lowest root the chords take, as a MIDI key
    std::vector<DrumRows> grooves;
    std::vector<DrumRows> fills;
    std::vector<Section> sections;   // played in order; the last bar should rest on the tonic
};

inline constexpr int kTicksPerQuarter = 480;

// Throws std::invalid_argument, naming the tune and bar, when the text does not add up.
std::vector<std::uint8_t> composeMidi(const Tune& tune);
void writeMidi(const std::filesystem::path& file, const Tune& tune);

}  // namespace assetgen
