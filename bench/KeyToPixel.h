#pragma once
// From a key press, as the X server takes it from a keyboard, to the first pixel
// it changes in the window, read back from the server. Runs on a thread of its
// own with a connection of its own, beside the game's.
#include <string>
#include <vector>

namespace skidpelt::bench {

struct WatchedRow {
    unsigned long window = 0;  // the X window
    int y = 0;                 // the row through the car, in the window's device pixels
    int left = 0, right = 0;   // where the car can move to with one press
    int skipLeft = 0, skipRight = 0;  // the lane marks, which scroll by
};

struct KeyToPixel {
    std::vector<double> ms;  // one for each press seen on screen
    int unseen = 0;          // presses that changed nothing in time
    std::string error;
};

// Presses Left and Right in turn, `presses` times, at uneven moments so that
// they fall anywhere in a display frame.
KeyToPixel measureKeyToPixel(const WatchedRow& row, int presses);

}  // namespace skidpelt::bench
