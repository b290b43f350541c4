#include "DataFolder.h"
#include "Mixer.h"
#include "Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <set>
#include <string>

namespace {

using namespace assettest;

// What parseWav found. Fields stay 0 and samples empty when a chunk is absent, which the format
// checks then report. The samples make sense only when bits is 16.
struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<std::int16_t> samples;
};

// Reads a little-endian number of up to 4 bytes, highest byte first: 0x22 0x56 gives 0x56, then
// 0x5622, which is 22050. Reading past the end throws, because at() checks its index.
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
    // Chunks follow the 12-byte RIFF header, and each starts with a 4-byte id and a 4-byte size.
    // Unknown ids are stepped over, so extra chunks before the data do no harm.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::uint32_t size = le(b, at + 4, 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's id, so its body starts at 8. The byte rate at 16 and
            // block align at 20 are not read.
            w.format = le(b, at + 8, 2);
            w.channels = le(b, at + 10, 2);
            w.rate = le(b, at + 12, 4);
            w.bits = le(b, at + 22, 2);
        } else if (id == "data") {
            // Stops at the end of the file even if the chunk claims more, and drops an odd last
            // byte: a size of 5 gives two samples.
            for (std::size_t i = 0; i + 1 < size && at + 9 + i < b.size(); i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le(b, at + 8 + i, 2)));
        }
        // Chunks are padded to an even length, and the pad byte is not part of size: a size of 5
        // moves on by 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

struct Effect {
    const char* file;
    double shortest, longest;  // seconds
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
    EXPECT_GE(seconds, GetParam().shortest);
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
                         testing::Values(Effect{"sounds/tornoff2.wav", 0.15, 0.30},
                                         Effect{"sounds/ddeath.wav", 0.25, 0.35}),
                         [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

// Maps 16-bit values to the range from -1 up to just under 1.
sig::Samples samplesOf(const Wav& w) {
    sig::Samples s;
    s.reserve(w.samples.size());
    for (auto v : w.samples) s.push_back(v / 32768.0);
    return s;
}

// How often the signal crosses zero in [from, to) seconds, as a frequency.
double crossingRate(const sig::Samples& s, double rate, double from, double to) {
    std::vector<double> at;
    const auto a = std::size_t(from * rate), b = std::min(s.size(), std::size_t(to * rate));
    for (std::size_t i = std::max<std::size_t>(a, 1); i < b; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) at.push_back(double(i) / rate);
    return at.size() < 3 ? 0 : double(at.size() - 1) / 2 / (at.back() - at.front());
}

// The largest share, over the frames of s no more than 20 dB under its loudest,
// that its strongest component between 400 Hz and 4 kHz holds of what lies
// within 300 Hz of it: near 1 for a tone, well under it for noise.
double tonality(const sig::Samples& s, double rate) {
    constexpr int kFrame = 512;
    const int lo = int(400.0 * kFrame / rate), hi = int(4000.0 * kFrame / rate), reach = int(300.0 * kFrame / rate);
    struct Frame {
        double energy, share;
    };
    std::vector<Frame> frames;
    for (std::size_t at = 0; at + kFrame <= s.size(); at += kFrame / 2) {
        std::vector<double> power;
        for (int k = lo; k <= hi; ++k) {
            double re = 0, im = 0;
            for (int i = 0; i < kFrame; ++i) {
                const double v = s[at + std::size_t(i)] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kFrame));
                re += v * std::cos(2 * std::numbers::pi * k * i / kFrame);
                im -= v * std::sin(2 * std::numbers::pi * k * i / kFrame);
            }
            power.push_back(re * re + im * im);
        }
        const int peak = int(std::max_element(power.begin(), power.end()) - power.begin());
        double near = 0, around = 0, energy = 0;
        for (int k = 0; k < int(power.size()); ++k) {
            energy += power[std::size_t(k)];
            if (std::abs(k - peak) <= reach) around += power[std::size_t(k)];
            if (std::abs(k - peak) <= 1) near += power[std::size_t(k)];
        }
        frames.push_back({energy, around > 0 ? near / around : 0});
    }
    double loudest = 0, most = 0;
    for (const auto& f : frames) loudest = std::max(loudest, f.energy);
    for (const auto& f : frames)
        if (f.energy >= loudest / 100) most = std::max(most, f.share);
    return most;
}

// The hit is a blow, not a hiss, on every speaker: loudest at once, a thump
// falling from about 150 to 70 Hz that big speakers give weight, and over it,
// where a laptop or a phone still plays, a wet squelch of noise that is gone
// in about 60 ms, with no tone standing out of it. Rapid hits then stay
// separate blows.
TEST(HitSound, IsAShortBlowWithAThumpUnderASquelch) {
    const Wav w = parseWav(readBytes(dataFolder() / "sounds/tornoff2.wav"));
    ASSERT_FALSE(w.samples.empty());
    const double rate = w.rate;
    const auto s = samplesOf(w);
    const auto env = sig::envelope(s, rate, 0.002);
    const auto peak = std::max_element(env.begin(), env.end());
    const double peakAt = double(peak - env.begin()) * 0.002;
    const auto blow = sig::slice(s, rate, 0, 0.07);
    const double below150 = sig::share(blow, rate, 0, 150), body = sig::share(blow, rate, 150, 400),
                 speakers = sig::share(blow, rate, 150, 4000), squelch = sig::share(blow, rate, 400, 0);
    const auto low = sig::band(s, rate, 0, 250);
    const double thumpFrom = crossingRate(low, rate, 0.005, 0.025), thumpTo = crossingRate(low, rate, 0.04, 0.07);
    // The squelch: the band above the body, from its loudest to 20 dB under it.
    const auto high = sig::envelope(sig::band(s, rate, 400, 0), rate, 0.002);
    const auto highPeak = std::max_element(high.begin(), high.end());
    const auto gone = std::find_if(highPeak, high.end(), [&](double v) { return v < *highPeak / 10; });
    const double squelchMs = double(gone - highPeak) * 2;
    const double tailDb = sig::dB(sig::rms(sig::slice(s, rate, 0.1, 1)) / sig::rms(blow));
    const double tone = tonality(s, rate);
    std::cout << "tornoff2: " << double(s.size()) / rate << " s, loudest at " << peakAt * 1000
              << " ms; first 70 ms below 150 Hz " << below150 << ", 150 Hz-4 kHz " << speakers << " (150-400 Hz "
              << body << "), above 400 Hz " << squelch << "; thump " << thumpFrom << " Hz falling to " << thumpTo
              << " Hz; squelch 20 dB down after " << squelchMs << " ms; after 100 ms " << tailDb
              << " dB against the blow; strongest component " << tone << " of its neighbourhood\n";

    EXPECT_LE(peakAt, 0.015) << "the blow swells instead of striking";
    EXPECT_GE(below150, 0.25) << "no weight under the blow";
    EXPECT_GE(speakers, 0.5) << "a small speaker hears little of the blow";
    EXPECT_GT(body, 0.05) << "nothing between the weight and the squelch";
    EXPECT_GT(squelch, 0.15) << "a thump with no squelch";
    EXPECT_GE(thumpFrom, 90) << "the thump starts too low to fall";
    EXPECT_LE(thumpTo, 80) << "the thump does not fall";
    EXPECT_GE(thumpFrom - thumpTo, 15) << "a steady hum under the blow";
    EXPECT_LT(tone, 0.7) << "a pure tone beeps through the squelch";
    EXPECT_LE(squelchMs, 80) << "the squelch rings on into the next hit";
    EXPECT_LT(tailDb, -10) << "the tail blurs rapid hits together";
}

// The yelp: a sharp yip, a breath, a short whimper, and done before the
// next dog is hit.
TEST(YelpSound, IsAYipABreathAndAWhimper) {
    const Wav w = parseWav(readBytes(dataFolder() / "sounds/ddeath.wav"));
    ASSERT_FALSE(w.samples.empty());
    const double rate = w.rate;
    const auto s = samplesOf(w);
    const auto env = sig::envelope(s, rate, 0.002);
    const double loudest = *std::max_element(env.begin(), env.end());
    // From the first sound to within 3 dB of the loudest.
    const auto onset = std::find_if(env.begin(), env.end(), [&](double v) { return v >= loudest / 100; });
    const auto up = std::find_if(onset, env.end(), [&](double v) { return v >= loudest * 0.707; });
    const double attackMs = double(up - onset) * 2;
    // After the yip the sound dips, with breath in the dip, and rises again.
    const auto e10 = sig::envelope(s, rate, 0.01);
    const auto yip = std::max_element(e10.begin(), e10.begin() + 8);
    const auto dip = std::min_element(yip, e10.begin() + 20);
    const auto whimper = std::max_element(dip, e10.end());
    const double dipDb = sig::dB(*dip / *yip), whimperDb = sig::dB(*whimper / *dip);
    const auto breath = sig::slice(s, rate, 0.01 * double(dip - e10.begin()), 0.01 * double(dip - e10.begin() + 1));
    const double breathTone = tonality(breath, rate);
    std::cout << "ddeath: " << double(s.size()) / rate << " s, " << attackMs << " ms to its loudest; dips "
              << -dipDb << " dB at " << 10 * (dip - e10.begin()) << " ms, the whimper " << whimperDb
              << " dB over the dip at " << 10 * (whimper - e10.begin()) << " ms\n";
    EXPECT_LT(attackMs, 10) << "the yip swells instead of snapping";
    EXPECT_LE(dipDb, -6) << "yip and whimper run together";
    EXPECT_GE(dipDb, -30) << "no breath between yip and whimper";
    EXPECT_LT(breathTone, 0.7) << "the breath is a tone";
    EXPECT_GE(whimperDb, 6) << "no whimper after the yip";
}

TEST(HitSound, NoDigitalSilenceInsideASound) {
    for (const char* f : {"sounds/tornoff2.wav", "sounds/ddeath.wav"}) {
        // The limit comes from the file's own rate: 22 samples at 22050 Hz, 44 at 44100. A file
        // that fails to parse has rate 0, and then no run length is below the limit.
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
        // A failed load doesn't end the test, so the other file is still tried, and only a chunk
        // that was loaded is freed.
        if (chunk) Mix_FreeChunk(chunk);
    }
}

}  // namespace
