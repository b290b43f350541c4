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
    bool fill = true;     // a drum fill in the last bar, leading on
    std::string bass{};   // the section's own patterns; empty: the tune's
    std::string comp{};
};

struct Tune {
    std::string title;
    int bpm = 120;
    int leadProgram = 0, compProgram = 0, bassProgram = 0;  // General MIDI, 0-based
    // Channel volumes: some sounds are far louder than others.
    int leadVolume = 100, compVolume = 72, bassVolume = 104, drumVolume = 96;
    // Both patterns: 'x' strikes the whole chord, the chord degrees '1' '3' '5'
    // '7' '8' one note of it, '-' holds, '.' rests.
    std::string comp;
    std::string bass;
    int compLowest = 53;  // the lowest root the chords take, as a MIDI key
    std::vector<DrumRows> grooves;
    DrumRows fill;
    std::vector<Section> sections;   // played in order; the last bar should rest on the tonic
};

inline constexpr int kTicksPerQuarter = 480;

// Throws std::invalid_argument, naming the tune and bar, when the text does not add up.
std::vector<std::uint8_t> composeMidi(const Tune& tune);
void writeMidi(const std::filesystem::path& file, const Tune& tune);

}  // namespace assetgen
