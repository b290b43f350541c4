// The four round tunes. Each lifts the tempo and the drive a notch: a Sunday
// cruise, a country run, a night chase and a flat-out finale. Every tune has a
// hook that pushes ahead of the beat, and a B section that changes the groove
// under it.
//
// A round lasts up to five minutes and hears its tune two or three times, so
// no eight bars come round twice within one time through: the second verse
// has its own arrangement and answers, a quiet breakdown lets the round
// breathe, and the last verses go up a key. The lead stays on instruments that
// carry no chorus of their own in either Debian soundfont, since a chorus
// built into a preset cannot be turned down and swells one soundfont alone.
//
// The channel volumes are set by measure: each part rendered on its own on
// both Debian soundfonts, the lead stands at least 3 dB over the bass, the
// drums within 4 dB of it; played whole, the four tunes sit within 3 LU of one
// another on each soundfont, in the game's player as in any other.
#include "Assets.h"
#include "Midi.h"

namespace assetgen {

namespace {

// General MIDI programs, 0-based.
enum Program {
    kElectricPiano = 4, kRockOrgan = 18, kAcousticBass = 32, kFingerBass = 33, kPickedBass = 34, kSynthBass = 38,
    kOverdrive = 29, kDistortion = 30, kBrassSection = 61, kAltoSax = 65, kBanjo = 105, kFiddle = 110,
};

Tune sundayDrive() {
    Tune t;
    t.title = "Sunday Drive";
    t.bpm = 108;
    t.lead = {kAltoSax, 89, 50, 0};
    t.comp = {kElectricPiano, 68, 60, 30};
    t.bass = {kFingerBass, 70, 10, 0};
    t.drums = {0, 98, 40, 0};
    t.compPattern = "x-----x-..x---x-";
    t.bassPattern = "1-----5-8---5-3-";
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
        // The breakdown: the kit down to its bones.
        {
            "kick   x.......x.......",
            "side   ....x.......x...",
            "hat    x...x...x...x...",
        },
        // The last verse, a key up: a full backbeat and a tambourine on top.
        {
            "kick   x.....x.x.....x.",
            "snare  ....x.......x...",
            "hat    x.x.x.x.x.x.x.xo",
            "tamb   ..x...x...x...x.",
        },
    };
    t.fills = {
        {
            "kick   x.....x.x.......",
            "snare  ....x...x.x.xxXX",
            "tomhi  .........x......",
            "tomlo  ...........x....",
            "hat    x.x.x.x.........",
        },
        {
            "kick   x.......x.......",
            "side   ....x.......x...",
            "snare  .............oxx",
            "hat    x...x...x.......",
        },
        {
            "kick   x.....x.x.......",
            "snare  ....X.......xxXX",
            "tomhi  ........xx......",
            "tommid ..........xx....",
            "hat    x.x.x.x.........",
        },
    };
    const std::string a = "C | Am | F | G | C | Am | Dm7 G7 | C";
    const std::string b = "F | G | Em | Am | F | G | Dm7 | G7";
    const std::string hook =
        "r-2 G4-2 C5-2 E5-3 D5-1 C5-2 E5-2 A5-2 | ~-2 G5-2 E5-4 r-2 C5-2 D5-2 E5-2 | "
        "F5-3 E5-3 C5-2 A4-4 r-2 C5-2 | D5-3 B4-3 G4-2 B4-2 D5-2 G5-2 F5-2 | "
        "r-2 G4-2 C5-2 E5-3 D5-1 C5-2 G5-2 C6-2 | ~-4 B5-2 A5-2 E5-4 C5-2 E5-2 | ";
    // The second time the answers run on instead of waiting.
    const std::string answered =
        "r-2 G4-2 C5-2 E5-3 D5-1 C5-2 E5-2 A5-2 | ~-2 G5-2 E5-2 G5-2 A5-2 G5-2 E5-2 D5-2 | "
        "F5-3 E5-3 C5-2 A4-4 r-2 C5-2 | D5-3 B4-3 G4-2 r-2 G4-1 A4-1 B4-2 D5-2 | "
        "r-2 G4-2 C5-2 E5-3 D5-1 C5-2 G5-2 C6-2 | ~-4 B5-2 C6-2 A5-4 G5-2 E5-2 | ";
    const std::string home = "F5-3 E5-3 D5-2 B4-3 D5-3 E5-2 | ~-6 r-10";
    const std::string onwards = "F5-2 F5-1 E5-3 D5-2 G5-3 A5-3 B5-2 | ~-2 C6-8 r-2 C6-2 A5-2";
    const std::string bridge =
        "A5-3 A5-3 G5-2 F5-2 C5-2 F5-2 G5-2 | ~-4 D5-2 B4-2 D5-3 E5-3 D5-2 | "
        "G5-3 G5-3 E5-2 B4-2 E5-2 G5-2 A5-2 | ~-6 E5-2 C5-2 E5-2 A5-4 | "
        "C6-3 A5-3 F5-2 A5-2 C6-2 A5-2 G5-2 | ~-2 D5-2 E5-1 F5-1 G5-4 B4-2 D5-2 G5-2 | "
        "F5-3 E5-3 D5-2 C5-2 D5-2 F5-2 A5-2 | G5-3 F5-3 D5-2 B4-2 D5-2 F5-2 E5-2";
    // The tune in long notes, as if hummed to the radio.
    const std::string hummed =
        "E5-8 D5-4 C5-4 | C5-12 r-4 | A4-8 C5-4 F5-4 | D5-12 r-4 | "
        "E5-8 G5-4 E5-4 | C5-12 r-4 | F5-4 E5-4 D5-4 B4-4 | C5-12 r-4";
    const std::string bridgeBass = "1--1--5-1--1--8-";
    const std::string bridgeComp = "..x-..x-..x-..x-";
    t.sections = {
        {.chords = "C | G", .melody = "", .groove = 2, .fill = 1, .comp = "x-------x-------", .dynamics = -18},
        {.chords = a, .melody = hook + onwards},
        {.chords = a, .melody = answered + home, .fill = 1, .bass = "1---5-3-1---5-8-", .comp = "x-x-..x-x-x-..x-"},
        {.chords = b, .melody = bridge, .groove = 1, .bass = bridgeBass, .comp = bridgeComp},
        {.chords = a, .melody = hummed, .groove = 2, .fill = 1, .bass = "1-------5-------", .comp = "x-------x-------",
         .dynamics = -16},
        {.chords = b, .melody = bridge, .groove = 1, .fill = 2, .bass = bridgeBass, .comp = "x-x-..x-x-x-..x-"},
        {.chords = a, .melody = hook + home, .groove = 3, .transpose = 2, .dynamics = 8},
        {.chords = "C", .melody = "C5-16", .fill = -1, .comp = "x---------------", .transpose = 2},
    };
    return t;
}

// Fiddle over a banjo's forward roll, the bass walking root and fifth, and a
// train beat on the snare.
Tune countryMile() {
    Tune t;
    t.title = "Country Mile";
    t.bpm = 124;
    t.lead = {kFiddle, 109, 35, 0};
    t.comp = {kBanjo, 95, 30, 0};
    t.bass = {kAcousticBass, 69, 10, 0};
    t.drums = {0, 79, 30, 0};
    t.compPattern = "1-3-5-1-3-5-8-5-";
    t.compLowest = 60;  // the banjo rolls above the fiddle's low strings
    t.bassPattern = "1-..5-..1-..5-3-";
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
        // The breakdown: a side stick and the hat, as round a fire.
        {
            "kick   x.......x.......",
            "side   ....x.......x...",
            "hat    x.x.x.x.x.x.x.x.",
        },
        // The train at full steam.
        {
            "kick   x...x...x...x...",
            "snare  ooooXoooooooXooo",
        },
    };
    t.fills = {
        {
            "kick   x.......x.......",
            "snare  o.o.X.o.x.x.xxXX",
            "tomhi  .........x......",
            "tomlo  ...........x....",
        },
        {
            "kick   x.......x.......",
            "snare  o.o.X.o.o.o.xoxx",
        },
        {
            "kick   x.......x.x.x.x.",
            "snare  o.o.X.o.xxxxXXXX",
            "tomhi  ........x.......",
            "tomlo  ..........x.....",
        },
    };
    const std::string a = "G | D | Em | C | G | D | C D | G";
    const std::string b = "C | D | Bm | Em | C | D | Am7 | D7";
    const std::string run =
        "D4-2 G4-2 G4-1 A4-1 B4-2 A4-2 G4-2 E4-2 D4-2 | F#4-3 A4-3 F#4-2 D4-4 r-2 D4-2 | "
        "E4-2 G4-2 B4-3 A4-3 G4-2 E4-2 G4-2 | ~-4 E4-2 C4-2 E4-2 G4-2 C5-4 | "
        "B4-2 D5-2 B4-2 G4-2 A4-2 G4-2 E4-2 D4-2 | F#4-2 A4-2 D5-3 C5-1 A4-2 F#4-2 D4-2 E4-2 | ";
    // The second run fiddles round its long notes.
    const std::string reeled =
        "D4-2 G4-2 G4-1 A4-1 B4-2 A4-2 G4-2 E4-2 D4-2 | F#4-2 A4-2 D5-2 A4-2 F#4-2 D4-2 E4-2 F#4-2 | "
        "E4-2 G4-2 B4-3 A4-3 G4-2 E4-2 G4-2 | ~-4 G4-2 E4-2 C4-2 E4-2 G4-2 A4-2 | "
        "B4-2 D5-2 B4-2 G4-2 A4-2 G4-2 E4-2 D4-2 | F#4-3 A4-3 D5-2 F#5-4 E5-2 D5-2 | ";
    const std::string home = "E4-2 G4-2 C5-2 B4-2 A4-3 F#4-3 G4-2 | ~-6 D4-2 G4-4 r-4";
    const std::string onwards = "E4-2 G4-2 C5-2 E5-2 D5-3 C5-3 A4-2 | B4-4 G4-2 D4-2 G4-8";
    const std::string bridge =
        "r-2 E4-2 G4-2 C5-3 B4-3 G4-2 A4-2 | ~-4 F#4-2 D4-2 F#4-2 A4-2 D5-4 | "
        "D5-3 B4-3 F#4-2 B4-2 A4-2 F#4-2 G4-2 | ~-6 E4-2 G4-2 B4-2 E5-4 | "
        "E5-3 D5-3 C5-2 G4-2 E4-2 G4-2 A4-2 | ~-2 F#4-2 A4-1 B4-1 A4-2 F#4-2 D4-2 E4-2 F#4-2 | "
        "A4-3 C5-3 A4-2 E4-2 G4-2 A4-2 C5-2 | D5-3 C5-3 A4-2 F#4-2 A4-2 C5-2 B4-2";
    // Long bowed notes over the bridge's chords.
    const std::string bowed =
        "E4-8 G4-8 | F#4-8 A4-8 | F#4-8 D4-8 | E4-12 r-4 | "
        "G4-8 E4-8 | A4-8 F#4-8 | E4-4 G4-4 C5-4 A4-4 | F#4-8 A4-4 D5-4";
    const std::string bridgeBass = "1-3-5-3-1-3-5-8-";
    const std::string bridgeComp = "..x-..x-..x-..x-";
    t.sections = {
        {.chords = "G | D", .melody = "", .groove = 2, .fill = 1, .dynamics = -16},
        {.chords = a, .melody = run + home},
        {.chords = a, .melody = reeled + onwards, .groove = 3, .fill = 1, .comp = "1-5-8-5-3-5-8-5-"},
        {.chords = b, .melody = bridge, .groove = 1, .bass = bridgeBass, .comp = bridgeComp},
        {.chords = b, .melody = bowed, .groove = 2, .fill = 1, .bass = "1-------5-------", .comp = "1---5---8---5---",
         .dynamics = -16},
        {.chords = b, .melody = bridge, .groove = 1, .fill = 2, .bass = bridgeBass, .comp = "1-5-8-5-3-5-8-5-"},
        {.chords = a, .melody = run + onwards, .groove = 3, .transpose = 2, .dynamics = 6},
        {.chords = a, .melody = reeled + home, .groove = 1, .transpose = 2, .dynamics = 8},
        {.chords = "G", .melody = "G4-16", .fill = -1, .transpose = 2},
    };
    return t;
}

// Synth bass in octaves under brass stabs and a rock organ; the bridge drops
// to half time before the chase picks up again.
Tune nightRun() {
    Tune t;
    t.title = "Night Run";
    t.bpm = 140;
    t.lead = {kRockOrgan, 102, 45, 0};
    t.comp = {kBrassSection, 92, 45, 10};
    t.bass = {kSynthBass, 62, 10, 0};
    t.drums = {0, 92, 35, 0};
    t.compPattern = "x..x..x...x..x..";
    t.bassPattern = "1-8-1-8-1-8-1-5-";
    t.grooves = {
        {
            "kick   x.....x.x.....x.",
            "snare  ....x.......x...",
            "hat    xoxoxoxoxoxoxoxo",
        },
        // The bridge: half time, the kick and the snare far apart.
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
        // The breakdown: the engine idling, the hat ticking over.
        {
            "kick   x.........x.....",
            "hat    ..x...x...x...x.",
        },
    };
    t.fills = {
        {
            "kick   x.....x.x.......",
            "snare  ....x...x.x.xxXX",
            "tomhi  .........x......",
            "tomlo  ...........x....",
            "hat    x.x.x.x.........",
        },
        {
            "kick   x.........x.....",
            "hat    x...x...x...x...",
            "snare  ............oxXX",
        },
        {
            "kick   x.....x.x.......",
            "snare  ....x...xxxxXXXX",
            "tomhi  ........x.......",
            "tomlo  ..........x.....",
        },
    };
    const std::string a = "Am | F | C | G | Am | F | G | E7";
    const std::string b = "Dm | Am | G | C | Dm | Am | F | E7";
    const std::string chase =
        "A4-2 C5-2 E5-2 A5-3 G5-3 E5-2 A5-2 | ~-4 F5-2 C5-2 A4-4 C5-2 E5-2 | "
        "G5-3 E5-3 C5-2 E5-2 G5-2 C6-2 B5-2 | ~-6 G5-2 D5-2 B4-2 D5-2 G5-2 | "
        "A5-2 A5-1 B5-1 C6-2 A5-2 E5-3 A5-3 G5-2 | F5-2 A5-2 C6-3 A5-3 F5-2 C6-2 B5-2 | "
        "~-4 D6-2 B5-2 G5-2 D5-2 B5-2 G#5-2 | ~-6 E5-2 B4-2 D5-2 E5-4";
    // The second time round the line climbs where it fell.
    const std::string climbing =
        "A4-2 C5-2 E5-2 A5-3 G5-3 E5-2 A5-2 | ~-4 C6-2 A5-2 F5-2 A5-2 C6-2 E6-2 | "
        "G5-3 E5-3 C5-2 E5-2 G5-2 C6-2 B5-2 | ~-4 D6-2 B5-2 G5-2 B5-2 D6-2 B5-2 | "
        "A5-2 A5-1 B5-1 C6-2 A5-2 E5-3 A5-3 G5-2 | F5-3 A5-3 C6-2 F6-4 E6-2 C6-2 | "
        "~-4 D6-2 B5-2 G5-2 D5-2 B5-2 G#5-2 | ~-4 E5-2 G#5-2 B5-2 D6-2 E6-4";
    const std::string bridge =
        "D5-6 F5-2 A5-6 G5-2 | E5-6 C5-2 A4-4 r-2 C5-2 | D5-6 B4-2 G5-6 F5-2 | E5-10 r-4 G5-2 | "
        "F5-6 A5-2 D6-6 C6-2 | C6-3 B5-3 A5-2 E5-6 r-2 | A5-3 G5-3 F5-2 C6-4 A5-2 B5-2 | ~-4 G#5-4 E5-4 D5-4";
    // Headlights far behind: the lead waits, then calls out over the idling band.
    const std::string waiting =
        "r-16 | r-16 | r-16 | r-8 D5-4 G5-4 | A5-12 r-4 | F5-12 r-4 | G5-8 D5-8 | E5-8 G#5-8";
    t.sections = {
        {.chords = "Am | F | G | E7", .melody = "", .dynamics = -2},
        {.chords = a, .melody = chase},
        {.chords = a, .melody = climbing, .groove = 2, .fill = 1, .comp = "x..x..x.x..x..x."},
        {.chords = b, .melody = bridge, .groove = 1, .bass = "1---------------", .comp = "x---------------"},
        {.chords = a, .melody = waiting, .groove = 3, .fill = 1, .bass = "1-8-1-8-1-8-1-8-", .comp = "x---------------",
         .dynamics = -16},
        {.chords = b, .melody = bridge, .groove = 2, .fill = 2, .bass = "1-1-8-1-1-1-8-5-", .comp = "x-.x-.x-..x-.x-."},
        {.chords = a, .melody = chase, .transpose = 1, .dynamics = 6},
        {.chords = a, .melody = climbing, .groove = 2, .transpose = 1, .dynamics = 8},
        {.chords = "Am", .melody = "A4-16", .fill = -1, .transpose = 1},
    };
    return t;
}

Tune redline() {
    Tune t;
    t.title = "Redline";
    t.bpm = 160;
    t.lead = {kOverdrive, 98, 30, 0};
    t.comp = {kDistortion, 55, 30, 0};
    t.bass = {kPickedBass, 73, 10, 0};
    t.drums = {0, 79, 30, 0};
    t.compPattern = "x-x-x-x-x-x-x-x-";
    t.bassPattern = "1-1-1-1-1-1-8-1-";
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
        // Flat out: the kick on every eighth, the hat on every sixteenth.
        {
            "kick   x.x.x.x.x.x.x.x.",
            "snare  ....X.......X...",
            "hat    xoxoxoxoxoxoxoxo",
        },
    };
    t.fills = {
        {
            "kick   x.x...x.x.......",
            "snare  ....X...xxxxXXXX",
            "tomhi  ........x.......",
            "tomlo  ..........x.....",
            "hat    x.x.x.x.........",
        },
        {
            "kick   x.x...x.x.......",
            "snare  ....X.......xxXX",
            "hat    x.x.x.x.x.x.....",
        },
        {
            "kick   x.x.x.x.x.x.x.x.",
            "snare  ....X...XxXxXXXX",
            "tomhi  ........x.x.....",
            "tomlo  ..........x.x...",
        },
    };
    const std::string a = "E5 | C5 | G5 | D5 | E5 | C5 | D5 | B5";
    const std::string b = "C5 | D5 | E5 | E5 | C5 | D5 | B5 | B5";
    const std::string riff =
        "E5-2 G5-2 A5-2 B5-3 A5-3 E5-2 G5-2 | ~-4 E5-2 C5-2 E5-3 G5-3 C6-2 | "
        "B5-3 A5-3 G5-2 D5-2 G5-2 B5-2 A5-2 | ~-6 F#5-2 D5-2 A4-2 D5-2 F#5-2 | "
        "G5-2 B5-2 E6-3 D6-3 B5-2 G5-1 A5-1 B5-2 | C6-3 B5-3 G5-2 E5-2 G5-2 C6-2 D6-2 | "
        "~-4 C6-2 A5-2 F#5-2 A5-2 D6-2 D#6-2 | ~-6 B5-2 A5-2 F#5-2 D#5-4";
    // The riff again with the answers turned upwards.
    const std::string turned =
        "E5-2 G5-2 A5-2 B5-3 A5-3 E5-2 G5-2 | ~-4 G5-2 E5-2 C5-2 E5-2 G5-2 B5-2 | "
        "B5-3 A5-3 G5-2 D5-2 G5-2 B5-2 A5-2 | ~-4 A5-2 F#5-2 D5-2 F#5-2 A5-2 D6-2 | "
        "G5-2 B5-2 E6-3 D6-3 B5-2 G5-1 A5-1 B5-2 | C6-2 E6-2 C6-2 G5-2 E5-3 G5-3 C6-2 | "
        "~-4 C6-2 A5-2 F#5-2 A5-2 D6-2 D#6-2 | ~-4 D#6-2 B5-2 F#5-2 D#5-2 B4-4";
    const std::string bridge =
        "G5-4 G5-2 A5-2 G5-4 E5-2 G5-2 | F#5-3 F#5-3 G5-2 A5-6 B5-2 | ~-10 r-2 G5-2 A5-2 | "
        "B5-3 A5-3 G5-2 E5-6 r-2 | E6-3 D6-3 C6-2 G5-4 E5-2 G5-2 | D6-3 C6-3 A5-2 F#5-4 D5-2 F#5-2 | "
        "~-2 D#5-2 F#5-2 B5-4 A5-2 F#5-2 D#5-2 | B5-4 A5-4 F#5-4 D#5-4";
    // A solo, running up the neck before the last verses.
    const std::string solo =
        "E6-2 D6-2 B5-2 G5-2 E5-2 G5-2 B5-2 D6-2 | C6-4 B5-2 G5-2 E5-4 G5-2 C6-2 | "
        "B5-2 D6-2 G6-4 F#6-2 D6-2 B5-2 G5-2 | A5-6 F#5-2 D5-2 F#5-2 A5-2 D6-2 | "
        "E6-3 B5-3 G5-2 E6-3 B5-3 G5-2 | G5-2 C6-2 E6-4 D6-2 C6-2 B5-2 G5-2 | "
        "F#5-2 A5-2 D6-2 F#6-2 E6-2 D6-2 A5-2 F#5-2 | D#6-4 B5-4 F#5-4 D#5-4";
    // Feedback over the toms: a few notes left to ring.
    const std::string ringing =
        "E5-16 | ~-8 G5-8 | D5-16 | ~-8 F#5-8 | E5-8 G5-4 A5-4 | C6-8 B5-4 G5-4 | A5-8 F#5-8 | D#5-16";
    t.sections = {
        {.chords = "E5 | C5 | D5 | B5", .melody = "", .groove = 1, .dynamics = -4},
        {.chords = a, .melody = riff},
        {.chords = a, .melody = turned, .groove = 3, .fill = 1, .comp = "x-x-x-x-x-x-xxx-"},
        {.chords = b, .melody = bridge, .groove = 1, .bass = "1---1---1-1-8---", .comp = "x-------x-------"},
        {.chords = a, .melody = ringing, .groove = 2, .fill = 1, .bass = "1---------------", .comp = "x---------------",
         .dynamics = -16},
        {.chords = b, .melody = bridge, .groove = 3, .fill = 1},
        {.chords = a, .melody = solo, .fill = 2, .comp = "x-.x-.x-x-.x-.x-", .dynamics = 4},
        {.chords = a, .melody = riff, .transpose = 2, .dynamics = 6},
        {.chords = a, .melody = turned, .groove = 3, .transpose = 2, .dynamics = 8},
        {.chords = "E5", .melody = "E5-16", .fill = -1, .transpose = 2},
    };
    return t;
}

}  // namespace

// The place in the array decides the file name: sundayDrive becomes 1.mid and redline 4.mid. A
// tune added to the array also needs the loop bound raised. The folder is not made here; writeAll
// creates it before the call.
void writeTunes(const std::filesystem::path& folder) {
    const Tune rounds[] = {sundayDrive(), countryMile(), nightRun(), redline()};
    for (int i = 0; i < 4; ++i) writeMidi(folder / (std::to_string(i + 1) + ".mid"), rounds[i]);
}

}  // namespace assetgen
