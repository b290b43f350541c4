// Every kind of block a rendition may hold comes back sample for sample: the
// quiet ones, the loudest the samples can be, a lone click that no predictor
// sees coming, noise, and blocks of every length up to the largest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "frontend/audio/BlockCodec.h"

namespace skidpelt::frontend {
namespace {

TEST(BlockCodec, GivesBackWhatItWasGiven) {
    std::mt19937 random(7);
    const struct {
        const char* what;
        std::function<std::int16_t(int frame, int channel)> sample;
    } signals[] = {
        {"silence", [](int, int) { return std::int16_t(0); }},
        {"a sine", [](int f, int c) { return std::int16_t(std::lround(20000 * std::sin(0.01 * f + c))); }},
        {"full scale, swinging every frame",
         [](int f, int c) { return std::int16_t((f + c) % 2 ? 32767 : -32768); }},
        {"the channels at opposite ends", [](int, int c) { return std::int16_t(c ? -32768 : 32767); }},
        {"a click in silence", [](int f, int c) { return std::int16_t(f == 300 ? (c ? -32768 : 32767) : 0); }},
        {"noise", [&](int, int) { return std::int16_t(random()); }},
    };
    std::vector<std::uint8_t> scratch;
    for (const auto& s : signals) {
        for (int frames : {1, 2, 3, 4, 255, 256, 257, 512, 4095, kMostBlockFrames}) {
            SCOPED_TRACE(std::string(s.what) + ", " + std::to_string(frames) + " frames");
            std::vector<std::int16_t> pcm(2 * std::size_t(frames));
            for (int f = 0; f < frames; ++f)
                for (int c = 0; c < 2; ++c) pcm[2 * std::size_t(f) + std::size_t(c)] = s.sample(f, c);
            const auto block = encodeBlock(pcm.data(), frames, scratch);
            std::vector<std::int16_t> back(2 * kMostBlockFrames, 1);
            ASSERT_EQ(decodeBlock(block.get(), back.data()), frames);
            back.resize(pcm.size());
            EXPECT_EQ(back, pcm);
        }
    }
}

}  // namespace
}  // namespace skidpelt::frontend
