#pragma once
// What the screen-reader bridge of Qt 6.4 does not say by itself: that Music,
// Sound and Pause are switches (an unchecked one reads as a plain command), and
// where a gauge's needle stands.

namespace skidpelt::ui {

// Once per program, before a screen reader asks; later calls do nothing.
void installAccessibleInterfaces();

}  // namespace skidpelt::ui
