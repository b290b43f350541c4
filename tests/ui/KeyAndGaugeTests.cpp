#include <cstdint>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/KeyMap.h"
#include "ui/NeedleGauge.h"

namespace skidpelt::ui {
namespace {

class KeyPathTest : public test::UiTest {};

TEST_F(KeyPathTest, KeysThatTypeNoLetterStillReachTheHandlerAndBreakTheCode) {
    MainWindow& w = showMain();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {Qt::Key_Comma, Qt::NoModifier}, {Qt::Key_Exclam, Qt::ShiftModifier}, {Qt::Key_CapsLock, Qt::NoModifier},
        {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},      {Qt::Key_F5, Qt::NoModifier},
        {Qt::Key_0, Qt::KeypadModifier},  {Qt::Key_Alt, Qt::AltModifier},
    };
    for (const auto& k : keys) {
        QTest::keyClick(&w, Qt::Key_G);
        ASSERT_EQ(game->typedCode, "G");
        QTest::keyClick(&w, k.key, k.mods);
        EXPECT_EQ(game->typedCode, "") << "Qt key 0x" << std::hex << k.key;
    }
}

TEST(KeyMap, EveryKeyGetsTheCodeOfItsKeyWhateverTheShiftState) {
    constexpr auto none = Qt::NoModifier, shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;
    const struct {
        int qt;
        Qt::KeyboardModifiers mods;
        std::uint32_t keycode;  // the X keycode where the platform gives one
        int vk;
    } table[] = {
        {Qt::Key_Left, none, 0, 37}, {Qt::Key_Up, none, 0, 38}, {Qt::Key_Right, none, 0, 39},
        {Qt::Key_Down, none, 0, 40}, {Qt::Key_A, none, 0, 65}, {Qt::Key_G, shift, 0, 71},
        {Qt::Key_Z, none, 0, 90}, {Qt::Key_0, none, 0, 48}, {Qt::Key_9, none, 0, 57},
        {Qt::Key_Backspace, none, 0, 8}, {Qt::Key_Tab, none, 0, 9}, {Qt::Key_Backtab, shift, 0, 9},
        {Qt::Key_Return, none, 0, 13}, {Qt::Key_Enter, pad, 0, 13}, {Qt::Key_Shift, shift, 0, 16},
        {Qt::Key_Control, Qt::ControlModifier, 0, 17}, {Qt::Key_Alt, Qt::AltModifier, 0, 18},
        {Qt::Key_AltGr, none, 0, 18}, {Qt::Key_Pause, none, 0, 19}, {Qt::Key_CapsLock, none, 0, 20},
        {Qt::Key_Escape, none, 0, 27}, {Qt::Key_Space, none, 0, 32}, {Qt::Key_Home, none, 0, 36},
        {Qt::Key_Delete, none, 0, 46}, {Qt::Key_Meta, none, 0, 91}, {Qt::Key_Menu, none, 0, 93},
        {Qt::Key_F1, none, 0, 112}, {Qt::Key_F5, none, 0, 116}, {Qt::Key_F12, none, 0, 123},
        {Qt::Key_NumLock, none, 0, 144}, {Qt::Key_ScrollLock, none, 0, 145},
        // The number pad, with Num Lock on and off.
        {Qt::Key_0, pad, 0, 96}, {Qt::Key_9, pad, 0, 105}, {Qt::Key_Asterisk, pad, 0, 106},
        {Qt::Key_Plus, pad, 0, 107}, {Qt::Key_Minus, pad, 0, 109}, {Qt::Key_Period, pad, 0, 110},
        {Qt::Key_Comma, pad, 0, 110}, {Qt::Key_Slash, pad, 0, 111}, {Qt::Key_Home, pad, 0, 36},
        {Qt::Key_Clear, pad, 0, 12},
        // Marks without a keycode, either of the two a US key types.
        {Qt::Key_Semicolon, none, 0, 186}, {Qt::Key_Colon, shift, 0, 186}, {Qt::Key_Plus, shift, 0, 187},
        {Qt::Key_Comma, none, 0, 188}, {Qt::Key_Less, shift, 0, 188}, {Qt::Key_Underscore, shift, 0, 189},
        {Qt::Key_Period, none, 0, 190}, {Qt::Key_Question, shift, 0, 191}, {Qt::Key_AsciiTilde, shift, 0, 192},
        {Qt::Key_BracketLeft, none, 0, 219}, {Qt::Key_Bar, shift, 0, 220}, {Qt::Key_BraceRight, shift, 0, 221},
        {Qt::Key_QuoteDbl, shift, 0, 222}, {Qt::Key_Exclam, shift, 0, 49}, {Qt::Key_ParenRight, shift, 0, 48},
        // With the key's place: the key, not the character it types.
        {Qt::Key_Exclam, shift, 10, 49},        // Shift+1
        {Qt::Key_Ampersand, none, 10, 49},      // 1 on a French keyboard
        {Qt::Key_Less, shift, 59, 188},         // Shift+comma
        {Qt::Key_Odiaeresis, none, 47, 186},    // a German keyboard's semicolon key
        {Qt::Key_Less, none, 94, 226},          // the extra key of ISO keyboards
        {Qt::Key_Z, none, 29, 90},              // a German keyboard's Z: letters follow the layout
        {Qt::Key_Comma, none, 58, 188},         // a French keyboard's comma, on the US M key
        {0x0424, none, 38, 65},                 // a Russian keyboard's A key
        {Qt::Key_unknown, none, 0, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(virtualKeyFor(row.qt, row.mods, row.keycode), row.vk)
            << "Qt key 0x" << std::hex << row.qt << " keycode " << std::dec << row.keycode;
}

TEST(KeyMap, ModifiersBecomeTheShiftMask) {
    EXPECT_EQ(shiftStateFor(Qt::NoModifier), 0);
    EXPECT_EQ(shiftStateFor(Qt::ShiftModifier), 1);
    EXPECT_EQ(shiftStateFor(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftStateFor(Qt::AltModifier), 4);
    EXPECT_EQ(shiftStateFor(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier), 7);
}

TEST(NeedleGauge, NeedleStaysOnTheDialWhateverTheRange) {
    const struct {
        int min, max, value;
        double fraction;
    } table[] = {
        {0, 200, 0, 0.0},   {0, 200, 100, 0.5},  {0, 200, 200, 1.0},
        {0, 200, 350, 1.0},  // above the top pins there
        {0, 200, -20, 0.0},  // below the bottom likewise
        {100, 300, 200, 0.5},
        {0, 0, 10, 0.0},     // no range at all
        {0, -5, 3, 0.0},
        {50, 50, 50, 0.0},
    };
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(NeedleGauge::fraction(row.min, row.max, row.value), row.fraction)
            << row.min << ".." << row.max << " at " << row.value;
}

}  // namespace
}  // namespace skidpelt::ui
