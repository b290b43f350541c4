// The two sound effects, synthesised from noise and swept tones.
#include "Assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2 * std::numbers::pi;

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ & 0xffff) / 32767.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; cheap, and good enough to take the hiss off noise.
struct LowPass {
    double y = 0;
    double operator()(double x, double cutoff) {
        const double a = 1 - std::exp(-kTwoPi * cutoff / kRate);
        return y += a * (x - y);
    }
};

// A resonant band-pass (unit gain at its centre) whose centre and width may
// move from one sample to the next: grains of the tear each get their own colour.
struct BandPass {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x, double hz, double q) {
        const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        const double b0 = alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        const double y = b0 * (x - x2) - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// A fixed band edge, two cookbook sections deep, so that noise stays inside its band.
class Edge {
public:
    enum Kind { Low, High };  // a low-pass or a high-pass at hz
    Edge(Kind kind, double hz) {
        const double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0), a0 = 1 + alpha;
        b0_ = (kind == Low ? (1 - c) / 2 : (1 + c) / 2) / a0;
        b1_ = (kind == Low ? 1 - c : -(1 + c)) / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        for (auto& st : stages_) {
            const double y = b0_ * (x + st[1]) + b1_ * st[0] - a1_ * st[2] - a2_ * st[3];
            st[1] = st[0], st[0] = x, st[3] = st[2], st[2] = y;
            x = y;
        }
        return x;
    }

private:
    double b0_, b1_, a1_, a2_;
    double stages_[2][4] = {};  // x1, x2, y1, y2
};

// A slow random wander in -1..1: vibrato and shimmer that never repeat. It
// glides towards a new random level at uneven moments, about `hz` times a second.
class Wander {
public:
    Wander(std::uint32_t seed, double hz) : noise_(seed), hz_(hz) {}
    double next() {
        if (--left_ <= 0) {
            target_ = noise_.next();
            left_ = int(kRate / hz_ * (0.5 + std::abs(noise_.next())));
        }
        return glide_(target_, 2 * hz_);
    }

private:
    Noise noise_;
    double hz_;
    double target_ = 0;
    int left_ = 0;
    LowPass glide_;
};

double envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    return std::min(1.0, t / attack) * std::exp(-t / decay);
}

// Takes out any DC, fades both ends so nothing clicks, and peaks at -1 dBFS.
std::vector<std::int16_t> finish(std::vector<double> s) {
    const double mean = std::accumulate(s.begin(), s.end(), 0.0) / s.size();
    for (double& v : s) v -= mean;
    const std::size_t fadeIn = kRate / 500, fadeOut = kRate / 40;
    for (std::size_t i = 0; i < fadeIn; ++i) s[i] *= double(i) / fadeIn;
    for (std::size_t i = 0; i < fadeOut; ++i) s[s.size() - 1 - i] *= double(i) / fadeOut;
    // The fades moved the mean a little; take it out again before scaling.
    const double rest = std::accumulate(s.begin(), s.end(), 0.0) / s.size();
    for (double& v : s) v -= rest;
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    const double gain = std::pow(10.0, -1.0 / 20) * 32767 / peak;
    std::vector<std::int16_t> out;
    out.reserve(s.size());
    for (double v : s) out.push_back(static_cast<std::int16_t>(std::lround(v * gain)));
    return out;
}

void writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { out.put(char(v)); out.put(char(v >> 8)); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (auto s : samples) u16(static_cast<std::uint16_t>(s));
    if (!out) throw std::runtime_error(file.string() + ": cannot write");
}

// The impact, for every speaker. Under it a thump that falls from about 150 to
// 70 Hz as the body gives: felt on big speakers, and never a steady hum. Over
// it what a laptop or a phone still plays: a wet squelch, noise through two
// resonances that sink and flutter as flesh gives and fluid spurts, a second
// squish as the wheel rolls on, then a few wet smacks of spatter. No pure
// tones anywhere, so nothing in it beeps; it is over in a quarter second, so
// rapid hits stay separate blows.
std::vector<double> impact() {
    const std::size_t n = kRate * 24 / 100;
    std::vector<double> s(n);
    Noise noise(0x7ea40001), grit(0x7ea40002);
    Wander flutter(0x7ea40003, 70);
    BandPass flesh, spurt, squish, body, crackColour, spatterColour;
    Edge crackHigh(Edge::High, 1500);
    double thumpPhase = 0;
    // Spatter landing: each smack its own colour and weight.
    struct Smack {
        double at, hz, length, level;
    };
    constexpr Smack kSmacks[] = {{0.072, 900, 0.012, 0.7}, {0.094, 1400, 0.009, 0.55}, {0.118, 700, 0.014, 0.5},
                                 {0.146, 1150, 0.010, 0.4}, {0.171, 800, 0.012, 0.3}, {0.199, 1300, 0.009, 0.2}};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double w = noise.next();

        thumpPhase += kTwoPi * (70 + 85 * std::exp(-t / 0.01)) / kRate;
        const double thump = std::sin(thumpPhase) * envelope(t, 0.002, 0.06);

        // The squelch's resonances sink as the blow spends itself, and flutter.
        const double wobble = 1 + 0.3 * flutter.next();
        const double fleshHz = (250 + 950 * std::exp(-t / 0.03)) * wobble;
        const double spurtHz = (900 + 1500 * std::exp(-t / 0.02)) * wobble;
        const double squelch =
            (13.0 * flesh(w, fleshHz, 2.5) + 6.8 * spurt(w, spurtHz, 2.5)) * envelope(t, 0.0015, 0.026);
        const double second = 7.0 * squish(w, 520 * wobble, 3.5) * envelope(t - 0.032, 0.004, 0.018);
        // Between the thump and the squelch, the give of the body itself.
        const double give = 12.5 * body(w, 320, 2.5) * envelope(t, 0.003, 0.035);
        // The crack of the blow itself, over in a couple of milliseconds.
        const double crack = crackHigh(crackColour(grit.next(), 2600, 0.7)) * envelope(t, 0.0003, 0.0018);

        double spatter = 0;
        for (const auto& k : kSmacks) {
            const double u = t - k.at;
            if (u < 0 || u > k.length) continue;
            spatter += k.level * std::sin(std::numbers::pi * u / k.length);
        }
        const double smacks = spatter * 8.0 * spatterColour(w, 1000 * wobble, 1.5);

        s[i] = 1.8 * thump + give + squelch + second + 1.8 * crack + smacks;
    }
    // Pressed together, so that a blow this short sits as loud as the yelp.
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    for (double& v : s) v = std::tanh(3.0 * v / peak);
    return s;
}

// A dog's yelp: a sharp yip that jumps up and falls away, a catch of breath,
// and a short whimper. The partials sit a little off the harmonic series, the
// pitch jitters from one cycle to the next and every partial drifts on its
// own, as a throat's do, so nothing in it glides like a whistle; breath runs
// under all of it.
std::vector<double> yelp() {
    const std::size_t n = kRate * 30 / 100;
    std::vector<double> s(n);
    Noise noise(0xd0990002);
    Wander pitchDrift(0x5eed0003, 9), jitter(0x5eed0005, 90), shimmer(0x5eed0004, 25), quaver(0x5eed0006, 14);
    LowPass breath;
    BandPass throat;
    constexpr int kPartials = 8;
    // A stiff, uneven throat: every partial a little off the series, some sharp, some flat.
    constexpr double kCents[kPartials] = {0, 7, -9, 12, -6, 15, -11, 9};
    double phase[kPartials] = {};
    std::vector<Wander> partialDrift, partialLevel;
    for (int k = 0; k < kPartials; ++k) {
        partialDrift.emplace_back(0x5eed0100 + k, 6 + 2.5 * k);
        partialLevel.emplace_back(0x5eed0200 + k, 14 + 3 * k);
    }
    constexpr double kYipEnd = 0.115, kWhimperFrom = 0.15, kWhimperEnd = 0.3;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double f = 0, amp = 0;
        if (t < kYipEnd) {
            // The yip leaps a fifth in a few milliseconds, then sags.
            f = t < 0.01 ? 900 + 550 * t / 0.01 : 1450 - 650 * std::pow((t - 0.01) / (kYipEnd - 0.01), 0.8);
            amp = std::min(1.0, t / 0.003) * (t < 0.07 ? 1.0 : std::max(0.0, 1 - (t - 0.07) / (kYipEnd - 0.07)));
        } else if (t > kWhimperFrom && t < kWhimperEnd) {
            // The whimper: higher, thinner and shaking, trailing off.
            const double u = (t - kWhimperFrom) / (kWhimperEnd - kWhimperFrom);
            f = (1250 - 350 * u) * (1 + 0.03 * quaver.next());
            amp = 0.45 * std::min(1.0, u / 0.15) * std::pow(1 - u, 1.5);
        }
        f *= 1 + 0.02 * pitchDrift.next() + 0.012 * jitter.next();
        amp *= 1 + 0.15 * shimmer.next();
        double voice = 0;
        for (int k = 1; k <= kPartials; ++k) {
            const double cents = kCents[k - 1] + 35 * partialDrift[k - 1].next();
            const double hk = f * k * std::pow(2.0, cents / 1200);
            phase[k - 1] += kTwoPi * hk / kRate;
            if (hk > kRate / 2.2) continue;
            // A throat formant near 2.4 kHz gives it the bark rather than a whistle.
            const double formant = 1.0 / (1 + std::pow((hk - 2400) / 1000, 2));
            voice += (1.0 / k + 1.5 * formant) * (1 + 0.35 * partialLevel[k - 1].next()) * std::sin(phase[k - 1]);
        }
        // Breath: with the cry, and on its own in the catch between yip and whimper.
        const double air = breath(throat(noise.next(), 2200, 0.7), 6000);
        const double catchOfBreath = t > kYipEnd - 0.01 && t < kWhimperFrom + 0.02
                                         ? std::sin(std::numbers::pi * (t - kYipEnd + 0.01) / (kWhimperFrom - kYipEnd + 0.03))
                                         : 0.0;
        // The yip starts rough, air forced through before the voice catches.
        const double rasp = t < 0.012 ? 1 - t / 0.012 : 0.0;
        const double airLevel = 0.2 * amp + 0.35 * catchOfBreath + 0.5 * rasp;
        s[i] = amp * voice + airLevel * air * 3;
    }
    // A throat strains at the top of the cry: the loudest moments flatten a little.
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    for (double& v : s) v = std::tanh(1.0 * v / peak);
    return s;
}

}  // namespace

void writeSounds(const std::filesystem::path& folder) {
    writeWav(folder / "tornoff2.wav", finish(impact()));
    writeWav(folder / "ddeath.wav", finish(yelp()));
}

}  // namespace assetgen
