#include <gtest/gtest.h>

#include "ui/KeyMap.h"
#include "ui/NeedleGauge.h"

namespace skidpelt::ui {
namespace {

TEST(KeyMap, QtKeysBecomeTheCodesTheHandlersExpect) {
    const struct {
        int qt;
        int vk;
    } table[] = {
        {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
        {Qt::Key_A, 65},      {Qt::Key_G, 71},        {Qt::Key_Z, 90},      {Qt::Key_0, 48},
        {Qt::Key_9, 57},      {Qt::Key_Space, 32},    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Escape, 27}, {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
        {Qt::Key_F1, 112},    {Qt::Key_F4, 115},      {Qt::Key_F12, 123},
        // Keys the game has no code for.
        {Qt::Key_F13, 0},     {Qt::Key_unknown, 0},   {Qt::Key_Exclam, 0},  {Qt::Key_Meta, 0},
        {Qt::Key_AsciiTilde, 0},
    };
    for (const auto& row : table) EXPECT_EQ(virtualKeyFor(row.qt), row.vk) << "Qt key 0x" << std::hex << row.qt;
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
