#pragma once
// Reading and checking a replay file without any window or sound: for
// `skidpelt --replay FILE --verify` and the web edition's node program,
// which must print the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "replay/Replayer.h"

namespace skidpelt::frontend {

// "skidpelt: FILE: WHY" on standard error; returns the exit status 2.
int refuse(const std::string& file, const std::string& why);

// The replay in FILE, read, checked whole and played through headless, so that
// one that would go otherwise than recorded is found before any window opens:
// the bytes and how the replay came out, or nothing after one line on standard
// error, whose reason goes to `why` as well where one is given.
struct VerifiedReplay {
    std::vector<std::uint8_t> bytes;
    replay::Outcome outcome;
};
std::optional<VerifiedReplay> readReplay(const std::string& file, std::string* why = nullptr);

// `skidpelt --replay FILE --verify`: no window, no sound; the end on standard
// output and 0, or one line on standard error and 2.
int verifyReplay(const std::string& file);

}  // namespace skidpelt::frontend
