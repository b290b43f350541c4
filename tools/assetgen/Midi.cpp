#include "Midi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace assetgen {

namespace {

constexpr int kStep = kTicksPerQuarter / 4;  // a sixteenth
constexpr int kStepsPerBar = 16;
constexpr int kBar = kStep * kStepsPerBar;

// Zero-based, as the low four bits of a status byte need them; 9 is General MIDI's percussion
// channel.
enum Channel : std::uint8_t { kLead = 0, kComp = 1, kBass = 2, kDrums = 9 };

struct Chord {
    int root = 0;                 // pitch class
    std::vector<int> intervals;   // from the root, root included
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A closing '|' adds no bar, since getline finds nothing after it. An empty stretch between two
// '|', or blanks after the last one, do count as a bar, which composeMidi then refuses.
std::vector<std::string> bars(const std::string& text) {
    std::vector<std::string> out;
    std::string bar;
    std::istringstream in(text);
    while (std::getline(in, bar, '|')) out.push_back(bar);
    return out;
}

// Reads "C", "F#", "Bb" from the front of text; returns the pitch class and how much it used.
std::pair<int, std::size_t> pitchClass(const std::string& text) {
    static const std::map<char, int> natural{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
    const auto it = natural.find(text.empty() ? ' ' : text[0]);
    if (it == natural.end()) throw std::invalid_argument("not a note: " + text);
    int pc = it->second;
    std::size_t used = 1;
    if (text.size() > 1 && text[1] == '#') pc += 1, used = 2;
    // A flat adds 11 instead of taking 1 away, so the sum never goes negative: Bb gives (11 + 11)
    // % 12 = 10.
    if (text.size() > 1 && text[1] == 'b') pc += 11, used = 2;
    return {pc % 12, used};
}

// What follows the root must match a quality exactly: F#m7 gives root 6 and, from "m7", the
// intervals 0, 3, 7, 10. Nothing after the root means a major triad.
Chord chord(const std::string& name) {
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"5", {0, 7, 12}},     {"sus4", {0, 5, 7}},  {"dim", {0, 3, 6}}};
    const auto [root, used] = pitchClass(name);
    const auto q = qualities.find(name.substr(used));
    if (q == qualities.end()) throw std::invalid_argument("unknown chord: " + name);
    return {root, q->second};
}

// Raw events carry order -1 and so precede the notes of their tick. Note-offs come before note-ons
// because a key struck again at once would otherwise be silenced by the end of its previous note.
struct Event {
    int tick;
    int order;  // note-offs before note-ons at the same tick
    std::vector<std::uint8_t> bytes;
    bool operator<(const Event& o) const { return std::tie(tick, order) < std::tie(o.tick, o.order); }
};

class Track {
public:
    void note(int tick, int length, Channel ch, int key, int velocity) {
        events_.push_back({tick, 1, {std::uint8_t(0x90 | ch), std::uint8_t(key), std::uint8_t(velocity)}});
        events_.push_back({tick + length, 0, {std::uint8_t(0x80 | ch), std::uint8_t(key), 0}});
    }
    void raw(int tick, std::vector<std::uint8_t> bytes) { events_.push_back({tick, -1, std::move(bytes)}); }
    void meta(int tick, std::uint8_t type, const std::string& data) {
        std::vector<std::uint8_t> b{0xff, type};
        appendLength(b, data.size());
        b.insert(b.end(), data.begin(), data.end());
        raw(tick, b);
    }

    std::vector<std::uint8_t> chunk(int endTick) {
        // Sorting keeps the deltas below from going negative. It must be stable, so that a track's
        // name, program and controllers, which tie at tick 0, stay in the order they were added.
        std::stable_sort(events_.begin(), events_.end());
        std::vector<std::uint8_t> body;
        int now = 0;
        for (const auto& e : events_) {
            appendLength(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        // The end marker waits for endTick, so that all tracks last equally long; if the last
        // event lies beyond that, the marker follows it at once.
        appendLength(body, std::max(0, endTick - now));
        body.insert(body.end(), {0xff, 0x2f, 0x00});
        std::vector<std::uint8_t> out{'M', 'T', 'r', 'k'};
        for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(body.size() >> s));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    // Writes a MIDI variable-length quantity: seven-bit groups are taken from the low end, then
    // written highest first, with the top bit set on all but the last. 480 = 3 * 128 + 96 becomes
    // 0x83 0x60, and 0 still gives one byte.
    static void appendLength(std::vector<std::uint8_t>& b, std::size_t v) {
        std::uint8_t bytes[5];
        int n = 0;
        do bytes[n++] = v & 0x7f, v >>= 7;
        while (v);
        while (n--) b.push_back(bytes[n] | (n ? 0x80 : 0));
    }
    std::vector<Event> events_;
};

// Everything a channel needs set before its first note, so that each time
// through sounds the same whatever a player kept from the last.
Track instrument(const std::string& name, Channel ch, const Part& part, int pan) {
    Track t;
    t.meta(0, 0x03, name);
    if (ch != kDrums) t.raw(0, {std::uint8_t(0xc0 | ch), std::uint8_t(part.program)});
    t.raw(0, {std::uint8_t(0xb0 | ch), 7, std::uint8_t(part.volume)});
    t.raw(0, {std::uint8_t(0xb0 | ch), 10, std::uint8_t(pan)});
    t.raw(0, {std::uint8_t(0xb0 | ch), 11, 127});
    t.raw(0, {std::uint8_t(0xb0 | ch), 91, std::uint8_t(part.reverb)});
    t.raw(0, {std::uint8_t(0xb0 | ch), 93, std::uint8_t(part.chorus)});
    return t;
}

int clampVelocity(int v) { return std::clamp(v, 1, 127); }

int drumKey(const std::string& name) {
    static const std::map<std::string, int> kit{{"kick", 36}, {"side", 37}, {"snare", 38}, {"clap", 39},
                                                 {"hat", 42},  {"pedal", 44}, {"open", 46}, {"crash", 49},
                                                 {"ride", 51}, {"tomhi", 50}, {"tommid", 47}, {"tomlo", 45},
                                                 {"tamb", 54}, {"cowbell", 56}, {"shaker", 70}};
    const auto it = kit.find(name);
    if (it == kit.end()) throw std::invalid_argument("unknown drum: " + name);
    return it->second;
}

void drums(Track& t, const DrumRows& rows, int barTick, int dynamics) {
    for (const auto& row : rows) {
        const auto w = words(row);
        if (w.size() != 2 || w[1].size() != kStepsPerBar) throw std::invalid_argument("bad drum row: " + row);
        const int key = drumKey(w[0]);
        for (int s = 0; s < kStepsPerBar; ++s) {
            const char c = w[1][s];
            const int velocity = c == 'X' ? 116 : c == 'x' ? 92 : c == 'o' ? 52 : 0;
            if (velocity) t.note(barTick + s * kStep, kStep, kDrums, key, clampVelocity(velocity + dynamics));
        }
    }
}

// The length of the run of '-' after step s, plus the step itself.
int held(const std::string& pattern, int s) {
    // Stops at the end of the bar, so nothing is held over the bar line: "x--." gives 3 from its
    // first step.
    int n = 1;
    while (s + n < kStepsPerBar && pattern[s + n] == '-') ++n;
    return n;
}

bool has(const Chord& c, int interval) {
    return std::find(c.intervals.begin(), c.intervals.end(), interval) != c.intervals.end();
}

// A chord degree as semitones above the root: the third and seventh the chord has.
int degree(const Chord& c, char d) {
    switch (d) {
        case '1': return 0;
        case '3': return has(c, 3) ? 3 : has(c, 5) ? 5 : 4;
        case '5': return 7;
        case '7': return has(c, 11) ? 11 : 10;
        case '8': return 12;
        default: throw std::invalid_argument(std::string("no chord degree ") + d);
    }
}

// One bar of a comp or bass pattern. `lowest` is the lowest root the part
// plays, so each chord sits in one octave band above it.
template <class ChordAt>
void playPattern(Track& t, const std::string& pattern, ChordAt chordAt, int barTick, Channel ch, int lowest,
                 int accent, int normal, int dynamics) {
    for (int s = 0; s < kStepsPerBar; ++s) {
        const char d = pattern[s];
        if (d == '-' || d == '.') continue;
        const Chord c = chordAt(s);
        const int root = lowest + (c.root - lowest % 12 + 12) % 12;
        const int tick = barTick + s * kStep, length = held(pattern, s) * kStep - 10;
        const int velocity = clampVelocity((s % 4 == 0 ? accent : normal) + dynamics);
        if (d == 'x') {
            for (int i : c.intervals) t.note(tick, length, ch, root + i, velocity);
        } else {
            t.note(tick, length, ch, root + degree(c, d), velocity);
        }
    }
}

void checkPattern(const std::string& pattern, const std::string& where) {
    if (pattern.size() != kStepsPerBar) throw std::invalid_argument(where + ": a pattern needs 16 steps");
    for (char c : pattern)
        if (!std::strchr("x13578-.", c)) throw std::invalid_argument(where + ": no step " + std::string(1, c));
}

struct LeadNote {
    int tick, length, key, dynamics;
};

// Downbeats lean a little; a note that jumps in ahead of a beat and rings over
// it is a push, and leans hardest.
int leadVelocity(const LeadNote& n) {
    constexpr int kBeat = kTicksPerQuarter;
    const int nextBeat = (n.tick / kBeat + 1) * kBeat;
    const int v = n.tick % kBeat == 0 ? 104 : n.tick + n.length > nextBeat ? 112 : 90;
    return clampVelocity(v + n.dynamics);
}

}  // namespace

std::vector<std::uint8_t> composeMidi(const Tune& tune) {
    checkPattern(tune.compPattern, tune.title + " comp");
    checkPattern(tune.bassPattern, tune.title + " bass");
    Track lead = instrument("Lead", kLead, tune.lead, 76);
    Track comp = instrument("Chords", kComp, tune.comp, 46);
    Track bass = instrument("Bass", kBass, tune.bass, 64);
    Track kit = instrument("Drums", kDrums, tune.drums, 64);

    std::vector<LeadNote> melody;
    int barTick = 0;
    int barNumber = 0;
    for (const auto& section : tune.sections) {
        const auto chordBars = bars(section.chords);
        const auto melodyBars = section.melody.empty() ? std::vector<std::string>{} : bars(section.melody);
        const std::string& compPattern = section.comp.empty() ? tune.compPattern : section.comp;
        const std::string& bassPattern = section.bass.empty() ? tune.bassPattern : section.bass;
        checkPattern(compPattern, tune.title + " comp");
        checkPattern(bassPattern, tune.title + " bass");
        if (!melodyBars.empty() && melodyBars.size() != chordBars.size())
            throw std::invalid_argument(tune.title + ": melody and chords differ in bars near bar " +
                                        std::to_string(barNumber + 1));
        const DrumRows* fill = nullptr;
        if (section.fill >= 0) fill = &tune.fills.at(std::size_t(section.fill));
        const int dynamics = section.dynamics;
        // A quiet section comes in without a crash.
        if (dynamics > -20) kit.note(barTick, kStep * 2, kDrums, drumKey("crash"), clampVelocity(100 + dynamics));
        for (std::size_t b = 0; b < chordBars.size(); ++b, ++barNumber, barTick += kBar) {
            const std::string where = tune.title + " bar " + std::to_string(barNumber + 1);
            const auto names = words(chordBars[b]);
            if (names.empty() || names.size() > 2) throw std::invalid_argument(where + ": one or two chords");
            std::vector<Chord> chords;
            for (const auto& n : names) {
                Chord c = chord(n);
                c.root = (c.root + section.transpose % 12 + 12) % 12;
                chords.push_back(c);
            }
            auto chordAt = [&](int step) { return chords[chords.size() == 2 && step >= 8 ? 1 : 0]; };

            if (!melodyBars.empty()) {
                int step = 0;
                for (const auto& token : words(melodyBars[b])) {
                    const auto dash = token.find('-');
                    if (dash == std::string::npos) throw std::invalid_argument(where + ": no length in " + token);
                    const int length = std::stoi(token.substr(dash + 1));
                    if (token[0] == '~') {
                        if (step != 0 || melody.empty() || melody.back().tick + melody.back().length != barTick)
                            throw std::invalid_argument(where + ": '~' carries only a note that ends on the bar line");
                        melody.back().length += length * kStep;
                    } else if (token[0] != 'r') {
                        const auto [pc, used] = pitchClass(token);
                        const int octave = std::stoi(token.substr(used, dash - used));
                        melody.push_back({barTick + step * kStep, length * kStep,
                                          12 * (octave + 1) + pc + section.transpose, dynamics});
                    }
                    step += length;
                }
                if (step != kStepsPerBar)
                    throw std::invalid_argument(where + ": melody bar lasts " + std::to_string(step) + " sixteenths");
            }

            playPattern(comp, compPattern, chordAt, barTick, kComp, tune.compLowest, 84, 74, dynamics);
            playPattern(bass, bassPattern, chordAt, barTick, kBass, 40, 108, 94, dynamics);

            const bool last = b + 1 == chordBars.size();
            drums(kit, fill && last ? *fill : tune.grooves.at(std::size_t(section.groove)), barTick, dynamics);
        }
    }
    // A little air between notes keeps the line from smearing.
    for (const auto& n : melody) lead.note(n.tick, n.length - 12, kLead, n.key, leadVelocity(n));

    Track conductor;
    conductor.meta(0, 0x03, tune.title);
    const int micros = 60'000'000 / tune.bpm;
    conductor.raw(0, {0xff, 0x51, 0x03, std::uint8_t(micros >> 16), std::uint8_t(micros >> 8), std::uint8_t(micros)});
    conductor.raw(0, {0xff, 0x58, 0x04, 4, 2, 24, 8});

    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5,
                                   std::uint8_t(kTicksPerQuarter >> 8), std::uint8_t(kTicksPerQuarter & 0xff)};
    for (Track* t : {&conductor, &lead, &comp, &bass, &kit}) {
        const auto c = t->chunk(barTick);
        file.insert(file.end(), c.begin(), c.end());
    }
    return file;
}

void writeMidi(const std::filesystem::path& file, const Tune& tune) {
    const auto bytes = composeMidi(tune);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(file.string() + ": cannot write");
}

}  // namespace assetgen
