#pragma once
// The data beside the program, looked over once at start: each folder or
// start-up picture that is missing gets one line for the person who started
// the game, and the game goes on without it.
#include <string_view>

namespace skidpelt {

class Game;

inline constexpr std::string_view kDataFolders[] = {"/graphics", "/cars", "/sounds", "/music"};
inline constexpr std::string_view kTitlePicture = "/graphics/title.png";
inline constexpr std::string_view kIconPicture = "/graphics/icon.png";

// Also reads the blood pictures into the picture cache, so the first hit of a
// round finds them there.
void reportMissingData(Game& g);

}  // namespace skidpelt
