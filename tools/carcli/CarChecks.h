#pragma once
// What the game will make of a car before it is written: a picture it cannot
// find or take, a name cut off in Select Car. Warnings, not refusals, since the
// player may put the picture in place afterwards. These need a QGuiApplication
// (fonts and picture readers) and link with the game's own picture and font code.
#include <filesystem>
#include <string>
#include <vector>

#include "carfiles/CarFile.h"

namespace skidpelt::carcli {

// Room for the name in Select Car: its Label2, 2760 twips wide.
int selectCarNameRoomPixels();
// The name's width in Select Car's face on a screen that does not scale.
int selectCarNameWidthPixels(const std::string& utf8Name);

// One line for each thing the game would object to in `car` written into `carFolder`.
std::vector<std::string> carWarnings(const carfiles::CarRecord& car, const std::filesystem::path& carFolder);

}  // namespace skidpelt::carcli
