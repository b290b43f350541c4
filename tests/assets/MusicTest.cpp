#include "DataFolder.h"
#include "MidiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace assettest;

const char* const kTunes[] = {"music/1.mid", "music/2.mid", "music/3.mid", "music/4.mid"};

// GoogleTest names allow no slash or dot, so "music/1.mid" becomes "Round1".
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

// A round lasts up to five minutes and starts its tune again whenever it ends.
// However that is cut into eight bars, no eight may come round more than four
// times; bars are alike when the same keys strike at the same moments, however
// hard.
TEST_P(TuneTest, FiveMinutesHearNoEightBarsMoreThanFourTimes) {
    const MidiFile m = parseMidi(readBytes(dataFolder() / GetParam()));
    ASSERT_TRUE(m.ok);
    const long bar = 4L * m.division, bars = m.endTick() / bar;
    ASSERT_GE(bars, 8);
    using Bar = std::set<std::pair<long, int>>;  // (tick in the bar, key)
    std::vector<Bar> content(static_cast<std::size_t>(bars));
    for (const auto& e : m.events)
        if (e.noteOn() && e.tick < bars * bar) content[std::size_t(e.tick / bar)].insert({e.tick % bar, e.data1});
    const long heard = long(5 * 60 / (m.seconds() / double(bars)));
    std::map<std::vector<Bar>, int> times;
    for (long start = 0; start + 8 <= heard; ++start) {
        std::vector<Bar> eight;
        for (long k = 0; k < 8; ++k) eight.push_back(content[std::size_t((start + k) % bars)]);
        ++times[eight];
    }
    int most = 0;
    for (const auto& [eight, n] : times) most = std::max(most, n);
    std::cout << GetParam() << ": " << bars << " bars, " << heard << " in five minutes; the same eight bars "
              << most << " times at most\n";
    EXPECT_LE(most, 4);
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
