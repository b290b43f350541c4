#pragma once
// Loudness as broadcasters measure it (ITU-R BS.1770, EBU R128): integrated
// loudness in LUFS and the loudness range in LU of a stereo rendering.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace assettest {

struct Loudness {
    double integrated = -120;  // LUFS
    double range = 0;          // LU
};

namespace detail {

// One second-order section, direct form I.
struct Section {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The K-weighting of BS.1770 at any rate: a shelf that lifts what the head
// lifts, then a high-pass that leaves out what the ear hardly counts.
inline std::vector<Section> kWeighting(double rate) {
    std::vector<Section> out;
    {
        const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(std::numbers::pi * f0 / rate), vh = std::pow(10.0, gain / 20),
                     vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
        out.push_back({(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                       2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0});
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(std::numbers::pi * f0 / rate), a0 = 1 + k / q + k * k;
        out.push_back({1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0});
    }
    return out;
}

inline double lufs(double meanSquare) { return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-20)); }

// Mean squares of windows `window` seconds long, one every 100 ms.
inline std::vector<double> windows(const std::vector<double>& power, double rate, double window) {
    const auto hop = std::size_t(rate / 10), length = std::size_t(window * rate);
    std::vector<double> out;
    double sum = 0;
    std::vector<double> prefix(power.size() + 1, 0);
    for (std::size_t i = 0; i < power.size(); ++i) prefix[i + 1] = sum += power[i];
    for (std::size_t start = 0; start + length <= power.size(); start += hop)
        out.push_back((prefix[start + length] - prefix[start]) / double(length));
    return out;
}

// What is left of `ms` after the gates: above -70 LUFS, and above the mean of
// what passed that less `relative` LU.
inline std::vector<double> gated(const std::vector<double>& ms, double relative) {
    std::vector<double> loud;
    for (double m : ms)
        if (lufs(m) > -70) loud.push_back(m);
    if (loud.empty()) return {};
    double mean = 0;
    for (double m : loud) mean += m;
    const double threshold = lufs(mean / double(loud.size())) - relative;
    std::vector<double> out;
    for (double m : loud)
        if (lufs(m) > threshold) out.push_back(m);
    return out;
}

}  // namespace detail

// `interleaved` holds left and right, full scale 1.
inline Loudness loudness(const std::vector<float>& interleaved, double rate) {
    auto left = detail::kWeighting(rate), right = left;
    std::vector<double> power(interleaved.size() / 2);
    for (std::size_t i = 0; i < power.size(); ++i) {
        double l = interleaved[2 * i], r = interleaved[2 * i + 1];
        for (auto& s : left) l = s(l);
        for (auto& s : right) r = s(r);
        power[i] = l * l + r * r;
    }
    Loudness out;
    const auto blocks = detail::gated(detail::windows(power, rate, 0.4), 10);
    if (blocks.empty()) return out;
    double mean = 0;
    for (double m : blocks) mean += m;
    out.integrated = detail::lufs(mean / double(blocks.size()));
    // The range: from the 10th to the 95th percentile of the short-term loudness.
    auto shortTerm = detail::gated(detail::windows(power, rate, 3), 20);
    if (shortTerm.size() < 2) return out;
    std::sort(shortTerm.begin(), shortTerm.end());
    auto at = [&](double p) { return detail::lufs(shortTerm[std::size_t(std::lround(p * double(shortTerm.size() - 1)))]); };
    out.range = at(0.95) - at(0.10);
    return out;
}

}  // namespace assettest
