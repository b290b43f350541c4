#include "DataFolder.h"
#include "Mixer.h"
#include "Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

namespace {

using namespace assettest;

struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
    return v;
}

Wav parseWav(const std::vector<std::uint8_t>& b) {
    Wav w;
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return w;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::uint32_t size = le(b, at + 4, 4);
        if (id == "fmt ") {
            w.format = le(b, at + 8, 2);
            w.channels = le(b, at + 10, 2);
            w.rate = le(b, at + 12, 4);
            w.bits = le(b, at + 22, 2);
        } else if (id == "data") {
            for (std::size_t i = 0; i + 1 < size && at + 9 + i < b.size(); i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le(b, at + 8 + i, 2)));
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

struct Effect {
    const char* file;
    double longest;  // seconds
};

void PrintTo(const Effect& e, std::ostream* os) { *os << e.file; }

class SoundTest : public testing::TestWithParam<Effect> {};

TEST_P(SoundTest, IsShortCleanAndLoud) {
    const Wav w = parseWav(readBytes(dataFolder() / GetParam().file));
    ASSERT_EQ(w.format, 1) << "PCM";
    ASSERT_EQ(w.channels, 1);
    ASSERT_EQ(w.bits, 16);
    ASSERT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
    ASSERT_FALSE(w.samples.empty());

    const double seconds = double(w.samples.size()) / w.rate;
    EXPECT_GT(seconds, 0.15);
    EXPECT_LE(seconds, GetParam().longest);

    double sum = 0;
    int peak = 0, clipped = 0;
    for (auto s : w.samples) {
        sum += s;
        peak = std::max(peak, std::abs(int(s)));
        clipped += s == 32767 || s == -32768;
    }
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_GT(peakDb, -3.0) << "too quiet beside the other effects";
    EXPECT_LT(peakDb, -0.3) << "no headroom";
    EXPECT_EQ(clipped, 0);
    EXPECT_LT(std::abs(sum / w.samples.size()), 32768 * 0.002) << "DC offset";
    // Faded ends: starting or stopping on a big value clicks.
    EXPECT_LT(std::abs(int(w.samples.front())), 328);
    EXPECT_LT(std::abs(int(w.samples.back())), 328);
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundTest,
                         testing::Values(Effect{"sounds/tornoff2.wav", 0.30}, Effect{"sounds/ddeath.wav", 0.8}),
                         [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

sig::Samples samplesOf(const Wav& w) {
    sig::Samples s;
    s.reserve(w.samples.size());
    for (auto v : w.samples) s.push_back(v / 32768.0);
    return s;
}

// The hit is a blow, not a hiss: loudest at once, a squelch that is gone in
// about 60 ms, a body low enough to be felt under it and a band a laptop
// speaker still plays. Rapid hits then stay separate blows.
TEST(HitSound, IsAShortBlowWithABodyUnderTheSquelch) {
    const Wav w = parseWav(readBytes(dataFolder() / "sounds/tornoff2.wav"));
    ASSERT_FALSE(w.samples.empty());
    const double rate = w.rate;
    const auto s = samplesOf(w);
    const auto env = sig::envelope(s, rate, 0.002);
    const auto peak = std::max_element(env.begin(), env.end());
    const double peakAt = double(peak - env.begin()) * 0.002;
    const auto blow = sig::slice(s, rate, 0, 0.07);
    const double below150 = sig::share(blow, rate, 0, 150), body = sig::share(blow, rate, 150, 400),
                 squelch = sig::share(blow, rate, 400, 0);
    // The squelch: the band above the body, from its loudest to 20 dB under it.
    const auto high = sig::envelope(sig::band(s, rate, 400, 0), rate, 0.002);
    const auto highPeak = std::max_element(high.begin(), high.end());
    const auto gone = std::find_if(highPeak, high.end(), [&](double v) { return v < *highPeak / 10; });
    const double squelchMs = double(gone - highPeak) * 2;
    const double tailDb = sig::dB(sig::rms(sig::slice(s, rate, 0.1, 1)) / sig::rms(blow));
    std::cout << "tornoff2: " << double(s.size()) / rate << " s, loudest at " << peakAt * 1000
              << " ms; first 70 ms below 150 Hz " << below150 << ", 150-400 Hz " << body << ", above 400 Hz "
              << squelch << "; squelch 20 dB down after " << squelchMs << " ms; after 100 ms " << tailDb
              << " dB against the blow\n";

    EXPECT_LE(peakAt, 0.015) << "the blow swells instead of striking";
    EXPECT_GE(below150, 0.3) << "no weight under the blow";
    EXPECT_GT(body, 0.05) << "nothing between the weight and the squelch";
    EXPECT_GT(squelch, 0.15) << "a thump with no squelch";
    EXPECT_LE(squelchMs, 80) << "the squelch rings on into the next hit";
    EXPECT_LT(tailDb, -10) << "the tail blurs rapid hits together";
}

TEST(HitSound, NoDigitalSilenceInsideASound) {
    for (const char* f : {"sounds/tornoff2.wav", "sounds/ddeath.wav"}) {
        const Wav w = parseWav(readBytes(dataFolder() / f));
        // A few zeros in a row happen at a zero crossing; a millisecond is a hole.
        EXPECT_LT(sig::longestDigitalSilence(samplesOf(w)), std::size_t(w.rate / 1000)) << f;
    }
}

using SoundMixerTest = MixerTest;

TEST_F(SoundMixerTest, EffectsLoadIntoTheMixer) {
    for (const char* f : {"sounds/tornoff2.wav", "sounds/ddeath.wav"}) {
        Mix_Chunk* chunk = Mix_LoadWAV((dataFolder() / f).c_str());
        EXPECT_NE(chunk, nullptr) << f << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
}

}  // namespace
