// The four round tunes. Each lifts the tempo and the drive a notch: a Sunday
// cruise, a country run, a night chase and a flat-out finale.
#include "Assets.h"
#include "Midi.h"

namespace assetgen {

namespace {

// General MIDI programs, 0-based.
enum Program {
    // The numbers sent in a MIDI program change start at 0, while printed General MIDI lists count
    // from 1. A number copied from such a list must drop by one: the square lead is 81 there and
    // 80 here.
    kElectricPiano = 4, kVibraphone = 11, kCleanGuitar = 27, kOverdrive = 29, kDistortion = 30,
    kFingerBass = 33, kPickedBass = 34, kSynthBass = 38, kStrings = 48, kSquareLead = 80, kSawLead = 81,
};

// Sixteen columns to a row, the same grid as the grooves below, so the fill takes up exactly one
// bar. The toms sit in the gaps of the snare: snare on step 9, high tom on 10, snare on 11, low
// tom on 12, then snare alone to the end. Redline brings a fill of its own, so a change here
// reaches the other three tunes.
const DrumRows kFill{
    "kick   x.....x.x.......",
    "snare  ....x...x.x.xxXX",
    "tomhi  .........x......",
    "tomlo  ...........x....",
    "hat    x.x.x.x.........",
};

Tune sundayDrive() {
    Tune t;
    t.title = "Sunday Drive";
    t.bpm = 108;
    t.leadProgram = kVibraphone;
    t.leadVolume = 116;  // a vibraphone is soft beside the band in some soundfonts
    t.compProgram = kElectricPiano;
    t.bassProgram = kFingerBass;
    t.comp = "x-----x-..x---x-";
    // The first three bass notes fall on steps 1, 7 and 9, the very steps of the kick in the
    // groove below. Move one and the other has to follow, or the two drift apart.
    t.bass = "1-----5-8---5-3-";
    t.grooves = {{
        "kick   x.....x.x.......",
        "side   ....x.......x...",
        "hat    x.x.x.x.x.x.x.xo",
    }};
    t.fill = kFill;
    const std::string a = "C | Am | F | G | C | Am | Dm7 G7 | C";
    const std::string b = "F | G | Em | Am | F | G | Dm7 | G7";
    // Each section pairs chords with a melody, both cut into bars by '|'. The lengths in a melody
    // bar add up to 16, one per groove column: the first bar is 4+2+2+4+4. Eight chord bars need
    // eight melody bars, and "Dm7 G7" is one bar shared by two chords. The last pass repeats the
    // first but for its final bar, which walks down from E5 to G4 to lead into the closing C. With
    // two bars of intro and one of ending, 35 bars are written.
    t.sections = {
        {"C | G", "", 0, true},
        {a, "E5-4 G5-2 E5-2 D5-4 C5-4 | A4-6 C5-2 E5-8 | F5-4 E5-2 D5-2 C5-4 A4-4 | B4-4 D5-4 G5-8 |"
            "E5-4 G5-2 A5-2 G5-4 E5-4 | C6-6 B5-2 A5-4 E5-4 | F5-4 A5-4 G5-2 F5-2 D5-4 | C5-12 r-4"},
        {a, "r-2 E5-2 G5-2 E5-2 D5-2 C5-2 D5-4 | E5-6 C5-2 A4-8 | F5-2 F5-2 A5-4 G5-2 F5-2 E5-4 | D5-6 B4-2 G4-8 |"
            "C5-2 E5-2 G5-4 C6-4 B5-2 G5-2 | A5-6 G5-2 E5-4 C5-4 | D5-4 F5-4 B5-4 D6-4 | C6-8 G5-4 E5-4"},
        {b, "A5-4 C6-4 A5-2 G5-2 F5-4 | G5-6 D5-2 B4-8 | E5-4 G5-4 B5-4 G5-4 | A5-12 r-4 |"
            "F5-2 G5-2 A5-4 C6-4 A5-4 | B5-4 A5-2 G5-2 D5-8 | F5-4 E5-4 D5-4 C5-4 | B4-4 D5-4 F5-4 G5-4"},
        {a, "E5-4 G5-2 E5-2 D5-4 C5-4 | A4-6 C5-2 E5-8 | F5-4 E5-2 D5-2 C5-4 A4-4 | B4-4 D5-4 G5-8 |"
            "E5-4 G5-2 A5-2 G5-4 E5-4 | C6-6 B5-2 A5-4 E5-4 | F5-4 A5-4 G5-2 F5-2 D5-4 | E5-4 D5-4 B4-4 G4-4"},
        {"C", "C5-16", 0, true},
    };
    return t;
}

Tune countryMile() {
    Tune t;
    t.title = "Country Mile";
    t.bpm = 124;
    t.leadProgram = kSquareLead;
    t.leadVolume = 80;  // synth leads are the loudest sounds of a General MIDI set
    t.compProgram = kCleanGuitar;
    t.bassProgram = kFingerBass;
    // The comp strikes on steps 3, 7, 11 and 15, halfway between the kicks on 1, 5, 9 and 13,
    // while the bass lands on the kicks. That alternation makes the country beat.
    t.comp = "..x-..x-..x-..x-";
    t.bass = "1-..5-..8-..5-3-";
    t.grooves = {{
        "kick   x...x...x...x...",
        "snare  ....x.......x...",
        "hat    x.xxx.xxx.xxx.xx",
    }};
    t.fill = kFill;
    const std::string a = "G | D | Em | C | G | D | C D | G";
    const std::string b = "C | D | Bm | Em | C | D | Am7 | D7";
    // Held in a string because three sections share it. The '|' at the end of the first literal
    // must stay: adjacent literals are joined with nothing between them, and without it bars four
    // and five would run together.
    const std::string tuneA =
        "B4-2 D5-2 G5-4 F#5-2 G5-2 A5-4 | F#5-4 D5-4 A4-4 D5-4 | E5-2 G5-2 B5-4 A5-2 G5-2 E5-4 | G5-6 E5-2 C5-8 |"
        "B4-2 D5-2 G5-4 B5-4 A5-2 G5-2 | A5-4 F#5-2 E5-2 D5-8 | E5-2 G5-2 C6-4 A5-2 F#5-2 D5-4 | G5-12 r-4";
    const std::string tuneB =
        "E5-4 E5-2 G5-2 C6-4 G5-4 | F#5-4 F#5-2 A5-2 D6-8 | D6-4 B5-2 A5-2 F#5-4 D5-4 | E5-6 G5-2 B5-8 |"
        "C6-4 B5-2 A5-2 G5-4 E5-4 | F#5-4 A5-4 D6-4 A5-4 | C6-4 B5-2 A5-2 G5-4 E5-4 | F#5-4 A5-4 C6-4 D6-4";
    // The sung sections stop after the melody, so their remaining members take their defaults;
    // only the intro and the ending spell them out.
    t.sections = {
        {"G | D", "", 0, true},
        {a, tuneA}, {b, tuneB}, {a, tuneA}, {b, tuneB}, {a, tuneA},
        {"G", "G5-16", 0, true},
    };
    return t;
}

Tune nightRun() {
    Tune t;
    t.title = "Night Run";
    t.bpm = 140;
    t.leadProgram = kSawLead;
    t.leadVolume = 70;
    t.compProgram = kStrings;
    t.compVolume = 40;
    t.bassProgram = kSynthBass;
    t.comp = "x-------x-------";
    t.bass = "1-1-8-1-1-1-8-5-";
    t.grooves = {{
        "kick   x.....x.x.....x.",
        "snare  ....x.......x...",
        "hat    x.x.x.x.x.x.x.x.",
        "open   ..............x.",
    }};
    t.fill = kFill;
    // The E7 that closes both progressions goes with the G# in the last bar of both melodies. Swap
    // it for Em, whose third is a plain G, and chord and lead would clash.
    const std::string a = "Am | F | C | G | Am | F | G | E7";
    const std::string b = "Dm | Am | G | C | Dm | Am | F | E7";
    const std::string tuneA =
        "A4-2 C5-2 E5-2 A5-4 G5-2 E5-4 | F5-4 E5-2 C5-2 A4-8 | G5-2 E5-2 C5-2 E5-2 G5-4 C6-4 | B5-4 A5-2 G5-2 D5-8 |"
        "A5-2 A5-2 C6-2 A5-2 E5-4 A5-4 | F5-2 A5-2 C6-4 A5-4 F5-4 | G5-2 B5-2 D6-4 B5-4 G5-4 | G#5-6 E5-2 B4-8";
    const std::string tuneB =
        "D5-4 F5-4 A5-4 F5-4 | E5-4 A5-4 C6-8 | B5-4 A5-2 G5-2 D5-4 G5-4 | E5-12 r-4 |"
        "F5-2 E5-2 D5-2 F5-2 A5-4 D6-4 | C6-4 B5-2 A5-2 E5-8 | F5-4 A5-4 C6-2 B5-2 A5-4 | B5-4 G#5-4 E5-4 D5-4";
    t.sections = {
        {"Am | F | G | E7", "", 0, true},
        {a, tuneA}, {b, tuneB}, {a, tuneA}, {b, tuneB}, {a, tuneA},
        {"Am", "A4-16", 0, true},
    };
    return t;
}

Tune redline() {
    Tune t;
    t.title = "Redline";
    t.bpm = 160;
    t.leadProgram = kOverdrive;
    t.compProgram = kDistortion;
    // 127 is the largest value a MIDI data byte can hold, so the lead cannot be raised further; to
    // bring it out more, lower the others.
    t.leadVolume = 127;
    t.compVolume = 62;
    t.bassProgram = kPickedBass;
    t.comp = "x-x-x-x-x-x-x-x-";
    t.bass = "1-1-1-1-1-1-8-1-";
    t.grooves = {{
        "kick   x.x...x.x.x...x.",
        "snare  ....X.......X...",
        "hat    x.x.x.x.x.x.x.x.",
    }};
    // The first eight steps match the groove above, so the beat holds for half a bar before the
    // snare takes every step from 9 to 16.
    t.fill = {
        "kick   x.x...x.x.......",
        "snare  ....X...xxxxXXXX",
        "tomhi  ........x.......",
        "tomlo  ..........x.....",
        "hat    x.x.x.x.........",
    };
    // In these strings E5 is a chord name, root and fifth without a third. In the melodies below,
    // E5-2 is a note in octave 5 with its length.
    const std::string a = "E5 | C5 | G5 | D5 | E5 | C5 | D5 | B5";
    const std::string b = "C5 | D5 | E5 | E5 | C5 | D5 | B5 | B5";
    const std::string tuneA =
        "E5-2 E5-2 G5-2 E5-2 B5-4 A5-2 G5-2 | G5-2 E5-2 C5-2 E5-2 G5-8 | D5-2 G5-2 B5-2 D6-2 B5-4 G5-4 | A5-6 F#5-2 D5-8 |"
        "E5-2 G5-2 B5-2 E6-2 D6-4 B5-4 | C6-4 B5-2 G5-2 E5-8 | F#5-2 A5-2 D6-4 C6-2 A5-2 F#5-4 | D#5-4 F#5-4 A5-4 B5-4";
    const std::string tuneB =
        "G5-4 G5-2 A5-2 G5-4 E5-4 | F#5-4 F#5-2 G5-2 A5-8 | B5-4 A5-2 G5-2 E5-4 G5-4 | B5-12 r-4 |"
        "E6-4 D6-2 C6-2 G5-4 E5-4 | D6-4 C6-2 A5-2 F#5-4 D5-4 | D#5-2 F#5-2 B5-4 A5-4 F#5-4 | B5-4 A5-4 F#5-4 D#5-4";
    t.sections = {
        {"E5 | C5 | D5 | B5", "", 0, true},
        {a, tuneA}, {a, tuneA}, {b, tuneB}, {a, tuneA}, {b, tuneB}, {a, tuneA},
        {"E5", "E5-16", 0, true},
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
