// Car files and their pictures on the disk, as the car tool and the asset
// generator meet them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "disk/CarFiles.h"
#include "support/HangGuard.h"
#include "support/PictureNames.h"
#include "TempFolder.h"

namespace skidpelt::test {
namespace fs = std::filesystem;
using carfiles::CarRecord;

TEST(CarFileOnDisk, ReadsBackWhatWasWritten) {
    TempFolder dir;
    const CarRecord car{"Caf\xe9 Racer", "racer.gif", "Line one\r\nLine two \x80", -32768, 32767, 0, -1};
    ASSERT_TRUE(carfiles::writeCarFile(dir.path / "r.cfo", car));
    EXPECT_EQ(fs::file_size(dir.path / "r.cfo"), 7u * 128u);
    EXPECT_EQ(carfiles::readCarRecord(dir.path / "r.cfo"), car);
}

// Whatever sits under a car file's name, reading and writing return at once and
// only a regular file is read or replaced.
TEST(CarFileOnDisk, OnlyRegularFilesAreReadOrWritten) {
    TempFolder dir;
    const fs::path d = dir.path;
    const CarRecord car{"Van", "van.gif", "", 1, 2, 3, 4};
    ASSERT_TRUE(carfiles::writeCarFile(d / "old.cfo", {"Old", "old.gif", "", 9, 9, 9, 9}));
    ASSERT_EQ(::mkfifo((d / "pipe.cfo").c_str(), 0600), 0);
    fs::create_directory(d / "folder.cfo");
    fs::create_symlink("/dev/null", d / "null.cfo");
    fs::create_symlink(d / "old.cfo", d / "link.cfo");
    using W = carfiles::WriteOutcome::Error;
    struct Case {
        const char* name;
        bool readable;  // before the write
        W write;
    };
    const Case cases[] = {
        {"new.cfo", false, W::None},
        {"old.cfo", true, W::None},
        {"link.cfo", true, W::None},  // the file it leads to is replaced
        {"pipe.cfo", false, W::NotRegular},
        {"folder.cfo", false, W::NotRegular},
        {"null.cfo", false, W::NotRegular},
        {"no/such/folder.cfo", false, W::CannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = d / c.name;
        {
            FifoWatchdog dog(d / "pipe.cfo");
            EXPECT_EQ(carfiles::readCarRecord(p).has_value(), c.readable);
            ASSERT_FALSE(dog.released()) << "reading blocked";
        }
        {
            FifoWatchdog dog(d / "pipe.cfo");
            EXPECT_EQ(carfiles::writeCarFile(p, car).error, c.write);
            ASSERT_FALSE(dog.released()) << "writing blocked";
        }
        if (c.write == W::None) {
            EXPECT_EQ(carfiles::readCarRecord(p), car);
        }
    }
    EXPECT_EQ(fs::status(d / "pipe.cfo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::file_size(d / "old.cfo"), 7u * 128u) << "a longer file is cut to the new car";

    // A FIFO that has a reader opens for writing; it is refused all the same.
    const int reader = ::open((d / "pipe.cfo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(carfiles::writeCarFile(d / "pipe.cfo", car).error, W::NotRegular);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into it";
    ::close(reader);
}

// The disk's answers for the names a car file gives its picture, the same as
// the game's: links are followed only while they stay inside the folder, cases
// and spellings are matched.
TEST(CarFileOnDisk, PictureNamesAreFollowedOnlyInsideTheFolder) {
    for (const PictureNameCase& c : kPictureNameCases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const fs::path cars = dir.path / "cars";
        for (const char* p : c.present) {
            fs::create_directories((cars / p).parent_path());
            std::ofstream(cars / p) << "GIF";
        }
        std::ofstream(dir.path / "x.gif") << "GIF";
        fs::create_directory_symlink(dir.path, cars / "out");
        fs::create_symlink(dir.path / "x.gif", cars / "secret.gif");
        fs::create_symlink(cars / c.present.front(), cars / "same.gif");
        fs::create_directories(cars / "sub");
        fs::create_directory_symlink(cars / "sub", cars / "inner");
        const auto got = carfiles::picturePathOnDisk(cars, c.name);
        if (!c.opened) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, (cars / c.opened).string());
    }
}

}  // namespace skidpelt::test
