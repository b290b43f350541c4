#pragma once
// 16-bit game arithmetic. A car file may hold any 16-bit value, so results that
// would leave the range saturate at its limits instead of wrapping.
#include <cmath>
#include <cstdint>
#include <limits>

namespace skidpelt {

using i16 = std::int16_t;

constexpr i16 sat16(long long v) {
    if (v > std::numeric_limits<i16>::max()) return std::numeric_limits<i16>::max();
    if (v < std::numeric_limits<i16>::min()) return std::numeric_limits<i16>::min();
    return static_cast<i16>(v);
}
constexpr i16 add16(i16 a, long long b) { return sat16(static_cast<long long>(a) + b); }
constexpr i16 sub16(i16 a, long long b) { return sat16(static_cast<long long>(a) - b); }

// Nearest integer, halves to the even neighbour, whatever the FPU rounding mode.
inline long long roundHalfEven(double v) {
    const double f = std::floor(v);
    const double d = v - f;
    long long n = static_cast<long long>(f);
    if (d > 0.5 || (d == 0.5 && (n % 2 != 0))) ++n;
    return n;
}

// A double to a 16-bit value: rounded half to even, then saturated.
inline i16 roundTo16(double v) {
    if (!(v == v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return sat16(roundHalfEven(v));
}

// Int() of a float for 16-bit game values: rounds down, saturates, NaN is 0.
inline i16 floor16(float v) {
    if (!(v == v)) return 0;
    const double f = std::floor(static_cast<double>(v));
    if (f >= 32767.0) return 32767;
    if (f <= -32768.0) return -32768;
    return static_cast<i16>(f);
}

// floor(r * n) + 1 for a draw 0 <= r < 1: always within 1..n.
inline int drawRange(float r, int n) {
    int k = static_cast<int>(std::floor(r * static_cast<float>(n))) + 1;
    if (k > n) k = n;  // r * n can round up to n in single precision
    if (k < 1) k = 1;
    return k;
}

}  // namespace skidpelt
