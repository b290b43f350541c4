#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "disk/DataFolders.h"

namespace skidpelt::datafolders {
namespace {

TEST(DataFolders, TheProgramsFolderIsTheFirstCandidateHoldingData) {
    const std::string exe = "/opt/skidpelt/bin", share = "/opt/skidpelt/share/skidpelt", install = "/usr/share/skidpelt";
    struct Case {
        const char* what;
        std::optional<std::string> option;
        std::set<std::string> withData;
        std::string folder;
        bool found;
        std::vector<std::string> tried;
    };
    const Case cases[] = {
        {"beside the executable", {}, {exe, share, install}, exe, true, {exe}},
        {"../share/skidpelt", {}, {share, install}, share, true, {exe, share}},
        {"the install folder", {}, {install}, install, true, {exe, share, install}},
        {"none: the executable's folder, every one named", {}, {}, exe, false, {exe, share, install}},
        {"--data-dir wins", std::string("/data/"), {"/data", exe}, "/data", true, {"/data"}},
        {"--data-dir without data is not second-guessed", std::string("/empty"), {exe}, "/empty", false, {"/empty"}},
        {"a relative --data-dir is kept relative", std::string("mine/./data"), {"mine/data"}, "mine/data", true,
         {"mine/data"}},
    };
    for (const auto& c : cases) {
        const Choice got = chooseProgramFolder({c.option, exe, install},
                                               [&](const std::string& f) { return c.withData.count(f) > 0; });
        EXPECT_EQ(got.folder, c.folder) << c.what;
        EXPECT_EQ(got.found, c.found) << c.what;
        EXPECT_EQ(got.tried, c.tried) << c.what;
    }

    // Installed as /usr/games/skidpelt, ../share/skidpelt and the install folder are one.
    const Choice games = chooseProgramFolder({{}, "/usr/games", install}, [](const std::string&) { return false; });
    EXPECT_EQ(games.tried, (std::vector<std::string>{"/usr/games", install}));
    EXPECT_EQ(noDataLine(games), "skidpelt: no data in /usr/games or /usr/share/skidpelt (each needs cars/ and graphics/)");
}

TEST(DataFolders, DataMeansACarsAndAGraphicsFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("skidpelt-data-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "both" / "cars");
    fs::create_directories(root / "both" / "graphics");
    fs::create_directories(root / "carsonly" / "cars");
    fs::create_directories(root / "file" / "graphics");
    std::ofstream(root / "file" / "cars") << "not a folder";
    EXPECT_TRUE(holdsGameData((root / "both").string()));
    EXPECT_FALSE(holdsGameData((root / "carsonly").string()));
    EXPECT_FALSE(holdsGameData((root / "file").string()));
    EXPECT_FALSE(holdsGameData((root / "missing").string()));
    fs::remove_all(root);
}

TEST(DataFolders, ThePlayersCarFolder) {
    struct Case { const char* xdg; const char* home; const char* folder; };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/skidpelt/cars"},
        {"/x/data/", "/home/p", "/x/data/skidpelt/cars"},
        {nullptr, "/home/p", "/home/p/.local/share/skidpelt/cars"},
        {"", "/home/p", "/home/p/.local/share/skidpelt/cars"},
        {"relative/data", "/home/p", "/home/p/.local/share/skidpelt/cars"},  // not absolute: ignored
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userCarFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

}  // namespace
}  // namespace skidpelt::datafolders
