#include "DataFolder.h"
#include "MidiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

INSTANTIATE_TEST_SUITE_P(Rounds, TuneTest, testing::ValuesIn(kTunes), tuneName);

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
