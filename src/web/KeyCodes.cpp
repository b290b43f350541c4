// The browser's key events to the virtual key codes of the desktop's key
// table: the same table, read by the browser's names for the keys.
#include <emscripten.h>

#include <cstring>
#include <string_view>

#include "frontend/KeyTable.h"

namespace {

struct Row {
    int vk;
    std::string_view codes[3];
};

#define SKIDPELT_DOM_ROW(vk, qt, ...) {vk, {__VA_ARGS__}},
constexpr Row kNamed[] = {SKIDPELT_NAMED_KEYS(SKIDPELT_DOM_ROW)};
constexpr Row kKeypad[] = {SKIDPELT_KEYPAD_KEYS(SKIDPELT_DOM_ROW)};
#undef SKIDPELT_DOM_ROW
#define SKIDPELT_DOM_PLACED(vk, keycode, code) {vk, {code}},
constexpr Row kPlaced[] = {SKIDPELT_PLACED_KEYS(SKIDPELT_DOM_PLACED)};
#undef SKIDPELT_DOM_PLACED

template <std::size_t N>
int lookUp(const Row (&rows)[N], std::string_view name) {
    if (name.empty()) return 0;
    for (const Row& r : rows)
        for (std::string_view c : r.codes)
            if (c == name) return r.vk;
    return 0;
}

bool isDigit(std::string_view key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

}  // namespace

// `code` is KeyboardEvent.code (the key's place), `key` KeyboardEvent.key
// (what it types in the layout). 0 for a key with no code.
extern "C" EMSCRIPTEN_KEEPALIVE int sk_virtual_key(const char* codeText, const char* keyText) {
    const std::string_view code(codeText), key(keyText);
    // The pad's digits and signs while they type them; without Num Lock they
    // are Home, Up, Clear and the rest, by what they do.
    if (code.substr(0, 6) == "Numpad" && code != "NumpadEnter") {
        const bool typing = isDigit(key) || key == "*" || key == "+" || key == "-" || key == "." || key == "," ||
                            key == "/";
        if (typing) return lookUp(kKeypad, code);
        return lookUp(kNamed, key);
    }
    if (const int vk = lookUp(kNamed, code)) return vk;
    // Letters follow the layout, as they do on Windows: Z is Z on a German keyboard.
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= 'A' && c <= 'Z') return c;
    }
    const int placed = lookUp(kPlaced, code);
    if (placed && !skidpelt::keys::isLetter(placed)) return placed;
    // A letter's place counts where the layout's letters are not Latin ones
    // (more than one byte of UTF-8); where it types a mark, the place gives nothing.
    if (placed && key.size() > 1 && static_cast<unsigned char>(key[0]) >= 0x80) return placed;
    return 0;
}

// The page calls in while the core waits inside an asynchronous call, where
// emscripten's ccall would hand back a promise: the page writes the two names
// into these buffers and asks for the key without passing strings.
namespace {
char keyNames[2][64];
}

extern "C" EMSCRIPTEN_KEEPALIVE char* sk_key_name_buffer(int which) { return keyNames[which != 0]; }
extern "C" EMSCRIPTEN_KEEPALIVE int sk_virtual_key_of_buffers() {
    keyNames[0][63] = keyNames[1][63] = '\0';
    return sk_virtual_key(keyNames[0], keyNames[1]);
}
