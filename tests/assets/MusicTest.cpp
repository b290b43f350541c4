#include "DataFolder.h"
#include "MidiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace {

using namespace assettest;

const char* const kTunes[] = {"music/1.mid", "music/2.mid", "music/3.mid", "music/4.mid"};

std::string tuneName(const testing::TestParamInfo<const char*>& info) {
    return "Round" + std::filesystem::path(info.param).stem().string();
}

class TuneTest : public testing::TestWithParam<const char*> {};

TEST_P(TuneTest, IsABandTuneOfARoundsLengthThatLoopsOnABarLine) {
    const MidiFile m = parseMidi(readBytes(dataFolder() / GetParam()));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.format, 1);
    const auto noteChannels = m.channelsWith(0x90), programChannels = m.channelsWith(0xc0);
    EXPECT_TRUE(noteChannels.contains(10)) << "no drums";
    EXPECT_GE(noteChannels.size(), 3u) << "melody, bass and drums at least";
    for (int ch : noteChannels) {
        if (ch == 10) continue;
        EXPECT_TRUE(programChannels.contains(ch)) << "channel " << ch << " plays on whatever was set last";
    }
    EXPECT_GE(m.seconds(), 60);
    EXPECT_LE(m.seconds(), 120);
    // The game restarts the tune at its end: every track must stop together, on a bar line.
    ASSERT_FALSE(m.trackEnds.empty());
    for (long end : m.trackEnds) EXPECT_EQ(end, m.trackEnds.front());
    EXPECT_EQ(m.trackEnds.front() % (4 * m.division), 0);
}

// What keeps a minute of music from droning: a lead that jumps in ahead of
// the beat and rings over it, and drums that play more than one groove.
TEST_P(TuneTest, LeadPushesAheadOfTheBeatAndTheDrumsChangeGroove) {
    const MidiFile m = parseMidi(readBytes(dataFolder() / GetParam()));
    ASSERT_TRUE(m.ok);
    ASSERT_TRUE(m.parts.contains("Lead"));
    const int lead = m.parts.at("Lead"), beat = m.division, bar = 4 * m.division;
    std::map<int, long> sounding;  // key -> since
    int pushes = 0;
    std::map<long, std::set<std::pair<long, int>>> drumBars;  // bar -> (tick in bar, key)
    for (const auto& e : m.events) {
        if (e.channel() == 9 && e.noteOn()) drumBars[e.tick / bar].insert({e.tick % bar, e.data1});
        if (e.channel() != lead) continue;
        if (e.noteOn()) sounding[e.data1] = e.tick;
        if (e.noteOff() && sounding.contains(e.data1)) {
            const long from = sounding[e.data1];
            pushes += from % beat != 0 && e.tick > (from / beat + 1) * beat;
            sounding.erase(e.data1);
        }
    }
    std::set<std::set<std::pair<long, int>>> grooves;
    for (const auto& [b, hits] : drumBars) grooves.insert(hits);
    std::cout << GetParam() << ": " << pushes << " pushes in the lead, " << grooves.size() << " drum bars of their own\n";
    EXPECT_GE(pushes, 8) << "the lead sits on the beat throughout";
    EXPECT_GE(grooves.size(), 3u) << "one groove and its fill, all the way through";
}

INSTANTIATE_TEST_SUITE_P(Rounds, TuneTest, testing::ValuesIn(kTunes), tuneName);

// The country run has to sound it: a banjo, a fiddle or a steel guitar.
TEST(RoundTunes, TheCountryRunHasACountryInstrument) {
    const MidiFile m = parseMidi(readBytes(dataFolder() / "music/2.mid"));
    ASSERT_TRUE(m.ok);
    std::set<int> programs;  // General MIDI, 0-based
    for (const auto& e : m.events)
        if ((e.status & 0xf0) == 0xc0 && e.channel() != 9) programs.insert(e.data1);
    constexpr int kSteelGuitar = 25, kBanjo = 105, kFiddle = 110;
    EXPECT_TRUE(programs.contains(kSteelGuitar) || programs.contains(kBanjo) || programs.contains(kFiddle));
}

TEST(RoundTunes, EachRoundIsFasterThanTheLast) {
    double previous = 0;
    for (const char* f : kTunes) {
        const MidiFile m = parseMidi(readBytes(dataFolder() / f));
        ASSERT_TRUE(m.ok) << f;
        EXPECT_GT(m.firstBpm(), previous) << f;
        previous = m.firstBpm();
    }
    EXPECT_GE(previous, 150) << "the last round should drive";
}

}  // namespace
