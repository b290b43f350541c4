#pragma once
// What skidpelt-car makes of its command line's texts and paths. No Qt here, so
// that the fuzz targets take it as it is.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "disk/CarFiles.h"

namespace skidpelt::carcli {

// The first argument that is not well-formed UTF-8, as one line: Qt would
// quietly turn its bad bytes into U+FFFD, so they must be caught before it.
// `takesValue` tells the options that take the argument after them as their value.
std::optional<std::string> invalidArgument(std::span<const std::string_view> args,
                                           bool (*takesValue)(std::string_view option));

// The option texts of `make`, as the command line gave them (UTF-8).
struct MakeOptions {
    std::string name, picture, comments, accel, braking, coasting, damage;
};

// The car, or one line saying which option is wrong and why. The picture must
// name a file inside `carsFolder`, the folder the car file goes into.
std::variant<carfiles::CarRecord, std::string> carFromOptions(const MakeOptions& o,
                                                               const std::filesystem::path& carsFolder);

// The player's own car folder: $XDG_DATA_HOME/skidpelt/cars, or
// ~/.local/share/skidpelt/cars when it is unset, empty or relative. Nothing
// when neither that nor HOME gives an absolute folder.
std::optional<std::filesystem::path> userCarFolder(const char* xdgDataHome, const char* home);

// `make OUT`: a bare file name (no '/') goes into the user's car folder,
// anything else is used as given.
bool isBareName(std::string_view out);
// Where `make OUT` writes, or nothing when OUT names no file: empty, or a bare
// "." or ".." that would be the folder itself or climb out of it, or a bare
// name with no car folder of the player's own to put it in.
std::optional<std::filesystem::path> outputPath(std::string_view out,
                                                const std::optional<std::filesystem::path>& userFolder);

}  // namespace skidpelt::carcli
