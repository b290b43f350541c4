#pragma once
// SHA-256, for naming a file in a recording without keeping its bytes: whoever
// has the file can tell it is the one, and nobody can read it back.
#include <array>
#include <cstdint>
#include <span>

namespace skidpelt::replay {

using Digest = std::array<std::uint8_t, 32>;
Digest sha256(std::span<const std::uint8_t> bytes);

}  // namespace skidpelt::replay
