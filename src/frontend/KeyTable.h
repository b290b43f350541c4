#pragma once
// The one table of keys for every front end: each key the game tells apart,
// by the virtual key code a Windows keyboard driver gives it, with the names
// Qt and the browser give it. No Qt here: a front end defines the row macros
// it needs and takes the columns it knows, the rest it ignores.
//
//   SKIDPELT_NAMED_KEYS(K)   K(virtual key, Qt's Key_ name, browser codes...)
//       Keys that are the same key whatever the shift state and the layout.
//   SKIDPELT_KEYPAD_KEYS(K)  K(virtual key, Qt's Key_ name, browser code)
//       The number pad's digits and signs, told apart from the main keys'.
//   SKIDPELT_PLACED_KEYS(P)  P(virtual key, X keycode, browser code)
//       Keys by their place on the keyboard, named by what a US keyboard
//       prints on them: X keycodes are evdev's plus 8, the browser's codes
//       (KeyboardEvent.code) name the same places. Shift and the layout
//       change what the top row and the punctuation keys type, never which
//       key they are; the letters' places count only for layouts whose
//       letters are not Latin ones.

#include "game/VirtualKey.h"

#define SKIDPELT_NAMED_KEYS(K)                            \
    K(8, Backspace, "Backspace")                          \
    K(9, Tab, "Tab")                                      \
    K(9, Backtab)                                         \
    K(12, Clear, "Clear", "NumpadClear")                  \
    K(13, Return, "Enter")                                \
    K(13, Enter, "NumpadEnter")                           \
    K(16, Shift, "ShiftLeft", "ShiftRight")               \
    K(17, Control, "ControlLeft", "ControlRight")         \
    K(18, Alt, "AltLeft")                                 \
    K(18, AltGr, "AltRight")                              \
    K(19, Pause, "Pause")                                 \
    K(20, CapsLock, "CapsLock")                           \
    K(27, Escape, "Escape")                               \
    K(32, Space, "Space")                                 \
    K(33, PageUp, "PageUp")                               \
    K(34, PageDown, "PageDown")                           \
    K(35, End, "End")                                     \
    K(36, Home, "Home")                                   \
    K(::skidpelt::VirtualKey::Left, Left, "ArrowLeft")    \
    K(::skidpelt::VirtualKey::Up, Up, "ArrowUp")          \
    K(::skidpelt::VirtualKey::Right, Right, "ArrowRight") \
    K(::skidpelt::VirtualKey::Down, Down, "ArrowDown")    \
    K(44, Print, "PrintScreen")                           \
    K(45, Insert, "Insert")                               \
    K(46, Delete, "Delete")                               \
    K(91, Meta, "MetaLeft", "OSLeft")                     \
    K(91, Super_L)                                        \
    K(92, Super_R, "MetaRight", "OSRight")                \
    K(93, Menu, "ContextMenu")                            \
    K(112, F1, "F1")                                      \
    K(113, F2, "F2")                                      \
    K(114, F3, "F3")                                      \
    K(115, F4, "F4")                                      \
    K(116, F5, "F5")                                      \
    K(117, F6, "F6")                                      \
    K(118, F7, "F7")                                      \
    K(119, F8, "F8")                                      \
    K(120, F9, "F9")                                      \
    K(121, F10, "F10")                                    \
    K(122, F11, "F11")                                    \
    K(123, F12, "F12")                                    \
    K(124, F13, "F13")                                    \
    K(125, F14, "F14")                                    \
    K(126, F15, "F15")                                    \
    K(127, F16, "F16")                                    \
    K(128, F17, "F17")                                    \
    K(129, F18, "F18")                                    \
    K(130, F19, "F19")                                    \
    K(131, F20, "F20")                                    \
    K(132, F21, "F21")                                    \
    K(133, F22, "F22")                                    \
    K(134, F23, "F23")                                    \
    K(135, F24, "F24")                                    \
    K(144, NumLock, "NumLock")                            \
    K(145, ScrollLock, "ScrollLock")

// Without Num Lock the pad's keys arrive as Home, Up, Clear and so on, which
// have the same codes on or off the pad.
#define SKIDPELT_KEYPAD_KEYS(K)        \
    K(96, 0, "Numpad0")                \
    K(97, 1, "Numpad1")                \
    K(98, 2, "Numpad2")                \
    K(99, 3, "Numpad3")                \
    K(100, 4, "Numpad4")               \
    K(101, 5, "Numpad5")               \
    K(102, 6, "Numpad6")               \
    K(103, 7, "Numpad7")               \
    K(104, 8, "Numpad8")               \
    K(105, 9, "Numpad9")               \
    K(106, Asterisk, "NumpadMultiply") \
    K(107, Plus, "NumpadAdd")          \
    K(109, Minus, "NumpadSubtract")    \
    K(110, Period, "NumpadDecimal")    \
    K(110, Comma, "NumpadComma") /* the decimal key, whichever mark the layout prints */ \
    K(111, Slash, "NumpadDivide")

#define SKIDPELT_PLACED_KEYS(P)      \
    P('1', 10, "Digit1")             \
    P('2', 11, "Digit2")             \
    P('3', 12, "Digit3")             \
    P('4', 13, "Digit4")             \
    P('5', 14, "Digit5")             \
    P('6', 15, "Digit6")             \
    P('7', 16, "Digit7")             \
    P('8', 17, "Digit8")             \
    P('9', 18, "Digit9")             \
    P('0', 19, "Digit0")             \
    P(189, 20, "Minus")              \
    P(187, 21, "Equal")              \
    P(219, 34, "BracketLeft")        \
    P(221, 35, "BracketRight")       \
    P(186, 47, "Semicolon")          \
    P(222, 48, "Quote")              \
    P(192, 49, "Backquote")          \
    P(220, 51, "Backslash")          \
    P(188, 59, "Comma")              \
    P(190, 60, "Period")             \
    P(191, 61, "Slash")              \
    P(226, 94, "IntlBackslash") /* the extra key left of Z on ISO keyboards */ \
    P('Q', 24, "KeyQ")               \
    P('W', 25, "KeyW")               \
    P('E', 26, "KeyE")               \
    P('R', 27, "KeyR")               \
    P('T', 28, "KeyT")               \
    P('Y', 29, "KeyY")               \
    P('U', 30, "KeyU")               \
    P('I', 31, "KeyI")               \
    P('O', 32, "KeyO")               \
    P('P', 33, "KeyP")               \
    P('A', 38, "KeyA")               \
    P('S', 39, "KeyS")               \
    P('D', 40, "KeyD")               \
    P('F', 41, "KeyF")               \
    P('G', 42, "KeyG")               \
    P('H', 43, "KeyH")               \
    P('J', 44, "KeyJ")               \
    P('K', 45, "KeyK")               \
    P('L', 46, "KeyL")               \
    P('Z', 52, "KeyZ")               \
    P('X', 53, "KeyX")               \
    P('C', 54, "KeyC")               \
    P('V', 55, "KeyV")               \
    P('B', 56, "KeyB")               \
    P('N', 57, "KeyN")               \
    P('M', 58, "KeyM")

namespace skidpelt::keys {

// Whether a placed key is one of the letters, whose place counts only where
// the layout's letters are not Latin ones.
constexpr bool isLetter(int virtualKey) { return virtualKey >= 'A' && virtualKey <= 'Z'; }

// The handlers' shift argument.
inline constexpr int kShift = 1, kCtrl = 2, kAlt = 4;

}  // namespace skidpelt::keys
