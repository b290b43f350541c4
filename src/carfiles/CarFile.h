#pragma once
// The car file: seven 128-byte records. Records 1 to 3 hold texts (an unsigned
// 16-bit little-endian length, then that many Windows-1252 bytes), records 4 to 7
// hold signed 16-bit little-endian numbers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/PlatformFiles.h"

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

// Gathers the values into one record.
struct CarRecordSink : CarValueSink {
    CarRecord car;
    void name(std::string v) override { car.name = std::move(v); }
    void picture(std::string v) override { car.picture = std::move(v); }
    void comments(std::string v) override { car.comments = std::move(v); }
    void accel(std::int16_t v) override { car.accel = v; }
    void braking(std::int16_t v) override { car.braking = v; }
    void coasting(std::int16_t v) override { car.coasting = v; }
    void damageLimit(std::int16_t v) override { car.damageLimit = v; }
};

enum class ReadResult {
    Ok,
    CannotOpen,     // missing, a folder, unreadable
    TextTooLong,    // a length field above 126
    Truncated,      // a record lies wholly or partly beyond the end of the file
};

// Reads from bytes already in memory (at most the first kBytesRead matter).
ReadResult readCarValues(std::span<const std::uint8_t> bytes, CarValueSink& sink);

// Why a car file was refused ("too short", ...), as the game says it.
const char* describe(ReadResult result);

// Refuses texts longer than 126 bytes by throwing std::invalid_argument.
std::vector<std::uint8_t> encodeCarFile(const CarRecord& car);

// What the game takes from a car file: the values in the order they are read,
// up to the first fault, and how the reading ended. A recording keeps this
// rather than the file, so that a file the game refuses leaves nothing of its
// own in a replay but the values the game took before the fault.
struct CarTaken {
    static constexpr int kValues = 7;
    CarRecord car;   // the values read; the rest as a fresh record has them
    int values = 0;  // how many were read, in file order
    ReadResult result = ReadResult::Ok;
    bool operator==(const CarTaken&) const = default;
};
CarTaken takeCarValues(std::span<const std::uint8_t> bytes);
// A file of which readCarValues takes the same values and ends the same way.
std::vector<std::uint8_t> fileAsTaken(const CarTaken& taken);

// Windows-1252 to UTF-8, for display. Bytes the code page leaves undefined map to U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);

// The offset of the first byte at which `text` stops being well-formed UTF-8
// (overlong forms, surrogates, values above U+10FFFF, a stray or missing
// continuation byte; a character cut off by the end points at its first byte),
// or nothing when all of it is well-formed.
std::optional<std::size_t> invalidUtf8At(std::string_view text);

struct TextConversion {
    std::string bytes;  // Windows-1252
    enum class Error {
        None,
        InvalidUtf8,     // `at` is the offending byte
        NoCodePageByte,  // `at` is the first byte of a character Windows-1252 lacks
    } error = Error::None;
    std::size_t at = 0;
    bool ok() const { return error == Error::None; }
};
// UTF-8 to Windows-1252, for people typing names on the command line. Decodes
// strictly: nothing ill-formed gets through, so no overlong form smuggles a NUL.
TextConversion toWindows1252(std::string_view utf8);
// The same without the reason.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

// A picture name from a car file becomes a path, so it must stay inside the
// cars folder: relative, no root or drive, no ".." step, no NUL. Car files
// written on other systems separate folders with a backslash. The steps to
// follow, or nothing when the name is unsafe or names the folder itself.
std::optional<std::vector<std::string>> pictureSteps(std::string_view pictureName);

// Lists a folder: the platform's answer in the game, the disk's in the tools.
using ListFolder = std::function<FolderListing(const std::string& folder)>;

// The path to read a car's picture from. Each step is taken as written where
// its folder has it, else as its Windows-1252 bytes spell it in UTF-8 (a disk
// whose names are UTF-8 has "café.gif" so); car files from case-insensitive
// systems name "HATCH.GIF" for hatch.gif, so otherwise the one entry that
// matches either ignoring ASCII case is taken, and with none or several the
// step stays as written. A step that is
// a link leading out of its folder refuses the name. Nothing when the name is
// unsafe or empty.
std::optional<std::string> picturePath(const std::string& carsFolder, std::string_view pictureName,
                                       const ListFolder& list);

}  // namespace skidpelt::carfiles
