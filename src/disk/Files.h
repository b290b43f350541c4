#pragma once
// The disk, for the desktop platform and the tools; the game's core never
// comes here. Names are not trusted: a FIFO, a device or a folder where a
// picture or a sound should be must never block or flood us.
#include <cstddef>
#include <span>
#include <string>

#include "game/PlatformFiles.h"

namespace skidpelt::files {

// A file descriptor, closed when it goes.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
};

using ReadError = FileError;
using ReadOutcome = FileContents;
using skidpelt::describe;

// Opens without blocking and checks, on the open file itself, that it is a
// regular file no larger than maxBytes; only then reads it whole. A name
// check before opening could be raced by a swap, so none is made.
ReadOutcome readRegularFile(const std::string& path, std::size_t maxBytes);

// A folder's entries, "." and ".." left out; a link is listed as what it leads
// to, and marked when that lies outside the folder. Nothing is opened but the
// folder itself.
FolderListing listFolder(const std::string& path);

// Writes beside the target and renames, so an interrupted write leaves no half
// file. "" on success, otherwise why not (without the file name).
std::string replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace skidpelt::files
