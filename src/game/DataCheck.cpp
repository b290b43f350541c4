/*
 * Checks the data in two stages: folder warnings are gathered first and printed only when at least
 * one data folder is there, then four pictures are tried by loading them. The second stage runs
 * only if the graphics folder passed the first. The disk is asked for a reason only after a load
 * has failed.
 */
#include "game/DataCheck.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "game/Game.h"

namespace skidpelt {
namespace {

namespace fs = std::filesystem;

// The not_found test comes before the ec test because a missing file can set ec too, and would
// then be called unreadable. A regular file is left with the last answer, since the caller has
// already failed to load it.
const char* whyNot(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return "no such file";
    if (ec) return "cannot be read";
    if (st.type() != fs::file_type::regular) return "not a regular file";
    return "not a picture it can read";
}

}  // namespace

void reportMissingData(Game& g) {
    const std::string& folder = g.paths.folder;
    std::vector<std::string> lines;
    bool graphics = true;
    for (std::string_view sub : kDataFolders) {
        const std::string path = folder + std::string(sub);
        if (g.platform.isFolder(path)) continue;
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as existing and is
        // reported as not a folder.
        const bool exists = fs::exists(fs::symlink_status(path, ec));
        lines.push_back("skidpelt: " + (exists ? path + " is not a folder" : "missing data folder " + path));
        if (sub == "/graphics") graphics = false;
    }
    // A folder with none of the data at all was already named by the search for it.
    if (lines.size() == std::size(kDataFolders)) return;
    for (const std::string& line : lines) g.platform.warn(line);
    // Files inside a missing folder were said with it.
    if (!graphics) return;
    const auto cannotLoad = [&](const std::string& path) {
        g.platform.warn("skidpelt: cannot load picture " + path + ": " + whyNot(path));
    };
    for (const std::string* blood : {&g.paths.bloodPicture1, &g.paths.bloodPicture2})
        if (!g.pictures.get(*blood)) cannotLoad(*blood);
    for (std::string_view sub : {kTitlePicture, kIconPicture}) {
        const std::string path = folder + std::string(sub);
        if (!g.platform.loadPicture(path)) cannotLoad(path);
    }
}

}  // namespace skidpelt
