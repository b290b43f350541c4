#include "disk/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace skidpelt::files {

Fd::~Fd() {
    if (fd >= 0) ::close(fd);
}

namespace {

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

std::string replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    namespace fs = std::filesystem;
    const std::string temp = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return std::strerror(errno);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            const std::string why = errno ? std::strerror(errno) : "the write failed";
            std::error_code ignored;
            fs::remove(temp, ignored);
            return why;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return ec.message();
    }
    return {};
}

}  // namespace skidpelt::files
