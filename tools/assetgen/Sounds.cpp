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

// The blow: a body that sinks from 340 to 210 Hz, where a laptop speaker still
// moves air, over a crack of bone and gristle in the first 15 ms. Then the tear:
// skin and fur giving way in grains of uneven length and colour, banded at
// 1 to 3.5 kHz, as loud as the blow.
std::vector<double> thudAndTear() {
    const std::size_t n = kRate * 40 / 100;
    std::vector<double> s(n);
    Noise noise(0x7ea40001);
    BandPass bodyNoise, crackBand, tearColour;
    Edge crackHigh(Edge::High, 1000), crackLow(Edge::Low, 3000), tearHigh(Edge::High, 1100), tearLow(Edge::Low, 3300);
    double bodyPhase = 0, overPhase = 0;
    // The tear's grains: each its length (3 to 20 ms), level and centre, then a short dip.
    std::size_t grainEnd = 0, dipEnd = 0;
    double grainLevel = 0, grainHz = 2000, grainAge = 0, grainLength = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double w = noise.next();

        const double f = 210 + 130 * std::exp(-t / 0.025);
        bodyPhase += kTwoPi * f / kRate;
        overPhase += kTwoPi * f * 1.73 / kRate;  // a second mode, not a harmonic
        const double body = (std::sin(bodyPhase) + 0.45 * std::sin(overPhase)) * envelope(t, 0.01, 0.05) +
                            0.9 * bodyNoise(w, 300, 1.2) * envelope(t, 0.006, 0.03);

        // The crack comes first and the body swells under it.
        const double crack = crackLow(crackHigh(w + 1.5 * crackBand(w, 1800, 3))) * envelope(t, 0.0005, 0.007);

        if (i >= dipEnd) {
            const double ms = 3 + 17 * std::pow(std::abs(noise.next()), 1.6);
            grainLength = ms * kRate / 1000;
            grainEnd = i + std::size_t(grainLength);
            dipEnd = grainEnd + std::size_t((0.7 + 3.5 * std::abs(noise.next())) * kRate / 1000);
            grainLevel = 0.55 + 0.45 * std::abs(noise.next());
            grainHz = 1300 + 1500 * std::abs(noise.next());
            grainAge = 0;
        }
        double gate = 0.07;  // between grains the fibres still rustle: no hole in the sound
        if (i < grainEnd) {
            grainAge += 1;
            const double u = grainAge / grainLength;
            gate = grainLevel * std::min(1.0, u * 8) * (1 - 0.6 * u);
        }
        const double tearNoise = tearLow(tearHigh(w + 2 * tearColour(w, grainHz, 2)));
        const double tearEnv = t < 0.07 ? 0 : std::min(1.0, (t - 0.07) / 0.03) * (1 - 0.55 * (t - 0.07) / 0.33);
        s[i] = 1.8 * body + 6 * crack + 3.6 * tearNoise * gate * tearEnv;
    }
    // Flesh gives: the crack's spikes are rounded off, which lets the whole hit sit as loud as the yelp.
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    for (double& v : s) v = std::tanh(1.8 * v / peak);
    return s;
}

// A yelp: a cry that jumps up and falls away, a catch of breath, a whimper.
// The partials sit a little off the harmonic series and the pitch wanders, as a
// throat's do, so nothing in it sounds like an oscillator.
std::vector<double> yelp() {
    const std::size_t n = kRate * 70 / 100;
    std::vector<double> s(n);
    Noise noise(0xd0990002);
    Wander pitchDrift(0x5eed0003, 9), shimmer(0x5eed0004, 25);
    LowPass breath;
    BandPass throat;
    constexpr int kPartials = 8;
    // A stiff, uneven throat: every partial a little off the series, some sharp, some flat.
    constexpr double kCents[kPartials] = {0, 7, -9, 12, -6, 15, -11, 9};
    double phase[kPartials] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double f = 0, amp = 0;
        if (t < 0.3) {
            f = t < 0.04 ? 650 + 500 * t / 0.04 : 1150 - 650 * std::min(1.0, (t - 0.04) / 0.26);
            amp = std::min(1.0, t / 0.008) * (t < 0.2 ? 1.0 : std::max(0.0, 1 - (t - 0.2) / 0.1));
        } else if (t > 0.34 && t < 0.68) {
            const double u = t - 0.34;
            f = 950 - 350 * u / 0.34;
            amp = 0.6 * std::min(1.0, u / 0.02) * std::max(0.0, 1 - u / 0.34);
        }
        f *= 1 + 0.02 * pitchDrift.next();
        amp *= 1 + 0.15 * shimmer.next();
        double voice = 0;
        for (int k = 1; k <= kPartials; ++k) {
            const double hk = f * k * std::pow(2.0, kCents[k - 1] / 1200);
            phase[k - 1] += kTwoPi * hk / kRate;
            // A throat formant near 2 kHz gives it the bark rather than a whistle.
            const double formant = 1.0 / (1 + std::pow((hk - 2000) / 900, 2));
            voice += (1.0 / k + 1.5 * formant) * std::sin(phase[k - 1]);
        }
        // Breath runs under the whole sound, and on through the catch between cry and whimper.
        const double air = breath(throat(noise.next(), 1800, 0.8), 4500);
        const double airLevel = 0.05 + 0.6 * amp;
        const double fadeIn = std::min(1.0, t / 0.004);
        s[i] = amp * voice + fadeIn * airLevel * air * 3;
    }
    // A throat strains at the top of the cry: the loudest moments flatten a little.
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    for (double& v : s) v = std::tanh(1.2 * v / peak);
    return s;
}

}  // namespace

void writeSounds(const std::filesystem::path& folder) {
    writeWav(folder / "tornoff2.wav", finish(thudAndTear()));
    writeWav(folder / "ddeath.wav", finish(yelp()));
}

}  // namespace assetgen
