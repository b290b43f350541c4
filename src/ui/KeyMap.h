#pragma once
// Key events to the virtual key codes the game's key handlers expect: the codes a
// Windows keyboard driver gives for the same key, whatever the shift state.
#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace skidpelt::ui {

// The key as Qt names it, its modifiers, and where the platform tells it the key's
// place on the keyboard (an X or Wayland keycode, else 0). 0 for a key with no code.
int virtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers = {}, std::uint32_t xkbKeycode = 0);

// The same for an event, with the keycode where this platform has one.
int virtualKeyFor(const QKeyEvent& event);

// The handlers' shift argument: 1 Shift, 2 Ctrl, 4 Alt.
int shiftStateFor(Qt::KeyboardModifiers modifiers);

}  // namespace skidpelt::ui
