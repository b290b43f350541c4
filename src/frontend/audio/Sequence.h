#pragma once
// A Standard MIDI File read into one list of channel messages, each timed in
// frames of the output, so the audio thread can play it without any arithmetic
// on tempo or ticks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skidpelt::frontend {

struct SequenceEvent {
    std::uint64_t frame = 0;  // from the start of the tune
    std::uint8_t status = 0;  // a channel message: 0x80 to 0xEF
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

struct Sequence {
    std::vector<SequenceEvent> events;  // in playing order
    // Where the last track's end-of-track lies: the tune's own length, trailing
    // rests included. The release of its last notes rings on past it.
    std::uint64_t endFrame = 0;
};

// Formats 0, 1 and 2 (played as 1), ticks per quarter or SMPTE time. Null, with
// the reason in `error`, for anything that is not such a file; a track cut short
// ends where its bytes do.
std::optional<Sequence> readSequence(const std::vector<std::uint8_t>& bytes, int frameRate, std::string& error);

}  // namespace skidpelt::frontend
