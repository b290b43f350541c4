#pragma once
// Stereo 16-bit samples packed without loss, a block at a time: mid and side,
// each channel as the residual of the best of four fixed polynomial predictors,
// Rice-coded in partitions with a parameter each. The same samples come back,
// bit for bit; a tune's rendition takes about half its room.
#include <cstdint>
#include <memory>
#include <vector>

namespace skidpelt::frontend {

inline constexpr int kMostBlockFrames = 4096;

// `frames` (at most kMostBlockFrames) interleaved frames, left first, in; the
// block out. `scratch` is only room to work in, kept between calls.
std::unique_ptr<std::uint8_t[]> encodeBlock(const std::int16_t* pcm, int frames, std::vector<std::uint8_t>& scratch);
// Into `pcm`, room for kMostBlockFrames frames; gives the block's frame count.
int decodeBlock(const std::uint8_t* block, std::int16_t* pcm);

}  // namespace skidpelt::frontend
