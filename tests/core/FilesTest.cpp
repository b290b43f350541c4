/*
 * Checks on real paths in a temporary folder that readRegularFile returns the bytes of a regular
 * file within the limit, and otherwise an error and no bytes. SetUp makes the folder before each
 * test and TearDown deletes it afterwards, so the tests share no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "game/Files.h"

namespace skidpelt::files {
namespace {

namespace fs = std::filesystem;

class ReadRegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skidpelt-files-" + std::to_string(::getpid()));
        // mkfifo and create_symlink fail on names that exist, so leftovers of an earlier run with
        // the same process id have to go first.
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        std::ofstream(dir / "ten.bin", std::ios::binary) << "0123456789";
        std::ofstream(dir / "empty.bin", std::ios::binary);
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        // Reading /dev/zero never comes to an end, so this link has to be refused by its kind, not
        // by its size.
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
    // The limit is inclusive: 10 bytes pass at 10, and at 9 the result is empty, not the first 9
    // bytes. A path below a file counts as missing.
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

}  // namespace
}  // namespace skidpelt::files
