#pragma once
// Reading and checking a replay file without any window or sound: for
// `skidpelt --replay FILE --verify` and the web edition's node program,
// which must print the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skidpelt::ui {

// "skidpelt: FILE: WHY" on standard error; returns the exit status 2.
int refuse(const std::string& file, const std::string& why);

// The replay in FILE, read and checked whole: the bytes, or nothing after one
// line on standard error.
std::optional<std::vector<std::uint8_t>> readReplay(const std::string& file);

// `skidpelt --replay FILE --verify`: no window, no sound; the end on standard
// output and 0, or one line on standard error and 2.
int verifyReplay(const std::string& file);

}  // namespace skidpelt::ui
