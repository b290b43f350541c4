#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        FileError error;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"ten.bin", 100, FileError::None, 10},
        {"ten.bin", 10, FileError::None, 10},
        {"ten.bin", 9, FileError::TooLarge, 0},
        {"empty.bin", 100, FileError::None, 0},
        {"link.bin", 100, FileError::None, 10},  // a link to a regular file is that file
        {"missing.bin", 100, FileError::Missing, 0},
        {"ten.bin/below", 100, FileError::Missing, 0},
        {"folder", 100, FileError::NotRegular, 0},
        {"pipe", 100, FileError::NotRegular, 0},  // returns at once: no writer is waited for
        {"zero", 100, FileError::NotRegular, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileContents r = readRegularFile((dir / c.name).string(), c.limit);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.bytes.size(), c.bytes);
    }
    EXPECT_EQ(readRegularFile("", 100).error, FileError::Missing);
}

TEST_F(ReadRegularFileTest, ReadsTheWholeFile) {
    const FileContents r = readRegularFile((dir / "ten.bin").string(), 1 << 20);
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

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ReadRegularFileTest, AGrowingFileIsWrittenInPlaceAndNothingButARegularFileIsTaken) {
    // A copy of a device node where we may make one, the system's own otherwise.
    const fs::path device = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 ? dir / "null"
                                                                                                    : fs::path("/dev/null");
    fs::create_symlink(dir / "nowhere.skr", dir / "dangling");
    const auto entries = [this] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
    const auto entriesBefore = entries();
    const struct {
        fs::path at;
        std::string refused;  // "" when it is written
    } cases[] = {
        {dir / "new.skr", ""},
        {dir / "ten.bin", ""},
        {dir / "link.bin", "a symbolic link is not written through"},
        {dir / "dangling", "a symbolic link is not written through"},
        {dir / "pipe", "a FIFO is not a regular file"},
        {dir / "folder", "a folder is not a regular file"},
        {device, "a device is not a regular file"},
        {dir / "no" / "such" / "x.skr", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.string());
        struct stat before {};
        const bool existed = ::lstat(c.at.c_str(), &before) == 0;
        GrowingFile f;
        EXPECT_EQ(f.open(c.at.string()), c.refused);
        EXPECT_EQ(f.isOpen(), c.refused.empty());
        if (!c.refused.empty()) {
            struct stat after {};
            if (existed) {
                ASSERT_EQ(::lstat(c.at.c_str(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_mode, before.st_mode);
            }
            EXPECT_FALSE(fs::exists(dir / "nowhere.skr")) << "nothing is made where a link leads";
            continue;
        }
        EXPECT_EQ(f.write(bytesOf("HEAD"), bytesOf("end")), "");
        EXPECT_EQ(contents(c.at), "HEADend");
    }
    EXPECT_EQ(entries(), entriesBefore + 1) << "new.skr, and nothing beside it";
}

TEST_F(ReadRegularFileTest, AGrowingFileKeepsItsInodeModeAndLinksAndHoldsWhatWasLastWritten) {
    const fs::path file = dir / "game.skr", other = dir / "other-name.skr";
    std::ofstream(file) << "an older replay, longer than the new one";
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    fs::create_hard_link(file, other);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    GrowingFile f;
    ASSERT_EQ(f.open(file.string()), "");
    EXPECT_EQ(contents(file), "an older replay, longer than the new one") << "untouched until the first write";
    const struct {
        std::string settled, tail, holds;
    } steps[] = {
        {"head", "END1", "headEND1"},  // over the older one, which is cut where the new one ends
        {"head+more", "END2", "head+moreEND2"},
        {"head+more", "E", "head+moreE"},  // a shorter tail cuts the file
        {"head+more+last", "", "head+more+last"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.holds);
        ASSERT_EQ(f.write(bytesOf(s.settled), bytesOf(s.tail)), "");
        EXPECT_EQ(contents(file), s.holds);
        EXPECT_EQ(contents(other), s.holds) << "the other link sees it";
        EXPECT_EQ(f.size(), s.holds.size());
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_nlink, 2u);
}

// One recorder per file: a second open is refused while the first holds it,
// and leaves the file as it was.
TEST_F(ReadRegularFileTest, AGrowingFileIsHeldByOneAtATime) {
    const fs::path file = dir / "game.skr";
    auto first = std::make_unique<GrowingFile>();
    ASSERT_EQ(first->open(file.string()), "");
    ASSERT_EQ(first->write(bytesOf("first"), bytesOf("END")), "");
    GrowingFile second;
    EXPECT_EQ(second.open(file.string()), "another game is recording to it");
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(contents(file), "firstEND");
    first.reset();
    EXPECT_EQ(second.open(file.string()), "") << "let go with the first";
}

// A write that fails part-way puts back what it wrote over, so the file holds
// what it held before, the older file too. A file-size limit makes the writes
// fail here, short first and then not at all, in a process of its own.
TEST_F(ReadRegularFileTest, AGrowingFileThatCannotGrowHoldsWhatItHeldBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path file = dir / "game.skr";
    const std::string older(1000, 'o');
    std::ofstream(file) << older;
    const auto limited = [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            // Standard error here is a file too, with room for a line.
            const rlimit limit{1200, 1200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::string a(600, 'a'), b(500, 'b');
            const struct {
                std::string settled, tail;
                bool fits;
                std::string holds;
            } steps[] = {
                {a + a + a, "END", false, older},  // the first write, over the older file
                {a, "END", true, a + "END"},
                {a + b + b, "END", false, a + "END"},  // past the limit part-way
                {a + b, "END2", true, a + b + "END2"},
                {a + b + "c", std::string(100, 'E'), false, a + b + "END2"},  // the new tail is what passes it
            };
            GrowingFile f;
            if (!f.open(file.string()).empty()) std::_Exit(2);
            int n = 0;
            for (const auto& step : steps) {
                ++n;
                const std::string error = f.write(bytesOf(step.settled), bytesOf(step.tail));
                const std::string now = contents(file);
                if (error.empty() != step.fits || now != step.holds) {
                    std::fprintf(stderr, "step %d: \"%s\", the file holds %zu bytes\n", n, error.c_str(), now.size());
                    std::_Exit(1);
                }
            }
            std::_Exit(0);
    };
    EXPECT_EXIT(limited(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace skidpelt::files
