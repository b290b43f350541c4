// Reading a MIDI file into frames: when each note falls, and where the tune ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/audio/Sequence.h"

namespace skidpelt::frontend {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes header(int format, int tracks, std::uint16_t division) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, std::uint8_t(format), 0, std::uint8_t(tracks),
            std::uint8_t(division >> 8), std::uint8_t(division)};
}

Bytes track(const Bytes& body) {
    const auto n = body.size();
    return Bytes{'M', 'T', 'r', 'k', std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)} +
           body;
}

const Bytes kEnd{0x00, 0xff, 0x2f, 0x00};
// A quarter of middle C from tick 0.
const Bytes kNote{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0};

struct Case {
    const char* name;
    Bytes file;
    std::vector<std::uint64_t> frames;  // of each event, at 1000 frames a second
    std::uint64_t end;
};

TEST(Sequence, EventsAndTheEndFallWhereTheFileTimesThem) {
    const Case cases[] = {
        // 96 ticks a quarter at the default 120 beats a minute: a quarter is 500 ms.
        {"default tempo", header(0, 1, 96) + track(kNote + Bytes{0x60, 0xff, 0x2f, 0}), {0, 500}, 1000},
        // The tempo doubles after the first quarter (250 000 us a quarter).
        {"tempo change",
         header(0, 1, 96) + track(Bytes{0x00, 0x90, 60, 100, 0x60, 0xff, 0x51, 3, 0x03, 0xd0, 0x90, 0x00, 0x80, 60, 0,
                                        0x60, 0x90, 62, 100} +
                                  kEnd),
         {0, 500, 750}, 750},
        // A tempo in the first track of a format 1 file (a second a quarter) times the other tracks too.
        {"conductor track",
         header(1, 2, 96) + track(Bytes{0x00, 0xff, 0x51, 3, 0x0f, 0x42, 0x40} + kEnd) + track(kNote + kEnd),
         {0, 1000}, 1000},
        // 25 frames a second, 40 ticks a frame: a tick is a millisecond, whatever the tempo says.
        {"SMPTE time", header(0, 1, std::uint16_t(0xe728)) +
                           track(Bytes{0x00, 0xff, 0x51, 3, 0x0f, 0x42, 0x40, 0x00, 0x90, 60, 100, 0x83, 0x68, 0x80, 60, 0} +
                                 kEnd),
         {0, 488}, 488},
        // Running status: the second note-on has no status byte of its own.
        {"running status", header(0, 1, 96) + track(Bytes{0x00, 0x90, 60, 100, 0x60, 62, 100, 0x60, 60, 0, 0x00, 62, 0} + kEnd),
         {0, 500, 1000, 1000}, 1000},
        // Rests after the last note belong to the tune: the end is the end-of-track.
        {"trailing rest", header(0, 1, 96) + track(kNote + Bytes{0x81, 0x40, 0xff, 0x2f, 0}), {0, 500}, 1500},
        // A track whose bytes stop inside an event ends there; the events before it play.
        {"cut short", header(0, 1, 96) + track(kNote + Bytes{0x60, 0x90, 64}), {0, 500}, 1000},
        // Sysex and other meta events are stepped over; their time still counts.
        {"sysex and text",
         header(0, 1, 96) + track(Bytes{0x00, 0xf0, 0x03, 0x7e, 0x09, 0xf7, 0x60, 0xff, 0x01, 0x02, 'h', 'i', 0x00, 0x90,
                                        60, 100} +
                                  kEnd),
         {500}, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto s = readSequence(c.file, 1000, error);
        ASSERT_TRUE(s) << error;
        std::vector<std::uint64_t> frames;
        for (const auto& e : s->events) frames.push_back(e.frame);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(s->endFrame, c.end);
    }
}

TEST(Sequence, WhatIsNoMidiFileIsRefusedWithAReason) {
    const struct {
        const char* name;
        Bytes file;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a MIDI file"},
        {"a wave", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}, "not a MIDI file"},
        {"no time division", header(0, 1, 0) + track(kNote + kEnd), "not a MIDI file"},
        {"no track", header(0, 1, 96), "no tracks in the MIDI file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(readSequence(c.file, 1000, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace skidpelt::frontend
