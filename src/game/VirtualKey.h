#pragma once
// The virtual key codes the game takes, as the desktop's keyboard, the pads and
// the replays hand them over.
#include "game/Numeric.h"

namespace skidpelt::VirtualKey {

inline constexpr i16 Left = 37;
inline constexpr i16 Up = 38;
inline constexpr i16 Right = 39;
inline constexpr i16 Down = 40;

}  // namespace skidpelt::VirtualKey
