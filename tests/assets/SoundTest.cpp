/*
 * Reads the two sound effects as raw WAV bytes and measures whether they are short, loud enough,
 * free of clicks and shaped as a blow followed by a tear. parseWav turns the bytes into a Wav, and
 * samplesOf scales that for the sig functions that do the spectral work. The last test loads the
 * same files through SDL_mixer, which the parser here does not involve.
 */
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
    // The checks up to here end the test on failure, since the code below divides by the rate and
    // the sample count and reads the first and last sample.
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
    // Full scale is 0 dB, so the peak must lie between about 23200 and 31650. An all-zero sound
    // gives minus infinity and fails the first check.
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
                         testing::Values(Effect{"sounds/tornoff2.wav", 0.6}, Effect{"sounds/ddeath.wav", 0.8}),
                         [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

// Maps 16-bit values to the range from -1 up to just under 1.
sig::Samples samplesOf(const Wav& w) {
    sig::Samples s;
    s.reserve(w.samples.size());
    for (auto v : w.samples) s.push_back(v / 32768.0);
    return s;
}

// What a laptop speaker and an ear make of the hit: a body it can play and a
// crack up front, then a tear in the band where skin and fur are heard, in
// ragged grains, all at one level.
TEST(HitSound, ThudAndTearLieWhereSmallSpeakersPlayThem) {
    const Wav w = parseWav(readBytes(dataFolder() / "sounds/tornoff2.wav"));
    ASSERT_FALSE(w.samples.empty());
    const double rate = w.rate;
    const auto s = samplesOf(w);
    const double seconds = double(s.size()) / rate;
    const auto thud = sig::slice(s, rate, 0, 0.1);
    // The tear starts where the thud window ends and leaves out the last 30 ms, so the sound's end
    // doesn't pull its level down.
    const auto tear = sig::slice(s, rate, 0.1, seconds - 0.03);

    // The low and body bands overlap between 150 and 200 Hz, so these shares are separate measures
    // and need not add up to 1.
    const double lowShare = sig::share(thud, rate, 0, 200);
    const double bodyShare = sig::share(thud, rate, 150, 400);
    const double crackShare = sig::share(sig::slice(s, rate, 0, 0.015), rate, 1000, 3000);
    const double tearShare = sig::share(tear, rate, 1000, 3500);
    const double tearLevel = sig::dB(sig::rms(tear) / sig::rms(thud));
    std::cout << "tornoff2: " << seconds << " s; first 100 ms below 200 Hz " << lowShare << ", 150-400 Hz "
              << bodyShare << "; first 15 ms at 1-3 kHz " << crackShare << "; tear at 1-3.5 kHz " << tearShare
              << ", " << tearLevel << " dB against the thud\n";

    EXPECT_NEAR(seconds, 0.4, 0.05);
    EXPECT_LT(lowShare, 0.5) << "a body small speakers cannot play";
    EXPECT_GT(bodyShare, 0.35);
    EXPECT_GT(crackShare, 0.2) << "no crack at the blow";
    EXPECT_GT(tearShare, 0.6) << "the tear is hiss rather than a tear";
    EXPECT_LE(std::abs(tearLevel), 4.0);

    // Grains: bursts of the tear band against the loudest of the 30 ms around,
    // with some hysteresis so that noise inside a grain does not split it.
    const auto env = sig::envelope(sig::band(tear, rate, 1000, 3500), rate, 0.001);
    // Lengths of the finished grains in envelope steps of 1 ms; run is the length of the grain now
    // open, or 0 between grains.
    std::vector<int> grains;
    int run = 0;
    for (std::size_t i = 0; i < env.size(); ++i) {
        double local = 0;
        // The window is cut off at both ends; i is unsigned, so i - 15 would wrap round for the
        // first 15 steps.
        for (std::size_t k = i >= 15 ? i - 15 : 0; k < std::min(env.size(), i + 15); ++k) local = std::max(local, env[k]);
        // A grain opens above 0.4 of the local peak and lasts while above 0.2. With a local peak
        // of 1, the steps 0.3, 0.5, 0.3, 0.1 make one grain of 2: the first 0.3 is too low to open
        // it, the second keeps it going.
        if (env[i] > (run ? 0.2 : 0.4) * local) {
            ++run;
        } else if (run) {
            grains.push_back(run);
            run = 0;
        }
    }
    // A grain still open when the envelope ends is counted too.
    if (run) grains.push_back(run);
    ASSERT_GE(grains.size(), 8u) << "no grains in the tear";
    // The set drops repeats, so grains of 3, 5, 3 and 8 ms have three lengths. The assertion above
    // makes sure it isn't empty when its first and last entries are printed.
    const std::set<int> lengths(grains.begin(), grains.end());
    std::cout << "tear grains: " << grains.size() << ", " << lengths.size() << " lengths from " << *lengths.begin()
              << " to " << *lengths.rbegin() << " ms\n";
    // The ends may be cut by the window: only the grains inside count.
    for (std::size_t i = 1; i + 1 < grains.size(); ++i) {
        EXPECT_GE(grains[i], 2) << "grain " << i;
        EXPECT_LE(grains[i], 20) << "grain " << i;
    }
    EXPECT_GE(lengths.size(), 6u) << "grains of one size sound like a machine";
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
