#pragma once
// Waiting for the frame a window manager puts round a window just shown, so that
// what is placed by the outer window is placed where it will stay.
class QWidget;

namespace skidpelt::ui {

// True when an X window manager runs; no other desktop is asked.
bool windowManagerRunning();

// Lets `window`, just shown, get its frame: up to `limitMs` of events, input
// held back. Returns at once where no window manager runs, as no frame comes.
void waitForWindowFrame(QWidget& window, int limitMs = 150);

}  // namespace skidpelt::ui
