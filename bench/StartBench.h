#pragma once
// The game started as a player starts it, under X (see StartBench.cpp).

namespace skidpelt::bench {

void registerStartBenchmarks();

}  // namespace skidpelt::bench
