#pragma once
// How a key moves through a list, the same in every list of either edition:
// Up and Down a row, Home to the first, End to the last; with no row picked yet
// (as Select Car opens) every move lands on the first row, but End on the last.
namespace skidpelt::frontend {

// The row `virtualKey` moves to from `current` (-1: none) among `rows`; -1
// for a key that moves no list, or a list with no rows.
int listStep(int virtualKey, int current, int rows);

}  // namespace skidpelt::frontend
