#include "game/DataCheck.h"

#include <vector>

#include "game/Game.h"

namespace skidpelt {
namespace {

const FolderEntry* entryNamed(const FolderListing& folder, std::string_view name) {
    for (const FolderEntry& e : folder.entries)
        if (e.name == name) return &e;
    return nullptr;
}

// Why a picture did not load, from what its folder holds.
const char* whyNot(Platform& platform, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const FolderListing folder = platform.listFolder(slash == std::string::npos ? std::string() : path.substr(0, slash));
    if (folder.error == FileError::Unreadable) return "cannot be read";
    const FolderEntry* e = entryNamed(folder, slash == std::string::npos ? path : path.substr(slash + 1));
    if (!e) return "no such file";
    if (e->kind != EntryKind::File) return "not a regular file";
    return "not a picture it can read";
}

}  // namespace

void reportMissingData(Game& g) {
    const std::string& folder = g.paths.folder;
    std::vector<std::string> lines;
    bool graphics = true;
    const FolderListing top = g.platform.listFolder(folder);
    for (std::string_view sub : kDataFolders) {
        const std::string path = folder + std::string(sub);
        const FolderEntry* e = entryNamed(top, sub.substr(1));
        if (e && e->kind == EntryKind::Folder) continue;
        lines.push_back("skidpelt: " + (e ? path + " is not a folder" : "missing data folder " + path));
        if (sub == "/graphics") graphics = false;
    }
    // A folder with none of the data at all was already named by the search for it.
    if (lines.size() == std::size(kDataFolders)) return;
    for (const std::string& line : lines) g.platform.warn(line);
    // Files inside a missing folder were said with it.
    if (!graphics) return;
    const auto cannotLoad = [&](const std::string& path) {
        g.platform.warn("skidpelt: cannot load picture " + path + ": " + whyNot(g.platform, path));
    };
    for (const std::string* blood : {&g.paths.bloodPicture1, &g.paths.bloodPicture2})
        if (!g.pictures.get(*blood)) cannotLoad(*blood);
    for (std::string_view sub : {kTitlePicture, kIconPicture}) {
        const std::string path = folder + std::string(sub);
        if (!g.platform.loadPicture(path)) cannotLoad(path);
    }
}

}  // namespace skidpelt
