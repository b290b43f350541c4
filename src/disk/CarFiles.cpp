#include "disk/CarFiles.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "disk/Files.h"

namespace skidpelt::carfiles {

using files::Fd;

ReadResult readCarFile(const std::filesystem::path& file, CarValueSink& sink) {
    // Checked on the open file, not the name: a car swapped for a FIFO between
    // the listing and the read must not block, and a device must not be read.
    Fd f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) return ReadResult::CannotOpen;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::CannotOpen;
    std::array<std::uint8_t, kBytesRead> buffer{};
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(f.fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadResult::CannotOpen;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return readCarValues(std::span<const std::uint8_t>(buffer.data(), got), sink);
}

std::optional<CarRecord> readCarRecord(const std::filesystem::path& file) {
    CarRecordSink collect;
    if (readCarFile(file, collect) != ReadResult::Ok) return std::nullopt;
    return collect.car;
}

WriteOutcome writeCarFile(const std::filesystem::path& file, const CarRecord& car) {
    using E = WriteOutcome::Error;
    const auto bytes = encodeCarFile(car);
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) instead of waiting
    // for one. No O_TRUNC: nothing is cut before fstat has seen a regular file.
    Fd f{::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644)};
    if (f.fd < 0) return {(errno == ENXIO || errno == EISDIR) ? E::NotRegular : E::CannotWrite};
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {E::CannotWrite};
    if (!S_ISREG(st.st_mode)) return {E::NotRegular};
    if (::ftruncate(f.fd, 0) != 0) return {E::CannotWrite};
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {E::CannotWrite};
        done += static_cast<std::size_t>(n);
    }
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) return {E::CannotWrite};
    return {};
}

std::optional<std::string> picturePathOnDisk(const std::filesystem::path& carsFolder, std::string_view pictureName) {
    return picturePath(carsFolder.string(), pictureName, files::listFolder);
}

}  // namespace skidpelt::carfiles
