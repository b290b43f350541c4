#pragma once
// The game's one random generator. Re-seeding from the time of day mixes the
// time into the current state rather than restarting the sequence, so several
// re-seeds within the same second still give fresh draws.
#include "game/BitCast.h"
#include <cstdint>

namespace skidpelt {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x5EED5EEDull) { seed_(seed); }

    void seed_(std::uint64_t seed) { state_ = seed ^ 0x9E3779B97F4A7C15ull; }

    // Mixes the time of day (seconds since midnight) into the state.
    void reseed(float secondsSinceMidnight) {
        const auto bits = bitCast<std::uint32_t>(secondsSinceMidnight);
        state_ ^= mix(static_cast<std::uint64_t>(bits) + 0xD1B54A32D192ED03ull);
        next64();
    }

    // Uniform in [0, 1): 24 random bits over 2^24, so 1.0 is never returned.
    float next() { return static_cast<float>(next64() >> 40) * (1.0f / 16777216.0f); }

    std::uint64_t state() const { return state_; }

private:
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t next64() {
        state_ += 0x9E3779B97F4A7C15ull;  // splitmix64
        return mix(state_);
    }
    std::uint64_t state_ = 0;
};

}  // namespace skidpelt
