#include "ui/KeyMap.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <string_view>

#include "game/VirtualKey.h"

namespace skidpelt::ui {

namespace {

// The number pad, told apart by Qt's keypad modifier. Without Num Lock its keys
// arrive as Home, Up, Clear and so on, which have the same codes on or off the pad.
int keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;  // the decimal key, whichever mark the layout prints
    case Qt::Key_Slash: return 111;
    default: return 0;
    }
}

// Keys that are the same key whatever the shift state and the layout.
int namedKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Up: return VirtualKey::Up;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return 91;
    case Qt::Key_Super_R: return 92;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
    }
}

// Keys by their place on the keyboard: X keycodes, which are evdev's plus 8, named
// by what a US keyboard prints on them. Shift and the layout change what the top
// row and the punctuation keys type, never which key they are.
int symbolPosition(std::uint32_t keycode) {
    if (keycode >= 10 && keycode <= 18) return '1' + static_cast<int>(keycode - 10);
    switch (keycode) {
    case 19: return '0';
    case 20: return 189;  // - _
    case 21: return 187;  // = +
    case 34: return 219;  // [ {
    case 35: return 221;  // ] }
    case 47: return 186;  // ; :
    case 48: return 222;  // ' "
    case 49: return 192;  // ` ~
    case 51: return 220;  // \ |
    case 59: return 188;  // , <
    case 60: return 190;  // . >
    case 61: return 191;  // / ?
    case 94: return 226;  // the extra key left of Z on ISO keyboards
    default: return 0;
    }
}

// The letter keys' places, for layouts whose letters are not Latin ones.
int letterPosition(std::uint32_t keycode) {
    static constexpr struct {
        std::uint32_t first;
        std::string_view keys;
    } kRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    for (const auto& row : kRows)
        if (keycode >= row.first && keycode < row.first + row.keys.size()) return row.keys[keycode - row.first];
    return 0;
}

// Where the platform tells no place, or a letter's place types a mark (the comma
// of a French keyboard): the characters of a US keyboard, shifted or not.
int characterKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

}  // namespace

int virtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers, std::uint32_t xkbKeycode) {
    if (modifiers & Qt::KeypadModifier)
        if (const int vk = keypadKey(qtKey)) return vk;
    if (const int vk = namedKey(qtKey)) return vk;
    // Letters follow the layout, as they do on Windows: Z is Z on a German keyboard.
    // Qt already reports them in upper case whatever the shift state.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (const int vk = symbolPosition(xkbKeycode)) return vk;
    const bool otherScript = qtKey > 0xFF && qtKey < Qt::Key_Escape;
    if (otherScript)
        if (const int vk = letterPosition(xkbKeycode)) return vk;
    return characterKey(qtKey);
}

int virtualKeyFor(const QKeyEvent& event) {
    const QString platform = QGuiApplication::platformName();
    const bool xkb = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    return virtualKeyFor(event.key(), event.modifiers(), xkb ? event.nativeScanCode() : 0);
}

int shiftStateFor(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers & Qt::ShiftModifier) s |= 1;
    if (modifiers & Qt::ControlModifier) s |= 2;
    if (modifiers & Qt::AltModifier) s |= 4;
    return s;
}

}  // namespace skidpelt::ui
