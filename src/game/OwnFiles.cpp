#include "game/OwnFiles.h"

#include "carfiles/CarFile.h"
#include "files/PlatformFiles.h"
#include "game/Dialogs.h"

namespace skidpelt {

namespace {

// A long name shown by its start, cut where a character begins.
std::string quoted(std::string_view name) {
    constexpr std::size_t kShown = 40;
    std::size_t end = name.size();
    if (end > kMaxOwnFileName) {
        end = kShown;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    }
    std::string q = "\"";
    for (const char c : name.substr(0, end)) q += c == '\0' ? std::string("\\0") : std::string(1, c);
    return q + (end < name.size() ? "...\"" : "\"");
}

std::string invalidCar(std::string_view name, std::string_view why) {
    return "invalid car file " + std::string(name) + ": " + std::string(why);
}

std::string invalidPicture(std::string_view name, std::string_view why) {
    return "invalid picture " + std::string(name) + ": " + std::string(why);
}

// Reads the values and forgets them.
struct NoSink : carfiles::CarValueSink {
    void name(std::string) override {}
    void picture(std::string) override {}
    void comments(std::string) override {}
    void accel(std::int16_t) override {}
    void braking(std::int16_t) override {}
    void coasting(std::int16_t) override {}
    void damageLimit(std::int16_t) override {}
};

}  // namespace

std::string ownFileNameRefusal(std::string_view name) {
    const bool step = !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
                      name.find('\0') == std::string_view::npos;
    if (step && name.size() <= kMaxOwnFileName) return "";
    return quoted(name) + " cannot name a file in the car folder";
}

std::string ownFileRefusal(std::string_view name, std::size_t size, std::size_t maxPictureBytes) {
    if (std::string why = ownFileNameRefusal(name); !why.empty()) return why;
    if (isCarFileName(name)) return size > kMaxCarFileBytes ? invalidCar(name, describe(FileError::TooLarge)) : "";
    return size > maxPictureBytes ? invalidPicture(name, describe(FileError::TooLarge)) : "";
}

std::string ownFileRefusal(std::string_view name, std::span<const std::uint8_t> bytes,
                           std::optional<PictureSize> decoded, std::size_t maxPictureBytes) {
    if (std::string why = ownFileRefusal(name, bytes.size(), maxPictureBytes); !why.empty()) return why;
    if (isCarFileName(name)) {
        NoSink values;
        const carfiles::ReadResult read = carfiles::readCarValues(bytes, values);
        return read == carfiles::ReadResult::Ok ? "" : invalidCar(name, carfiles::describe(read));
    }
    if (!decoded || decoded->width <= 0 || decoded->height <= 0)
        return std::string(name) + " is neither a car file (.cfo) nor a picture the game can show";
    const std::string tooLarge = carPictureRefusal(decoded->width, decoded->height);
    return tooLarge.empty() ? "" : invalidPicture(name, tooLarge);
}

}  // namespace skidpelt
