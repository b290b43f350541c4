// The game tick with a full field, timed by a plain loop so that the same
// source measures the native build and the WebAssembly one under node:
//   build/skidpelt-tick-loop      node build-wasm/skidpelt-tick-loop.js
// Prints the fastest of several runs, in nanoseconds a tick.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "FullField.h"

int main() {
    using Clock = std::chrono::steady_clock;
    skidpelt::test::FullField field(false);
    field.restore();
    constexpr int kTicks = 20000;
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kTicks; ++i) {
            field.h.game.Timer1_Timer();
            field.restore();
        }
        const std::chrono::duration<double, std::nano> took = Clock::now() - t0;
        best = std::min(best, took.count() / kTicks);
    }
    std::printf("tick with a full field: %.0f ns\n", best);
}
