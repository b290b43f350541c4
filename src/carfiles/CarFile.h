#pragma once
// The car file: seven 128-byte records. Records 1 to 3 hold texts (an unsigned
// 16-bit little-endian length, then that many Windows-1252 bytes), records 4 to 7
// hold signed 16-bit little-endian numbers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace skidpelt::carfiles {

inline constexpr std::size_t kRecordSize = 128;
inline constexpr std::size_t kRecordCount = 7;
inline constexpr std::size_t kMaxTextLength = 126;
// Nothing beyond record 7's two bytes is read, so larger files cost no more.
inline constexpr std::size_t kBytesRead = 6 * kRecordSize + 2;

// The seven values as they are stored: texts are raw Windows-1252 bytes.
struct CarRecord {
    std::string name;
    std::string picture;
    std::string comments;
    std::int16_t accel = 0;
    std::int16_t braking = 0;
    std::int16_t coasting = 0;
    std::int16_t damageLimit = 0;
    bool operator==(const CarRecord&) const = default;
};

// Receives each value the moment it is read, so a failure part-way leaves the
// values read before it delivered and the rest untouched.
struct CarValueSink {
    virtual ~CarValueSink() = default;
    virtual void name(std::string v) = 0;
    virtual void picture(std::string v) = 0;
    virtual void comments(std::string v) = 0;
    virtual void accel(std::int16_t v) = 0;
    virtual void braking(std::int16_t v) = 0;
    virtual void coasting(std::int16_t v) = 0;
    virtual void damageLimit(std::int16_t v) = 0;
};

enum class ReadResult {
    Ok,
    CannotOpen,     // missing, a folder, unreadable
    TextTooLong,    // a length field above 126
    Truncated,      // a record lies wholly or partly beyond the end of the file
};

// Reads from bytes already in memory (at most the first kBytesRead matter).
ReadResult readCarValues(std::span<const std::uint8_t> bytes, CarValueSink& sink);
// Opens, reads and closes the file within the call.
ReadResult readCarFile(const std::filesystem::path& file, CarValueSink& sink);
// Convenience for tools and tests: the whole record, or nothing on any failure.
std::optional<CarRecord> readCarRecord(const std::filesystem::path& file);

// Writing refuses texts longer than 126 bytes by throwing std::invalid_argument.
std::vector<std::uint8_t> encodeCarFile(const CarRecord& car);
// Returns false when the file could not be written.
bool writeCarFile(const std::filesystem::path& file, const CarRecord& car);

// Windows-1252 to UTF-8, for display. Bytes the code page leaves undefined map to U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252, for people typing names on the command line. Returns
// nothing when a character has no Windows-1252 byte.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

// A picture name from a car file becomes a path, so it must stay inside the cars
// folder: relative, no root or drive, no ".." step, no backslash tricks, and once
// resolved (symbolic links included) still inside the folder. A name that does
// not exist as written takes the one file it matches ignoring ASCII case. Returns
// the path to open, or nothing when the name is unsafe or empty.
std::optional<std::filesystem::path> safePicturePath(const std::filesystem::path& carsFolder,
                                                      std::string_view pictureName);

}  // namespace skidpelt::carfiles
