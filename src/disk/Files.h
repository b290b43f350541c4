#pragma once
// The disk, for the desktop platform and the tools; the game's core never
// comes here. Names are not trusted: a FIFO, a device or a folder where a
// picture or a sound should be must never block or flood us.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "files/PlatformFiles.h"

namespace skidpelt::files {

// A file descriptor, closed when it goes.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
};

using skidpelt::describe;

// Opens without blocking and checks, on the open file itself, that it is a
// regular file no larger than maxBytes; only then reads it whole. A name
// check before opening could be raced by a swap, so none is made.
FileContents readRegularFile(const std::string& path, std::size_t maxBytes);

// A folder's entries, "." and ".." left out; a link is listed as what it leads
// to, and marked when that lies outside the folder. Nothing is opened but the
// folder itself.
FolderListing listFolder(const std::string& path);

// A file written in place while it grows, for a recording that must survive
// the program: what is settled is only ever appended, and the tail behind it
// is written over each time. The file keeps its inode, mode and links, and is
// held by one program at a time.
class GrowingFile {
public:
    // Opens the regular file at `path`, or creates it empty, and locks it for
    // as long as this lives; what it holds stays as it is until the first
    // write. Anything else there (a symbolic link, a FIFO, a device, a folder),
    // or a file another program holds, is refused and left as it was. "" on
    // success, otherwise why not (without the file name).
    std::string open(const std::string& path);
    bool isOpen() const { return fd_.fd >= 0; }
    // Bytes written by us; nothing before the first write.
    std::size_t size() const { return written_ ? size_ : 0; }

    // Makes the file hold `settled` and then `tail`. What is settled never
    // changes again and only grows from one call to the next, so only what is
    // new of it is written, with the tail; a file left longer is cut short
    // after. A write that fails, for want of room or otherwise, puts back what
    // it wrote over, so the file holds what it held before. "" on success,
    // otherwise why not.
    std::string write(std::span<const std::uint8_t> settled, std::span<const std::uint8_t> tail = {});

private:
    Fd fd_;
    bool written_ = false;
    std::size_t settled_ = 0;  // on disk and for good
    std::size_t size_ = 0;     // of the file: ours once written, what was there before
};

}  // namespace skidpelt::files
