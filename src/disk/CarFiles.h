#pragma once
// Car files on the disk, for the car tool, the asset generator and tests. The
// game reads its cars through its platform instead.
#include <filesystem>
#include <optional>

#include "carfiles/CarFile.h"

namespace skidpelt::carfiles {

// Opens, reads and closes the file within the call; only a regular file is read.
ReadResult readCarFile(const std::filesystem::path& file, CarValueSink& sink);
// The whole record, or nothing on any failure.
std::optional<CarRecord> readCarRecord(const std::filesystem::path& file);

struct WriteOutcome {
    enum class Error {
        None,
        NotRegular,   // the name is taken by a folder, FIFO, device or socket
        CannotWrite,  // permissions, a missing folder, a full disk
    } error = Error::None;
    explicit operator bool() const { return error == Error::None; }
};
// Creates the file or replaces a regular file's contents. Anything else already
// under that name is left alone, and a FIFO never blocks the call. Texts longer
// than 126 bytes throw std::invalid_argument.
WriteOutcome writeCarFile(const std::filesystem::path& file, const CarRecord& car);

// picturePath over this disk.
std::optional<std::string> picturePathOnDisk(const std::filesystem::path& carsFolder, std::string_view pictureName);

}  // namespace skidpelt::carfiles
