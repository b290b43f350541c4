#include "disk/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace skidpelt::files {

Fd::~Fd() {
    if (fd >= 0) ::close(fd);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

namespace {

FileError fromErrno(int e) {
    return (e == ENOENT || e == ENOTDIR) ? FileError::Missing : FileError::Unreadable;
}

}  // namespace

FileContents readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileContents out;
    if (path.empty()) {
        out.error = FileError::Missing;
        return out;
    }
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        out.error = errno == ENXIO ? FileError::NotRegular : fromErrno(errno);
        return out;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        out.error = FileError::Unreadable;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = FileError::NotRegular;
        return out;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        out.error = FileError::TooLarge;
        return out;
    }
    // A regular file may still grow while we read it: read one byte past the
    // limit at most, which tells a file that grew too large.
    const std::size_t cap = maxBytes + 1;
    out.bytes.resize(std::min(cap, static_cast<std::size_t>(st.st_size) + 1));
    std::size_t got = 0;
    while (got < out.bytes.size()) {
        const ssize_t n = ::read(f.fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.bytes.clear();
            out.error = FileError::Unreadable;
            return out;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got == out.bytes.size() && got < cap) out.bytes.resize(std::min(cap, got * 2));
    }
    if (got > maxBytes) {
        out.bytes.clear();
        out.error = FileError::TooLarge;
        return out;
    }
    out.bytes.resize(got);
    return out;
}

FolderListing listFolder(const std::string& path) {
    namespace fs = std::filesystem;
    FolderListing out;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found || path.empty()) {
        out.error = FileError::Missing;
        return out;
    }
    if (ec) {
        out.error = FileError::Unreadable;
        return out;
    }
    if (st.type() != fs::file_type::directory) {
        out.error = FileError::NotFolder;
        return out;
    }
    fs::directory_iterator it(path, ec);
    if (ec) {
        out.error = FileError::Unreadable;
        return out;
    }
    fs::path inside;  // the folder resolved, links and all, once a link needs it
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        FolderEntry e;
        e.name = it->path().filename().string();
        std::error_code kindEc;
        const fs::file_type type = it->status(kindEc).type();
        e.kind = type == fs::file_type::regular     ? EntryKind::File
                 : type == fs::file_type::directory ? EntryKind::Folder
                                                    : EntryKind::Other;
        if (it->is_symlink(kindEc)) {
            if (inside.empty()) inside = fs::weakly_canonical(path, kindEc);
            const fs::path target = fs::weakly_canonical(it->path(), kindEc);
            // Compared step by step: "cars2" is not inside "cars".
            const auto f = std::mismatch(inside.begin(), inside.end(), target.begin(), target.end()).first;
            e.leadsOut = kindEc || inside.empty() || f != inside.end();
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

namespace {

std::string notRegular(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link is not written through";
    if (S_ISFIFO(mode)) return "a FIFO is not a regular file";
    if (S_ISDIR(mode)) return "a folder is not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device is not a regular file";
    return "not a regular file";
}

}  // namespace

std::string GrowingFile::open(const std::string& path) {
    fd_ = Fd();
    written_ = false;
    settled_ = size_ = 0;
    if (path.empty()) return std::strerror(ENOENT);
    // Looked at before opening, so that a device is never opened at all; the
    // open file is looked at again, as the name may have been swapped between.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    // O_NONBLOCK: a FIFO without a reader is refused at once instead of waited on.
    Fd f{::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666)};
    if (f.fd < 0) {
        if (errno == ELOOP) return notRegular(S_IFLNK);
        if (errno == ENXIO) return notRegular(S_IFIFO);
        return std::strerror(errno);
    }
    if (::fstat(f.fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
#ifdef F_OFD_SETLK
    // Held by the open file itself, so no other descriptor of ours lets go of it.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(f.fd, F_OFD_SETLK, &lock) != 0) {
        if (errno == EAGAIN || errno == EACCES) return "another game is recording to it";
        return std::strerror(errno);
    }
#endif
    size_ = static_cast<std::size_t>(st.st_size);
    fd_ = std::move(f);
    return {};
}

namespace {

// Writes all of `bytes` at `at`; errno tells why not.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t n, std::size_t at) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, bytes + done, n - done, static_cast<off_t>(at + done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

std::string GrowingFile::write(std::span<const std::uint8_t> settled, std::span<const std::uint8_t> tail) {
    if (fd_.fd < 0) return std::strerror(EBADF);
    // The first write replaces whatever the file held.
    const std::size_t from = written_ ? std::min(settled_, settled.size()) : 0;
    std::vector<std::uint8_t> fresh(settled.begin() + static_cast<std::ptrdiff_t>(from), settled.end());
    fresh.insert(fresh.end(), tail.begin(), tail.end());
    const std::size_t size = from + fresh.size();

    // What this write goes over, to put back should it fail part-way.
    std::vector<std::uint8_t> before(size_ > from ? std::min(size_ - from, fresh.size()) : 0);
    for (std::size_t got = 0; got < before.size();) {
        const ssize_t n = ::pread(fd_.fd, before.data() + got, before.size() - got, static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) {  // cut short meanwhile by someone else: there is less to put back
            before.resize(got);
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Room first, where the file system can promise it: a full disk is then
    // found before anything is written.
#ifdef FALLOC_FL_KEEP_SIZE
    if (size > size_ && ::fallocate(fd_.fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size_),
                                    static_cast<off_t>(size - size_)) != 0) {
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return std::strerror(errno);
    }
#endif
    if (!writeAll(fd_.fd, fresh.data(), fresh.size(), from)) {
        const int why = errno;
        // Over what was there, then cut back to where it ended: neither needs room.
        writeAll(fd_.fd, before.data(), before.size(), from);
        [[maybe_unused]] const int cut = ::ftruncate(fd_.fd, static_cast<off_t>(size_));
        return std::strerror(why);
    }
    if (size < size_ && ::ftruncate(fd_.fd, static_cast<off_t>(size)) != 0) return std::strerror(errno);
    written_ = true;
    size_ = size;
    settled_ = settled.size();
    return {};
}

}  // namespace skidpelt::files
