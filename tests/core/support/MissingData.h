#pragma once
// The data folder with one thing taken away at a time, and the one line the
// game must give for it. Shared by the core's and the window's tests.
#include <string>
#include <vector>

namespace skidpelt::test {

struct MissingData {
    const char* what;
    const char* removed;  // below the data folder; nullptr takes nothing away
    const char* line;     // after the data folder's path
};

inline const MissingData kMissingData[] = {
    {"nothing", nullptr, nullptr},
    {"graphics folder", "graphics", "skidpelt: missing data folder @/graphics"},
    {"cars folder", "cars", "skidpelt: missing data folder @/cars"},
    {"sounds folder", "sounds", "skidpelt: missing data folder @/sounds"},
    {"music folder", "music", "skidpelt: missing data folder @/music"},
    {"first blood picture", "graphics/animals/rabblood.gif",
     "skidpelt: cannot load picture @/graphics/animals/rabblood.gif: no such file"},
    {"second blood picture", "graphics/animals/rabblood2.gif",
     "skidpelt: cannot load picture @/graphics/animals/rabblood2.gif: no such file"},
    {"title picture", "graphics/title.png", "skidpelt: cannot load picture @/graphics/title.png: no such file"},
    {"icon", "graphics/icon.png", "skidpelt: cannot load picture @/graphics/icon.png: no such file"},
};

inline std::string expectedLine(const MissingData& m, const std::string& folder) {
    std::string s = m.line;
    return s.replace(s.find('@'), 1, folder);
}

// How often `line` stands alone on a line of `text`.
inline int linesEqualTo(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

}  // namespace skidpelt::test
