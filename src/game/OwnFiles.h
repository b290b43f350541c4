#pragma once
// Files a player gives the game for its car folder where the platform keeps
// them itself (the browser's storage): a car file the car reader takes and a
// picture the game can show are kept, anything else is refused as it is
// added, in the words the game's readers use when they meet it in the folder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skidpelt {

// A name is one step of the game's paths (PlatformFiles.h), no longer than a
// desktop's file systems hold.
inline constexpr std::size_t kMaxOwnFileName = 255;

// Why `name` cannot be a file's in the car folder, or "" when it can.
std::string ownFileNameRefusal(std::string_view name);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Why a file of `size` bytes is not kept, judged before it is read, or "": a
// car file larger than the car reader reads, or a picture larger than the
// platform decodes (`maxPictureBytes`).
std::string ownFileRefusal(std::string_view name, std::size_t size, std::size_t maxPictureBytes);
// Why the file is not kept, or "" when it is. `decoded`: its size as the
// platform decoded it as a picture, nothing when it is no picture.
std::string ownFileRefusal(std::string_view name, std::span<const std::uint8_t> bytes,
                           std::optional<PictureSize> decoded, std::size_t maxPictureBytes);

}  // namespace skidpelt
