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

// A heavy body blow, a wet slap, then fur and skin tearing in ragged bursts.
std::vector<double> thudAndTear() {
    const std::size_t n = kRate * 55 / 100;
    std::vector<double> s(n);
    Noise noise(0x7ea40001);
    LowPass wet, tearLow, tearHigh;
    double phase = 0, gate = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double freq = 45 + 75 * std::exp(-t / 0.05);
        phase += kTwoPi * freq / kRate;
        const double thud = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * envelope(t, 0.003, 0.08);
        const double w = noise.next();
        const double slap = wet(w, 300 + 2500 * std::exp(-t / 0.03)) * envelope(t - 0.005, 0.002, 0.05);
        // Tearing: band-limited noise switched on and off in uneven little bursts.
        if (i % 90 == 0) gate = noise.next() > -0.3 ? 0.4 + 0.6 * std::abs(noise.next()) : 0.05;
        const double band = tearLow(w, 3500) - tearHigh(w, 900);
        const double tearEnv = t < 0.09 ? 0 : std::min(1.0, (t - 0.09) / 0.04) * std::exp(-(t - 0.09) / 0.16);
        s[i] = 1.0 * thud + 1.4 * slap + 2.2 * band * gate * tearEnv;
    }
    return s;
}

// A yelp: a harmonic cry that jumps up and falls away, then a short whimper.
std::vector<double> yelp() {
    const std::size_t n = kRate * 72 / 100;
    std::vector<double> s(n);
    Noise noise(0xd0990002);
    LowPass breath;
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double f = 0, amp = 0;
        if (t < 0.3) {
            f = t < 0.04 ? 650 + 500 * t / 0.04 : 1150 - 650 * std::min(1.0, (t - 0.04) / 0.26);
            amp = std::min(1.0, t / 0.008) * (t < 0.2 ? 1.0 : std::max(0.0, 1 - (t - 0.2) / 0.1));
        } else if (t > 0.36 && t < 0.7) {
            const double u = t - 0.36;
            f = 950 - 350 * u / 0.34;
            amp = 0.45 * std::min(1.0, u / 0.02) * std::max(0.0, 1 - u / 0.34);
        }
        f *= 1 + 0.02 * std::sin(kTwoPi * 28 * t);
        phase += kTwoPi * f / kRate;
        double voice = 0;
        // A throat formant near 2 kHz gives it the bark rather than a whistle.
        for (int k = 1; k <= 8; ++k) {
            const double hk = k * f;
            const double formant = 1.0 / (1 + std::pow((hk - 2000) / 900, 2));
            voice += (1.0 / k + 1.5 * formant) * std::sin(k * phase);
        }
        s[i] = amp * (voice + 0.6 * breath(noise.next(), 4000));
    }
    return s;
}

}  // namespace

void writeSounds(const std::filesystem::path& folder) {
    writeWav(folder / "tornoff2.wav", finish(thudAndTear()));
    writeWav(folder / "ddeath.wav", finish(yelp()));
}

}  // namespace assetgen
