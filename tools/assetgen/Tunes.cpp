// The four round tunes. Each lifts the tempo and the drive a notch: a Sunday
// cruise, a country run, a night chase and a flat-out finale. Every tune has a
// hook that pushes ahead of the beat, and a B section that changes the groove
// under it, so that a round's minute or two does not drone.
//
// The channel volumes are set by ear and by measure: each part rendered on its
// own on both Debian soundfonts, the lead stands at least 3 dB over the bass,
// the drums within 4 dB of it, and the four tunes at one loudness.
#include "Assets.h"
#include "Midi.h"

namespace assetgen {

namespace {

// General MIDI programs, 0-based.
enum Program {
    kElectricPiano = 4, kAcousticBass = 32, kFingerBass = 33, kPickedBass = 34, kSynthBass = 38,
    kOverdrive = 29, kDistortion = 30, kStrings = 48, kAltoSax = 65, kSawLead = 81, kSynthBrass = 62,
    kBanjo = 105, kFiddle = 110,
};

Tune sundayDrive() {
    Tune t;
    t.title = "Sunday Drive";
    t.bpm = 108;
    t.leadProgram = kAltoSax;
    t.leadVolume = 101;
    t.compProgram = kElectricPiano;
    t.compVolume = 77;
    t.bassProgram = kFingerBass;
    t.bassVolume = 79;
    t.drumVolume = 111;
    t.comp = "x-----x-..x---x-";
    t.bass = "1-----5-8---5-3-";
    t.grooves = {
        {
            "kick   x.....x.x.......",
            "side   ....x.......x...",
            "hat    x.x.x.x.x.x.x.xo",
        },
        // The bridge opens up: ride and a full backbeat, the kick pushing ahead.
        {
            "kick   x.....x...x...x.",
            "snare  ....x.......x...",
            "ride   x.x.x.x.x.x.x.x.",
            "open   ..............x.",
        },
    };
    t.fill = {
        "kick   x.....x.x.......",
        "snare  ....x...x.x.xxXX",
        "tomhi  .........x......",
        "tomlo  ...........x....",
        "hat    x.x.x.x.........",
    };
    const std::string a = "C | Am | F | G | C | Am | Dm7 G7 | C";
    const std::string b = "F | G | Em | Am | F | G | Dm7 | G7";
    const std::string hook =
        "r-2 G4-2 C5-2 E5-3 D5-1 C5-2 E5-2 A5-2 | ~-2 G5-2 E5-4 r-2 C5-2 D5-2 E5-2 | "
        "F5-3 E5-3 C5-2 A4-4 r-2 C5-2 | D5-3 B4-3 G4-2 B4-2 D5-2 G5-2 F5-2 | "
        "r-2 G4-2 C5-2 E5-3 D5-1 C5-2 G5-2 C6-2 | ~-4 B5-2 A5-2 E5-4 C5-2 E5-2 | ";
    const std::string home = "F5-3 E5-3 D5-2 B4-3 D5-3 E5-2 | ~-6 r-10";
    const std::string onwards = "F5-2 F5-1 E5-3 D5-2 G5-3 A5-3 B5-2 | ~-2 C6-8 r-2 C6-2 A5-2";
    const std::string bridge =
        "A5-3 A5-3 G5-2 F5-2 C5-2 F5-2 G5-2 | ~-4 D5-2 B4-2 D5-3 E5-3 D5-2 | "
        "G5-3 G5-3 E5-2 B4-2 E5-2 G5-2 A5-2 | ~-6 E5-2 C5-2 E5-2 A5-4 | "
        "C6-3 A5-3 F5-2 A5-2 C6-2 A5-2 G5-2 | ~-2 D5-2 E5-1 F5-1 G5-4 B4-2 D5-2 G5-2 | "
        "F5-3 E5-3 D5-2 C5-2 D5-2 F5-2 A5-2 | G5-3 F5-3 D5-2 B4-2 D5-2 F5-2 E5-2";
    const std::string bridgeBass = "1--1--5-1--1--8-";
    const std::string bridgeComp = "..x-..x-..x-..x-";
    t.sections = {
        {"C | G", "", 0, true},
        {a, hook + onwards},
        {b, bridge, 1, true, bridgeBass, bridgeComp},
        {a, hook + home},
        {b, bridge, 1, true, bridgeBass, bridgeComp},
        {a, hook + home},
        {"C", "C5-16", 0, true},
    };
    return t;
}

// Fiddle over a banjo's forward roll, the bass walking root and fifth, and a
// train beat on the snare.
Tune countryMile() {
    Tune t;
    t.title = "Country Mile";
    t.bpm = 124;
    t.leadProgram = kFiddle;
    t.leadVolume = 120;
    t.compProgram = kBanjo;
    t.compVolume = 104;
    t.bassProgram = kAcousticBass;
    t.bassVolume = 76;
    t.drumVolume = 92;
    t.comp = "1-3-5-1-3-5-8-5-";
    t.compLowest = 60;  // the banjo rolls above the fiddle's low strings
    t.bass = "1-..5-..1-..5-3-";
    t.grooves = {
        {
            "kick   x.......x.......",
            "snare  o.o.X.o.o.o.X.o.",
        },
        // The bridge stomps: four on the floor, tambourine on the offbeats.
        {
            "kick   x...x...x...x...",
            "snare  ....X.......X...",
            "tamb   ..x...x...x...x.",
        },
    };
    t.fill = {
        "kick   x.......x.......",
        "snare  o.o.X.o.x.x.xxXX",
        "tomhi  .........x......",
        "tomlo  ...........x....",
    };
    const std::string a = "G | D | Em | C | G | D | C D | G";
    const std::string b = "C | D | Bm | Em | C | D | Am7 | D7";
    const std::string run =
        "D4-2 G4-2 G4-1 A4-1 B4-2 A4-2 G4-2 E4-2 D4-2 | F#4-3 A4-3 F#4-2 D4-4 r-2 D4-2 | "
        "E4-2 G4-2 B4-3 A4-3 G4-2 E4-2 G4-2 | ~-4 E4-2 C4-2 E4-2 G4-2 C5-4 | "
        "B4-2 D5-2 B4-2 G4-2 A4-2 G4-2 E4-2 D4-2 | F#4-2 A4-2 D5-3 C5-1 A4-2 F#4-2 D4-2 E4-2 | ";
    const std::string home = "E4-2 G4-2 C5-2 B4-2 A4-3 F#4-3 G4-2 | ~-6 D4-2 G4-4 r-4";
    const std::string onwards = "E4-2 G4-2 C5-2 E5-2 D5-3 C5-3 A4-2 | B4-4 G4-2 D4-2 G4-8";
    const std::string bridge =
        "r-2 E4-2 G4-2 C5-3 B4-3 G4-2 A4-2 | ~-4 F#4-2 D4-2 F#4-2 A4-2 D5-4 | "
        "D5-3 B4-3 F#4-2 B4-2 A4-2 F#4-2 G4-2 | ~-6 E4-2 G4-2 B4-2 E5-4 | "
        "E5-3 D5-3 C5-2 G4-2 E4-2 G4-2 A4-2 | ~-2 F#4-2 A4-1 B4-1 A4-2 F#4-2 D4-2 E4-2 F#4-2 | "
        "A4-3 C5-3 A4-2 E4-2 G4-2 A4-2 C5-2 | D5-3 C5-3 A4-2 F#4-2 A4-2 C5-2 B4-2";
    const std::string bridgeBass = "1-3-5-3-1-3-5-8-";
    const std::string bridgeComp = "..x-..x-..x-..x-";
    t.sections = {
        {"G | D", "", 0, true},
        {a, run + home},
        {a, run + onwards},
        {b, bridge, 1, true, bridgeBass, bridgeComp},
        {a, run + home},
        {b, bridge, 1, true, bridgeBass, bridgeComp},
        {a, run + home},
        {"G", "G4-16", 0, true},
    };
    return t;
}

// Synth bass in octaves and brass stabs; the bridge drops to half time before
// the chase picks up again.
Tune nightRun() {
    Tune t;
    t.title = "Night Run";
    t.bpm = 140;
    t.leadProgram = kSawLead;
    t.leadVolume = 106;
    t.compProgram = kSynthBrass;
    t.compVolume = 84;
    t.bassProgram = kSynthBass;
    t.bassVolume = 80;
    t.drumVolume = 110;
    t.comp = "x..x..x...x..x..";
    t.bass = "1-8-1-8-1-8-1-5-";
    t.grooves = {
        {
            "kick   x.....x.x.....x.",
            "snare  ....x.......x...",
            "hat    xoxoxoxoxoxoxoxo",
        },
        // The breakdown: half time, the kick and the snare far apart.
        {
            "kick   x.........x.....",
            "snare  ........X.......",
            "hat    x...x...x...x...",
        },
        // Back at full tilt: four on the floor, the open hat between.
        {
            "kick   x...x...x...x...",
            "snare  ....x.......x...",
            "open   ..x...x...x...x.",
        },
    };
    t.fill = {
        "kick   x.....x.x.......",
        "snare  ....x...x.x.xxXX",
        "tomhi  .........x......",
        "tomlo  ...........x....",
        "hat    x.x.x.x.........",
    };
    const std::string a = "Am | F | C | G | Am | F | G | E7";
    const std::string b = "Dm | Am | G | C | Dm | Am | F | E7";
    const std::string chase =
        "A4-2 C5-2 E5-2 A5-3 G5-3 E5-2 A5-2 | ~-4 F5-2 C5-2 A4-4 C5-2 E5-2 | "
        "G5-3 E5-3 C5-2 E5-2 G5-2 C6-2 B5-2 | ~-6 G5-2 D5-2 B4-2 D5-2 G5-2 | "
        "A5-2 A5-1 B5-1 C6-2 A5-2 E5-3 A5-3 G5-2 | F5-2 A5-2 C6-3 A5-3 F5-2 C6-2 B5-2 | "
        "~-4 D6-2 B5-2 G5-2 D5-2 B5-2 G#5-2 | ~-6 E5-2 B4-2 D5-2 E5-4";
    const std::string bridge =
        "D5-6 F5-2 A5-6 G5-2 | E5-6 C5-2 A4-4 r-2 C5-2 | D5-6 B4-2 G5-6 F5-2 | E5-10 r-4 G5-2 | "
        "F5-6 A5-2 D6-6 C6-2 | C6-3 B5-3 A5-2 E5-6 r-2 | A5-3 G5-3 F5-2 C6-4 A5-2 B5-2 | ~-4 G#5-4 E5-4 D5-4";
    t.sections = {
        {"Am | F | G | E7", "", 0, true},
        {a, chase},
        {a, chase},
        {b, bridge, 1, true, "1---------------", "x---------------"},
        {a, chase},
        {b, bridge, 2, true, "1-1-8-1-1-1-8-5-", "x-.x-.x-..x-.x-."},
        {a, chase},
        {"Am", "A4-16", 0, true},
    };
    return t;
}

Tune redline() {
    Tune t;
    t.title = "Redline";
    t.bpm = 160;
    t.leadProgram = kOverdrive;
    t.leadVolume = 111;
    t.compProgram = kDistortion;
    t.compVolume = 68;
    t.bassProgram = kPickedBass;
    t.bassVolume = 79;
    t.drumVolume = 87;
    t.comp = "x-x-x-x-x-x-x-x-";
    t.bass = "1-1-1-1-1-1-8-1-";
    t.grooves = {
        {
            "kick   x.x...x.x.x...x.",
            "snare  ....X.......X...",
            "hat    x.x.x.x.x.x.x.x.",
        },
        // Half time on the ride: the snare lands on three and the song breathes.
        {
            "kick   x.x.......x.x...",
            "snare  ........X.......",
            "ride   x.x.x.x.x.x.x.x.",
        },
        // The breakdown: the guitars ring, the toms roll under them.
        {
            "kick   x.......x.......",
            "tomlo  ....x.x.....x.x.",
            "tomhi  ...............x",
        },
    };
    t.fill = {
        "kick   x.x...x.x.......",
        "snare  ....X...xxxxXXXX",
        "tomhi  ........x.......",
        "tomlo  ..........x.....",
        "hat    x.x.x.x.........",
    };
    const std::string a = "E5 | C5 | G5 | D5 | E5 | C5 | D5 | B5";
    const std::string b = "C5 | D5 | E5 | E5 | C5 | D5 | B5 | B5";
    const std::string riff =
        "E5-2 G5-2 A5-2 B5-3 A5-3 E5-2 G5-2 | ~-4 E5-2 C5-2 E5-3 G5-3 C6-2 | "
        "B5-3 A5-3 G5-2 D5-2 G5-2 B5-2 A5-2 | ~-6 F#5-2 D5-2 A4-2 D5-2 F#5-2 | "
        "G5-2 B5-2 E6-3 D6-3 B5-2 G5-1 A5-1 B5-2 | C6-3 B5-3 G5-2 E5-2 G5-2 C6-2 D6-2 | "
        "~-4 C6-2 A5-2 F#5-2 A5-2 D6-2 D#6-2 | ~-6 B5-2 A5-2 F#5-2 D#5-4";
    const std::string bridge =
        "G5-4 G5-2 A5-2 G5-4 E5-2 G5-2 | F#5-3 F#5-3 G5-2 A5-6 B5-2 | ~-10 r-2 G5-2 A5-2 | "
        "B5-3 A5-3 G5-2 E5-6 r-2 | E6-3 D6-3 C6-2 G5-4 E5-2 G5-2 | D6-3 C6-3 A5-2 F#5-4 D5-2 F#5-2 | "
        "~-2 D#5-2 F#5-2 B5-4 A5-2 F#5-2 D#5-2 | B5-4 A5-4 F#5-4 D#5-4";
    t.sections = {
        {"E5 | C5 | D5 | B5", "", 0, true},
        {a, riff},
        {a, riff},
        {b, bridge, 1, true, "1---1---1-1-8---", "x-------x-------"},
        {a, riff},
        {b, bridge, 2, true, "1---------------", "x---------------"},
        {a, riff},
        {"E5", "E5-16", 0, true},
    };
    return t;
}

}  // namespace

void writeTunes(const std::filesystem::path& folder) {
    const Tune rounds[] = {sundayDrive(), countryMile(), nightRun(), redline()};
    for (int i = 0; i < 4; ++i) writeMidi(folder / (std::to_string(i + 1) + ".mid"), rounds[i]);
}

}  // namespace assetgen
