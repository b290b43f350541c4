#include "disk/DataFolders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace skidpelt::datafolders {

namespace fs = std::filesystem;

namespace {

std::string normal(const std::string& p) {
    if (p.empty()) return p;
    std::string s = fs::path(p).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

Choice chooseProgramFolder(const Candidates& c, const std::function<bool(const std::string&)>& holdsData) {
    Choice out;
    if (c.dataDirOption) {
        // The player named it: no second guess, so a wrong name is told, not hidden.
        out.folder = normal(*c.dataDirOption);
        out.tried.push_back(out.folder);
        out.found = holdsData(out.folder);
        return out;
    }
    const std::string exe = normal(c.executableFolder);
    const std::string candidates[] = {
        exe,
        exe.empty() ? std::string() : normal(exe + "/../share/skidpelt"),
        normal(c.installDataFolder),
    };
    for (const std::string& folder : candidates) {
        if (folder.empty() || std::find(out.tried.begin(), out.tried.end(), folder) != out.tried.end()) continue;
        out.tried.push_back(folder);
        if (holdsData(folder)) {
            out.folder = folder;
            out.found = true;
            return out;
        }
    }
    out.folder = exe;
    return out;
}

bool holdsGameData(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(folder + "/cars", ec) && fs::is_directory(folder + "/graphics", ec);
}

std::string noDataLine(const Choice& choice) {
    std::string line = "skidpelt: no data in ";
    for (std::size_t i = 0; i < choice.tried.size(); ++i) {
        if (i > 0) line += i + 1 == choice.tried.size() ? " or " : ", ";
        line += choice.tried[i];
    }
    return line + " (each needs cars/ and graphics/)";
}

std::string userCarFolder(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return normal(std::string(xdgDataHome) + "/skidpelt/cars");
    if (home && home[0] == '/') return normal(std::string(home) + "/.local/share/skidpelt/cars");
    return {};
}

}  // namespace skidpelt::datafolders
