/*
 * Checks that the rounds' tunes are complete band pieces of one to two minutes that can loop, and
 * that they get faster from round to round. parseMidi follows the tracks one by one and gathers
 * their end ticks, tempos and channels in one Midi, from which the tests derive lengths and
 * speeds. A file that breaks off midway still returns what was gathered, so the tests check ok
 * before they use the rest.
 */
#include "DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

using namespace assettest;

struct Midi {
    bool ok = false;
    int format = -1, division = 0;
    std::vector<long> trackEnds;          // tick of each track's end marker
    // Ordered by tick across all tracks, as seconds() needs; a later tempo at the same tick
    // replaces the earlier one.
    std::map<long, int> tempos;           // tick -> microseconds per quarter
    std::set<int> noteChannels;           // 1-based, as musicians count them
    std::set<int> programChannels;

    // Adds up the stretches between tempo changes. With division 480, tempo 500000 up to tick 960
    // and 250000 up to the end at 1920, that is 1 + 0.5 = 1.5 s.
    double seconds() const {
        const long end = trackEnds.empty() ? 0 : *std::max_element(trackEnds.begin(), trackEnds.end());
        double total = 0;
        long at = 0;
        // The format's default of 120 beats a minute, as in firstBpm.
        int tempo = 500000;
        for (auto [tick, micros] : tempos) {
            // Clamped to the end, so tempo changes past it add no time.
            total += double(std::min(tick, end) - at) * tempo / division / 1e6;
            at = std::min(tick, end);
            tempo = micros;
        }
        return total + double(end - at) * tempo / division / 1e6;
    }
    // Takes the earliest tempo event, wherever it lies: 400000 microseconds gives 150.
    double firstBpm() const { return tempos.empty() ? 120 : 60e6 / tempos.begin()->second; }
};

// Just enough of the file format to follow timing, notes and programs.
Midi parseMidi(const std::vector<std::uint8_t>& b) {
    Midi m;
    // Reads through at(), so running off the file throws and the catch below leaves ok false.
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + i);
        return v;
    };
    try {
        if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd") return m;
        m.format = be(8, 2);
        const int tracks = be(10, 2);
        m.division = be(12, 2);
        std::size_t at = 8 + be(4, 4);
        for (int t = 0; t < tracks; ++t) {
            if (std::string(b.begin() + at, b.begin() + at + 4) != "MTrk") return m;
            const std::size_t end = at + 8 + be(at + 4, 4);
            std::size_t p = at + 8;
            auto varlen = [&] {
                std::uint32_t v = 0;
                std::uint8_t c;
                // The top bit says that another byte follows: 0x83 0x60 gives 3 * 128 + 96 = 480.
                do c = b.at(p++), v = v << 7 | (c & 0x7f);
                while (c & 0x80);
                return v;
            };
            long tick = 0;
            std::uint8_t status = 0;
            bool ended = false;
            while (p < end && !ended) {
                tick += varlen();
                // A byte below 0x80 is already data: the last status carries on and p stays put.
                if (b.at(p) & 0x80) status = b.at(p++);
                if (status == 0xff) {
                    const std::uint8_t type = b.at(p++);
                    const std::uint32_t len = varlen();
                    // Read without moving p; the payload is stepped over below, by its stated
                    // length.
                    if (type == 0x51) m.tempos[tick] = be(p, 3);
                    if (type == 0x2f) ended = true, m.trackEnds.push_back(tick);
                    p += len;
                } else if (status == 0xf0 || status == 0xf7) {
                    p += varlen();
                } else {
                    const int kind = status & 0xf0, channel = (status & 0x0f) + 1;
                    const int data = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
                    // A note-on with velocity 0 is a note-off, so it does not make the channel
                    // count as playing.
                    if (kind == 0x90 && b.at(p + 1) > 0) m.noteChannels.insert(channel);
                    if (kind == 0xc0) m.programChannels.insert(channel);
                    p += data;
                }
            }
            // A track without an end marker fails the file, so when ok is true trackEnds has one
            // entry for each track.
            if (!ended) return m;
            at = end;
        }
        m.ok = true;
    } catch (const std::out_of_range&) {
    }
    return m;
}

const char* const kTunes[] = {"music/1.mid", "music/2.mid", "music/3.mid", "music/4.mid"};

// GoogleTest names allow no slash or dot, so "music/1.mid" becomes "Round1".
std::string tuneName(const testing::TestParamInfo<const char*>& info) {
    return "Round" + std::filesystem::path(info.param).stem().string();
}

class TuneTest : public testing::TestWithParam<const char*> {};

TEST_P(TuneTest, IsABandTuneOfARoundsLengthThatLoopsOnABarLine) {
    const Midi m = parseMidi(readBytes(dataFolder() / GetParam()));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.format, 1);
    // Channel 10 is General MIDI's percussion channel; it needs no program to sound as drums,
    // which is why the loop below passes over it.
    EXPECT_TRUE(m.noteChannels.contains(10)) << "no drums";
    EXPECT_GE(m.noteChannels.size(), 3u) << "melody, bass and drums at least";
    for (int ch : m.noteChannels) {
        if (ch == 10) continue;
        EXPECT_TRUE(m.programChannels.contains(ch)) << "channel " << ch << " plays on whatever was set last";
    }
    EXPECT_GE(m.seconds(), 60);
    EXPECT_LE(m.seconds(), 120);
    // The game restarts the tune at its end: every track must stop together, on a bar line.
    ASSERT_FALSE(m.trackEnds.empty());
    for (long end : m.trackEnds) EXPECT_EQ(end, m.trackEnds.front());
    // Assumes four quarters to a bar: at division 480 the end must be a multiple of 1920 ticks.
    EXPECT_EQ(m.trackEnds.front() % (4 * m.division), 0);
}

INSTANTIATE_TEST_SUITE_P(Rounds, TuneTest, testing::ValuesIn(kTunes), tuneName);

TEST(RoundTunes, EachRoundIsFasterThanTheLast) {
    // Any real tempo beats 0, so the first tune passes; after it the order of kTunes matters, and
    // equal speeds fail.
    double previous = 0;
    for (const char* f : kTunes) {
        const Midi m = parseMidi(readBytes(dataFolder() / f));
        ASSERT_TRUE(m.ok) << f;
        EXPECT_GT(m.firstBpm(), previous) << f;
        previous = m.firstBpm();
    }
    // After the loop this holds the last tune's speed.
    EXPECT_GE(previous, 150) << "the last round should drive";
}

}  // namespace
