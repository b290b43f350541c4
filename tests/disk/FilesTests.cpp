#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "disk/Files.h"

namespace skidpelt::files {
namespace {

namespace fs = std::filesystem;

class ReadRegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skidpelt-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        std::ofstream(dir / "ten.bin", std::ios::binary) << "0123456789";
        std::ofstream(dir / "empty.bin", std::ios::binary);
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", dir / "zero");
        fs::create_symlink(dir / "ten.bin", dir / "link.bin");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ReadRegularFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    struct Case {
        const char* name;
        std::size_t limit;
        ReadError error;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"ten.bin", 100, ReadError::None, 10},
        {"ten.bin", 10, ReadError::None, 10},
        {"ten.bin", 9, ReadError::TooLarge, 0},
        {"empty.bin", 100, ReadError::None, 0},
        {"link.bin", 100, ReadError::None, 10},  // a link to a regular file is that file
        {"missing.bin", 100, ReadError::Missing, 0},
        {"ten.bin/below", 100, ReadError::Missing, 0},
        {"folder", 100, ReadError::NotRegular, 0},
        {"pipe", 100, ReadError::NotRegular, 0},  // returns at once: no writer is waited for
        {"zero", 100, ReadError::NotRegular, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome r = readRegularFile((dir / c.name).string(), c.limit);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.bytes.size(), c.bytes);
    }
    EXPECT_EQ(readRegularFile("", 100).error, ReadError::Missing);
}

TEST_F(ReadRegularFileTest, ReadsTheWholeFile) {
    const ReadOutcome r = readRegularFile((dir / "ten.bin").string(), 1 << 20);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "0123456789");
}

TEST_F(ReadRegularFileTest, FoldersAreListedWithWhatEachEntryIs) {
    fs::create_directories(dir / "inner");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_directory_symlink(dir / "folder", dir / "folderlink");
    fs::create_directory_symlink(dir.parent_path(), dir / "up");
    fs::create_symlink(dir / "inner" / ".." / "ten.bin", dir / "roundabout");
    const FolderListing l = listFolder(dir.string());
    ASSERT_TRUE(l.ok());
    std::map<std::string, FolderEntry> got;
    for (const FolderEntry& e : l.entries) got[e.name] = e;
    const std::map<std::string, FolderEntry> want = {
        {"ten.bin", {"ten.bin", EntryKind::File, false}},
        {"empty.bin", {"empty.bin", EntryKind::File, false}},
        {"folder", {"folder", EntryKind::Folder, false}},
        {"inner", {"inner", EntryKind::Folder, false}},
        {"pipe", {"pipe", EntryKind::Other, false}},
        {"zero", {"zero", EntryKind::Other, true}},  // /dev/zero
        {"link.bin", {"link.bin", EntryKind::File, false}},
        {"dangling", {"dangling", EntryKind::Other, false}},
        {"folderlink", {"folderlink", EntryKind::Folder, false}},
        {"up", {"up", EntryKind::Folder, true}},
        {"roundabout", {"roundabout", EntryKind::File, false}},
    };
    EXPECT_EQ(got, want);

    EXPECT_EQ(listFolder((dir / "missing").string()).error, FileError::Missing);
    EXPECT_EQ(listFolder((dir / "ten.bin" / "below").string()).error, FileError::Missing);
    EXPECT_EQ(listFolder((dir / "ten.bin").string()).error, FileError::NotFolder);
    EXPECT_EQ(listFolder((dir / "pipe").string()).error, FileError::NotFolder);  // returns at once
    EXPECT_EQ(listFolder("").error, FileError::Missing);
    EXPECT_TRUE(listFolder((dir / "folder").string()).entries.empty());
}

TEST_F(ReadRegularFileTest, AReplacedFileIsWrittenWholeOrNotAtAll) {
    const std::string path = (dir / "game.skr").string();
    const std::vector<std::uint8_t> bytes{1, 2, 3, 0, 255};
    std::ofstream(path) << "an older replay, longer than the new one";
    EXPECT_EQ(replaceFile(path, bytes), "");
    EXPECT_EQ(readRegularFile(path, 100).bytes, bytes);
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(dir)) leftovers += e.path().filename().string().find(".part") != std::string::npos;
    EXPECT_EQ(leftovers, 0);
    EXPECT_NE(replaceFile((dir / "no" / "such" / "x.skr").string(), bytes), "");
    EXPECT_NE(replaceFile((dir / "folder").string(), bytes), "") << "a folder is not replaced by a file";
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

}  // namespace
}  // namespace skidpelt::files
