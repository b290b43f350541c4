#include "ui/KeyMap.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <string_view>

#include "frontend/KeyTable.h"

namespace skidpelt::ui {

namespace {

struct QtRow {
    int qtKey;
    int vk;
};

#define SKIDPELT_QT_ROW(vk, qt, ...) {Qt::Key_##qt, vk},
constexpr QtRow kNamed[] = {SKIDPELT_NAMED_KEYS(SKIDPELT_QT_ROW)};
constexpr QtRow kKeypad[] = {SKIDPELT_KEYPAD_KEYS(SKIDPELT_QT_ROW)};
#undef SKIDPELT_QT_ROW

struct PlacedRow {
    std::uint32_t keycode;
    int vk;
};
#define SKIDPELT_PLACED_ROW(vk, keycode, code) {keycode, vk},
constexpr PlacedRow kPlaced[] = {SKIDPELT_PLACED_KEYS(SKIDPELT_PLACED_ROW)};
#undef SKIDPELT_PLACED_ROW

template <std::size_t N>
int lookUp(const QtRow (&rows)[N], int qtKey) {
    for (const QtRow& r : rows)
        if (r.qtKey == qtKey) return r.vk;
    return 0;
}

// The number pad, told apart by Qt's keypad modifier.
int keypadKey(int qtKey) { return lookUp(kKeypad, qtKey); }

int namedKey(int qtKey) { return lookUp(kNamed, qtKey); }

// A key by its place: the letters' places only when asked for.
int placedKey(std::uint32_t keycode, bool letters) {
    if (keycode == 0) return 0;
    for (const PlacedRow& r : kPlaced)
        if (r.keycode == keycode && keys::isLetter(r.vk) == letters) return r.vk;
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
    if (const int vk = placedKey(xkbKeycode, false)) return vk;
    const bool otherScript = qtKey > 0xFF && qtKey < Qt::Key_Escape;
    if (otherScript)
        if (const int vk = placedKey(xkbKeycode, true)) return vk;
    return characterKey(qtKey);
}

int virtualKeyFor(const QKeyEvent& event) {
    const QString platform = QGuiApplication::platformName();
    const bool xkb = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    return virtualKeyFor(event.key(), event.modifiers(), xkb ? event.nativeScanCode() : 0);
}

int shiftStateFor(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers & Qt::ShiftModifier) s |= keys::kShift;
    if (modifiers & Qt::ControlModifier) s |= keys::kCtrl;
    if (modifiers & Qt::AltModifier) s |= keys::kAlt;
    return s;
}

}  // namespace skidpelt::ui
