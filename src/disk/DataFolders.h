#pragma once
// Where the game's data lives: the program's folder that every data path is
// formed from, and the player's own car folder. Pure rules, so that the order
// of the candidates can be tested without touching the disk.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skidpelt::datafolders {

struct Candidates {
    std::optional<std::string> dataDirOption;  // --data-dir, taken as given
    std::string executableFolder;
    std::string installDataFolder;             // compiled in, e.g. /usr/share/skidpelt
};

struct Choice {
    std::string folder;               // the program's folder, even when it holds no data
    bool found = false;
    std::vector<std::string> tried;   // in the order looked at
};

// --data-dir wins whatever it holds; otherwise the first of the executable's
// folder, ../share/skidpelt beside it and the install folder that holds data.
// With none, the executable's folder, so the window still opens.
Choice chooseProgramFolder(const Candidates& c, const std::function<bool(const std::string&)>& holdsData);

// A folder holds the game's data when it has cars/ and graphics/ in it.
bool holdsGameData(const std::string& folder);

// "skidpelt: no data in A, B or C (each needs cars/ and graphics/)"
std::string noDataLine(const Choice& choice);

// $XDG_DATA_HOME/skidpelt/cars, else ~/.local/share/skidpelt/cars; empty when
// neither variable gives an absolute folder. Either argument may be null.
std::string userCarFolder(const char* xdgDataHome, const char* home);

}  // namespace skidpelt::datafolders
