#pragma once
// Reading the game's data files without trusting their names: a FIFO, a device
// or a folder where a picture or a sound should be must never block or flood us.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skidpelt::files {

enum class ReadError {
    None,
    Missing,      // no such file, or a path step that is not a folder
    NotRegular,   // a FIFO, socket, device or folder
    TooLarge,     // larger than the caller's limit
    Unreadable,   // permissions, I/O errors
};

struct ReadOutcome {
    std::vector<std::uint8_t> bytes;
    ReadError error = ReadError::None;
    bool ok() const { return error == ReadError::None; }
};

// Opens without blocking and checks, on the open file itself, that it is a
// regular file no larger than maxBytes; only then reads it whole. A name
// check before opening could be raced by a swap, so none is made.
ReadOutcome readRegularFile(const std::string& path, std::size_t maxBytes);

// "no such file", "not a regular file", ... for one line on standard error.
const char* describe(ReadError error);

}  // namespace skidpelt::files
