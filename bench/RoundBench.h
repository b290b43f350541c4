#pragma once
// A round at full speed in the real main window, each case in a child process of
// the benchmark program: Qt fixes its platform and scale factor when it starts.

namespace skidpelt::bench {

// True in the child process that plays the round.
bool isRoundChild();
// Plays the round in this process and prints what it measured; never returns to
// the benchmark library.
int runRoundChild(int argc, char** argv);
// The cases: offscreen at 1x and 2x, and the same under X when DISPLAY is set.
void registerRoundBenchmarks();

}  // namespace skidpelt::bench
