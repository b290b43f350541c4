#pragma once
// The keyboard and the pads meet here: a key is down for the game while either
// holds it, and only the first to press it has its presses and repeats reach
// the game, so that a key held on both repeats on one beat. No Qt: the web
// edition keeps its keys the same way.
#include <array>
#include <bitset>
#include <cstdint>

namespace skidpelt::frontend {

class HeldKeys {
public:
    enum class Source : std::uint8_t { Keyboard = 1, Pad = 2 };

    // A press or a repeat: true when it should go on to the game.
    bool press(Source from, int vk) {
        if (vk < 1 || vk > 255) return false;
        const auto bit = static_cast<std::uint8_t>(from);
        const auto k = static_cast<std::size_t>(vk);
        if (holders_[k] == 0) owner_[k] = bit;
        holders_[k] |= bit;
        return owner_[k] == bit;
    }
    // The game took the press.
    void taken(int vk) { down_.set(static_cast<std::size_t>(vk)); }

    // A release: true when the game should hear it, which is when the last
    // holder lets go of a key the game has down.
    bool release(Source from, int vk) {
        if (vk < 1 || vk > 255) return false;
        const auto bit = static_cast<std::uint8_t>(from);
        const auto k = static_cast<std::size_t>(vk);
        holders_[k] &= static_cast<std::uint8_t>(~bit);
        if (holders_[k] != 0) {
            owner_[k] = holders_[k];  // the other one repeats from now on
            return false;
        }
        owner_[k] = 0;
        if (!down_[k]) return false;
        down_.reset(k);
        return true;
    }

    // The source's releases now happen elsewhere, unseen; the game never hears
    // them, as it never would have.
    void lost(Source from) {
        const auto bit = static_cast<std::uint8_t>(from);
        for (std::size_t k = 0; k < holders_.size(); ++k) {
            if (!(holders_[k] & bit)) continue;
            holders_[k] &= static_cast<std::uint8_t>(~bit);
            owner_[k] = holders_[k];
            if (holders_[k] == 0) down_.reset(k);
        }
    }

private:
    std::array<std::uint8_t, 256> holders_{};
    std::array<std::uint8_t, 256> owner_{};
    std::bitset<256> down_;  // as far as the game knows
};

}  // namespace skidpelt::frontend
