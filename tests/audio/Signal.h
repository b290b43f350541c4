#pragma once
// Measuring sound the way the mix and the review talk about it: levels in dB,
// energy in frequency bands, and stretches of silence.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sig {

using Samples = std::vector<double>;  // mono, full scale is 1

// A second-order section from the audio EQ cookbook; run twice for a steeper edge.
class Biquad {
public:
    enum Kind { LowPass, HighPass };
    Biquad(Kind kind, double hz, double rate) {
        const double w = 2 * std::numbers::pi * hz / rate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
        const double a0 = 1 + alpha;
        b0_ = (kind == LowPass ? (1 - c) / 2 : (1 + c) / 2) / a0;
        b1_ = (kind == LowPass ? 1 - c : -(1 + c)) / a0;
        b2_ = b0_;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Fourth-order filtering; hz <= 0 leaves that edge open.
inline Samples band(const Samples& in, double rate, double lowHz, double highHz) {
    Samples out = in;
    auto pass = [&](Biquad::Kind kind, double hz) {
        for (int stage = 0; stage < 2; ++stage) {
            Biquad f(kind, hz, rate);
            for (double& v : out) v = f(v);
        }
    };
    if (lowHz > 0) pass(Biquad::HighPass, lowHz);
    if (highHz > 0) pass(Biquad::LowPass, highHz);
    return out;
}

inline Samples slice(const Samples& s, double rate, double from, double to) {
    const auto a = std::min(s.size(), std::size_t(std::max(0.0, from) * rate));
    const auto b = std::min(s.size(), std::size_t(std::max(0.0, to) * rate));
    return Samples(s.begin() + long(a), s.begin() + long(std::max(a, b)));
}

inline double energy(const Samples& s) {
    double e = 0;
    for (double v : s) e += v * v;
    return e;
}

inline double rms(const Samples& s) { return s.empty() ? 0 : std::sqrt(energy(s) / double(s.size())); }

inline double dB(double ratio) { return 20 * std::log10(std::max(ratio, 1e-12)); }

// The share of the energy of s that lies in [lowHz, highHz].
inline double share(const Samples& s, double rate, double lowHz, double highHz) {
    const double all = energy(s);
    return all > 0 ? energy(band(s, rate, lowHz, highHz)) / all : 0;
}

// RMS in consecutive windows of `seconds`.
inline std::vector<double> envelope(const Samples& s, double rate, double seconds) {
    const auto w = std::max<std::size_t>(1, std::size_t(seconds * rate));
    std::vector<double> out;
    for (std::size_t i = 0; i + w <= s.size(); i += w) out.push_back(rms(Samples(s.begin() + long(i), s.begin() + long(i + w))));
    return out;
}

// The longest run of samples, between the sound's first and last move, that
// stay within `lsb` steps of one level: zeros, or a flat line left by a DC fix.
inline std::size_t longestDigitalSilence(const Samples& s, double lsb = 1.0 / 32768) {
    std::size_t best = 0, first = s.size(), last = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (std::abs(s[i] - s[i - 1]) > 1.5 * lsb) first = std::min(first, i), last = i;
    }
    std::size_t start = first;
    double low = first < s.size() ? s[first] : 0, high = low;
    for (std::size_t i = first; i < last; ++i) {
        low = std::min(low, s[i]), high = std::max(high, s[i]);
        if (high - low > 1.5 * lsb) start = i, low = high = s[i];
        best = std::max(best, i - start);
    }
    return best;
}

}  // namespace sig
