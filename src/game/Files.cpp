/*
 * Reads a whole file into memory under a byte limit and sorts each failure into a ReadError that
 * describe turns into words. The checks run from cheap to costly: open, type, stated size, then
 * the read itself, which counts the bytes again. A failed read leaves the result's bytes empty, so
 * data is returned only together with ReadError::None.
 */
#include "game/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skidpelt::files {

namespace {

// Owns the descriptor, so each early return below closes it; -1 from a failed open is left alone.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

ReadError fromErrno(int e) {
    return (e == ENOENT || e == ENOTDIR) ? ReadError::Missing : ReadError::Unreadable;
}

}  // namespace

ReadOutcome readRegularFile(const std::string& path, std::size_t maxBytes) {
    ReadOutcome out;
    if (path.empty()) {
        out.error = ReadError::Missing;
        return out;
    }
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        // Opening a socket file fails with ENXIO, which says what the path is rather than that
        // access failed.
        out.error = errno == ENXIO ? ReadError::NotRegular : fromErrno(errno);
        return out;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        out.error = ReadError::Unreadable;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = ReadError::NotRegular;
        return out;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        out.error = ReadError::TooLarge;
        return out;
    }
    // A regular file may still grow while we read it: read one byte past the
    // limit at most, which tells a file that grew too large.
    const std::size_t cap = maxBytes + 1;
    // The spare byte lets a file of unchanged size end on a read of 0 without regrowing. With size
    // 10 and limit 100 the buffer is 11 bytes; if the file grows and fills it, it doubles to 22,
    // and never passes 101.
    out.bytes.resize(std::min(cap, static_cast<std::size_t>(st.st_size) + 1));
    std::size_t got = 0;
    while (got < out.bytes.size()) {
        const ssize_t n = ::read(f.fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.bytes.clear();
            out.error = ReadError::Unreadable;
            return out;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got == out.bytes.size() && got < cap) out.bytes.resize(std::min(cap, got * 2));
    }
    if (got > maxBytes) {
        out.bytes.clear();
        out.error = ReadError::TooLarge;
        return out;
    }
    out.bytes.resize(got);
    return out;
}

const char* describe(ReadError error) {
    switch (error) {
        case ReadError::None: return "read";
        case ReadError::Missing: return "no such file";
        case ReadError::NotRegular: return "not a regular file";
        case ReadError::TooLarge: return "too large";
        case ReadError::Unreadable: return "cannot be read";
    }
    return "cannot be read";
}

}  // namespace skidpelt::files
