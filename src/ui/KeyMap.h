#pragma once
// Qt keys to the virtual key codes the game's key handlers expect.
#include <Qt>

namespace skidpelt::ui {

// 0 for a key the game has no code for.
int virtualKeyFor(int qtKey);

// The handlers' shift argument: 1 Shift, 2 Ctrl, 4 Alt.
int shiftStateFor(Qt::KeyboardModifiers modifiers);

}  // namespace skidpelt::ui
