/*
 * Checks how car files are encoded, read, written and picked, from raw bytes up to the effect on a
 * game. A file is seven records of 128 bytes, three texts and then four numbers, and the reader
 * hands the values on one by one, so a bad record leaves the values before it already replaced.
 * Tests of the dialog write files into a temporary folder, build a Harness on it and then a
 * SelectCarDialog, which lists the folder while it is constructed, so the files must exist first.
 * Results are read from the game state, the dialog's texts and the messages the platform
 * collected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "carfiles/CarFile.h"
#include "game/Dialogs.h"
#include "support/Drive.h"
#include "support/HangGuard.h"

namespace skidpelt::test {
namespace fs = std::filesystem;
using carfiles::CarRecord;

namespace {

// Gives a test its own folder with an empty cars folder inside and deletes the tree at the end of
// the scope. Declared before the Harness that uses it, it outlives the game.
struct TempFolder {
    TempFolder() {
        // The process id keeps test programs running side by side apart, the counter keeps folders
        // within one process apart: the third folder of process 812 ends in -812-2.
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("skidpelt-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a run that was killed may have left a folder of this very
        // name, and its files would show up in the listings.
        fs::remove_all(path);
        fs::create_directories(path / "cars");
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// The fields stand in file order: name, picture, comments, acceleration, braking, coasting, damage
// limit. The result is 896 bytes long, and the cases below damage copies of it by offset.
std::vector<std::uint8_t> goodBytes() {
    return carfiles::encodeCarFile({"Hatch", "car.gif", "Nimble", 12, -30, 3, 400});
}

// Writes the bytes as they are, so a case can put a file on disk that encodeCarFile would not
// produce. An empty vector gives an empty file.
void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A car already in the game state, so that a failure shows which values it replaced.
void oldCar(GameState& s) {
    s.carName = "old";
    s.carPicture = "old.gif";
    s.carComments = "old comments";
    s.carAccel = 1;
    s.carBraking = 2;
    s.carCoasting = 3;
    s.carDamageLimit = 4;
}

}  // namespace

TEST(CarFileReader, ValuesLeftByEachKindOfFile) {
    // Overwrites the 16-bit length at the start of a record, low byte first, and leaves the text
    // behind it alone. Records count from 1: record 3 starts at (3 - 1) * 128 = 256, so 65535 puts
    // FF into bytes 256 and 257.
    auto withLength = [](std::size_t record, std::uint16_t n) {
        auto b = goodBytes();
        b[(record - 1) * 128] = static_cast<std::uint8_t>(n & 0xFF);
        b[(record - 1) * 128 + 1] = static_cast<std::uint8_t>(n >> 8);
        return b;
    };
    // Keeps the first `size` bytes. 130 leaves record 1 whole and just the length of record 2; 385
    // leaves half of record 4's number, which starts at 3 * 128 = 384.
    auto cut = [](std::size_t size) {
        auto b = goodBytes();
        b.resize(size);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool fails;
        // A mix in the failing cases: new values up to the record that failed, the old car's from
        // there on.
        CarRecord left;  // the game state after the selection
    };
    const CarRecord good{"Hatch", "car.gif", "Nimble", 12, -30, 3, 400};
    const CarRecord old{"old", "old.gif", "old comments", 1, 2, 3, 4};
    // Two bytes of length and 126 bytes of text fill a record exactly, so 126 is the longest text
    // that fits.
    std::string name126(126, 'x');
    auto long126 = carfiles::encodeCarFile({name126, "car.gif", "", 5, 6, 7, 8});
    // A number counts once both its bytes are there. Record 7 starts at 768, so 769 bytes fail and
    // 770 pass, although the other 126 bytes of that record are absent. Whatever follows record 7
    // is ignored, as the file of 5000 bytes shows.
    const Case cases[] = {
        {"good", goodBytes(), false, good},
        {"empty texts", carfiles::encodeCarFile({"", "car.gif", "", 0, 0, 0, 0}), false, {"", "car.gif", "", 0, 0, 0, 0}},
        {"name of 126", long126, false, {name126, "car.gif", "", 5, 6, 7, 8}},
        {"name of 127", withLength(1, 127), true, old},
        {"picture of 127", withLength(2, 127), true, {"Hatch", "old.gif", "old comments", 1, 2, 3, 4}},
        {"comments of 65535", withLength(3, 65535), true, {"Hatch", "car.gif", "old comments", 1, 2, 3, 4}},
        {"empty file", {}, true, old},
        {"cut inside record 1", cut(4), true, old},
        {"cut inside record 2", cut(130), true, {"Hatch", "old.gif", "old comments", 1, 2, 3, 4}},
        {"cut inside record 3", cut(257), true, {"Hatch", "car.gif", "old comments", 1, 2, 3, 4}},
        {"cut inside record 4", cut(385), true, {"Hatch", "car.gif", "Nimble", 1, 2, 3, 4}},
        {"cut before record 5", cut(512), true, {"Hatch", "car.gif", "Nimble", 12, 2, 3, 4}},
        {"cut inside record 6", cut(641), true, {"Hatch", "car.gif", "Nimble", 12, -30, 3, 4}},
        {"cut inside record 7", cut(769), true, {"Hatch", "car.gif", "Nimble", 12, -30, 3, 4}},
        {"ends with record 7's number", cut(770), false, good},
        {"trailing bytes", [] { auto b = goodBytes(); b.resize(5000, 0xAB); return b; }(), false, good},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        writeBytes(dir.path / "cars" / "test.cfo", c.bytes);
        // Each case needs a new game, because messages add up over the life of a platform and the
        // old car has to be back in place before the click.
        Harness h(1, dir.path.string());
        oldCar(h.game.state);
        SelectCarDialog dialog(h.game);
        dialog.File1_Click("test.cfo");
        const GameState& s = h.game.state;
        EXPECT_EQ(h.platform.messages.size(), c.fails ? 1u : 0u) << c.what;
        const CarRecord got{s.carName, s.carPicture, s.carComments, s.carAccel, s.carBraking, s.carCoasting, s.carDamageLimit};
        EXPECT_EQ(got, c.left) << c.what;
    }
}

// The name is judged, not whether the picture exists: no car.gif is created here, yet it is
// accepted. Backslashes separate folders as slashes do. A drive letter or a leading separator is
// refused, and so are names such as . and sub/.. that end at the cars folder itself.
TEST(CarFileReader, PictureNamesMustStayInsideTheCarsFolder) {
    struct Case { const char* name; bool ok; };
    const Case cases[] = {
        {"car.gif", true}, {"sub/car.gif", true}, {"sub\\car.gif", true}, {"./car.gif", true},
        {"", false}, {"../car.gif", false}, {"..\\car.gif", false}, {"sub/../../car.gif", false},
        {"/etc/passwd", false}, {"\\windows\\car.gif", false}, {"C:\\car.gif", false}, {"c:car.gif", false},
        {"sub/..", false}, {".", false},
    };
    TempFolder dir;
    fs::create_directories(dir.path / "cars" / "sub");
    for (const auto& c : cases)
        EXPECT_EQ(carfiles::safePicturePath(dir.path / "cars", c.name).has_value(), c.ok) << c.name;

    // A link that leads out of the folder is refused like a climbing name.
    fs::create_directory_symlink(dir.path, dir.path / "cars" / "out");
    // The link resolves to the parent of cars, and that decides the matter, since secret.gif does
    // not exist there either.
    EXPECT_FALSE(carfiles::safePicturePath(dir.path / "cars", "out/secret.gif").has_value());
}

// The picture name is checked after all seven values are stored, so the state afterwards holds the
// refused name. Code that takes the picture name from the state cannot assume it was accepted.
TEST(CarFileReader, UnsafePictureIsInvalidButTheValuesStay) {
    TempFolder dir;
    carfiles::writeCarFile(dir.path / "cars" / "evil.cfo", {"Evil", "../../etc/passwd", "", 1, 2, 3, 4});
    Harness h(1, dir.path.string());
    SelectCarDialog dialog(h.game);
    dialog.File1_Click("evil.cfo");
    ASSERT_EQ(h.platform.messages.size(), 1u);
    EXPECT_EQ(h.platform.messages[0], (std::pair<std::string, std::string>{"Invalid File", "Skidpelt"}));
    EXPECT_EQ(h.game.state.carPicture, "../../etc/passwd");
    EXPECT_EQ(h.game.state.carDamageLimit, 4);
    // The platform records the paths it is asked to load, so this shows that the refused name
    // never got that far.
    for (const auto& l : h.platform.loads) EXPECT_EQ(l.find("passwd"), std::string::npos);
}

TEST(CarFileReader, RandomBytesNeverCrash) {
    // The fixed seed makes a failure repeatable. Lengths run from 0 to 1199 bytes, so files
    // shorter and longer than the 896 bytes of a whole car can both occur.
    std::mt19937 gen(99);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> b(gen() % 1200);
        for (auto& x : b) x = static_cast<std::uint8_t>(gen());
        // The limit on texts must hold whatever the length bytes say. Any 16 bits make a valid
        // number, so the other four calls have nothing to check.
        struct Null : carfiles::CarValueSink {
            void name(std::string v) override { EXPECT_LE(v.size(), 126u); }
            void picture(std::string v) override { EXPECT_LE(v.size(), 126u); }
            void comments(std::string v) override { EXPECT_LE(v.size(), 126u); }
            void accel(std::int16_t) override {}
            void braking(std::int16_t) override {}
            void coasting(std::int16_t) override {}
            void damageLimit(std::int16_t) override {}
        } sink;
        // The result is not checked, since random bytes may form a car or not; a normal return and
        // the sizes seen by the sink are what count.
        carfiles::readCarValues(b, sink);
    }
}

TEST(CarFileWriter, ReadsBackIdenticallyAndRefusesLongTexts) {
    TempFolder dir;
    // Texts are held as Windows-1252 bytes, E9 for an accented e and 80 for the euro sign, with CR
    // LF between lines. The numbers include both ends of the 16-bit range, where an error in sign
    // or byte order would show.
    const CarRecord car{"Caf\xe9 Racer", "racer.gif", "Line one\r\nLine two \x80", -32768, 32767, 0, -1};
    ASSERT_TRUE(carfiles::writeCarFile(dir.path / "r.cfo", car));
    // The last record is written in full, although the reader needs only its first two bytes.
    EXPECT_EQ(fs::file_size(dir.path / "r.cfo"), 7u * 128u);
    // readCarRecord returns an optional, and an empty one never equals a car, so this also shows
    // that the file could be read.
    EXPECT_EQ(carfiles::readCarRecord(dir.path / "r.cfo"), car);
    EXPECT_THROW(carfiles::encodeCarFile({std::string(127, 'a'), "", "", 0, 0, 0, 0}), std::invalid_argument);
    // Byte 81 has no character in Windows-1252 and becomes U+FFFD, the replacement character. The
    // way back has no such substitute and returns an empty optional.
    EXPECT_EQ(carfiles::windows1252ToUtf8("Caf\xe9 \x80 \x81"), "Caf\xc3\xa9 \xe2\x82\xac \xef\xbf\xbd");
    EXPECT_EQ(carfiles::utf8ToWindows1252("Caf\xc3\xa9 \xe2\x82\xac"), std::string("Caf\xe9 \x80"));
    EXPECT_FALSE(carfiles::utf8ToWindows1252("\xe2\x98\x83").has_value()) << "a snowman has no Windows-1252 byte";
}

TEST(CarFileText, CommandLineTextIsDecodedStrictly) {
    using E = carfiles::TextConversion::Error;
    struct Case {
        const char* what;
        std::string utf8;
        E error;
        std::size_t at;        // the offending byte
        std::string windows;   // when accepted
    };
    // Malformed bytes and well-formed characters without a Windows-1252 byte are separate errors.
    // `at` is the byte that breaks a sequence: E0 needs A0 or more after it, so x E0 80 AF fails
    // at 2, while C0 can never start a character and fails at its own index. A sequence cut off by
    // the end, or a character with no byte, is reported at its first byte. U+0080 is such a
    // character, because byte 80 is the euro sign.
    const Case cases[] = {
        {"plain", "Van 2", E::None, 0, "Van 2"},
        {"empty", "", E::None, 0, ""},
        {"Latin-1 letters", "Caf\xc3\xa9 \xc3\xbf", E::None, 0, "Caf\xe9 \xff"},
        {"euro and quotes", "\xe2\x82\xac\xe2\x80\x9c", E::None, 0, "\x80\x93"},
        {"overlong NUL", "ab\xc0\x80", E::InvalidUtf8, 2, ""},
        {"overlong slash", "\xc1\xaf", E::InvalidUtf8, 0, ""},
        {"overlong three bytes", "x\xe0\x80\xaf", E::InvalidUtf8, 2, ""},
        {"overlong four bytes", "\xf0\x80\x80\xaf", E::InvalidUtf8, 1, ""},
        {"high surrogate", "a\xed\xa0\x80", E::InvalidUtf8, 2, ""},
        {"low surrogate", "\xed\xbf\xbf", E::InvalidUtf8, 1, ""},
        {"above U+10FFFF", "\xf4\x90\x80\x80", E::InvalidUtf8, 1, ""},
        {"no such lead byte", "ok\xf5\x80\x80\x80", E::InvalidUtf8, 2, ""},
        {"byte FF", "\xff", E::InvalidUtf8, 0, ""},
        {"stray continuation", "a\x80", E::InvalidUtf8, 1, ""},
        {"continuation missing", "\xc3(", E::InvalidUtf8, 1, ""},
        {"cut off by the end", "ab\xe2\x82", E::InvalidUtf8, 2, ""},
        {"C1 control", "a\xc2\x80", E::NoCodePageByte, 1, ""},
        {"snowman", "ok \xe2\x98\x83", E::NoCodePageByte, 3, ""},
        {"largest code point", "\xf4\x8f\xbf\xbf", E::NoCodePageByte, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = carfiles::toWindows1252(c.utf8);
        EXPECT_EQ(r.error, c.error);
        if (c.error == E::None) {
            EXPECT_EQ(r.bytes, c.windows);
            EXPECT_EQ(carfiles::windows1252ToUtf8(r.bytes), c.utf8) << "and back";
        } else {
            EXPECT_EQ(r.at, c.at);
            EXPECT_FALSE(carfiles::utf8ToWindows1252(c.utf8).has_value());
        }
        // This function looks at the encoding alone: the snowman is well-formed, so it gives
        // nullopt even though the conversion refuses it.
        EXPECT_EQ(carfiles::invalidUtf8At(c.utf8), c.error == E::InvalidUtf8 ? std::optional(c.at) : std::nullopt);
    }
}

// Whatever sits under a car file's name, reading and writing return at once and
// only a regular file is read or replaced.
TEST(CarFileOnDisk, OnlyRegularFilesAreReadOrWritten) {
    TempFolder dir;
    const fs::path d = dir.path;
    const CarRecord car{"Van", "van.gif", "", 1, 2, 3, 4};
    ASSERT_TRUE(carfiles::writeCarFile(d / "old.cfo", {"Old", "old.gif", "", 9, 9, 9, 9}));
    // Opening a FIFO normally waits for the other end, so a plain open of this name would hang.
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
    // The cases share one folder and run in this order, so old.cfo already holds the new car when
    // link.cfo is read. The last one fails because writing does not create missing folders.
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
            // Each call gets its own watchdog on the pipe. released() tells whether the call had
            // to be freed, which turns a hang into a failure.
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
    // Refusing is not enough: the FIFO must not have been swapped for a regular file either.
    EXPECT_EQ(fs::status(d / "pipe.cfo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::file_size(d / "old.cfo"), 7u * 128u) << "a longer file is cut to the new car";

    // A FIFO that has a reader opens for writing; it is refused all the same.
    const int reader = ::open((d / "pipe.cfo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(carfiles::writeCarFile(d / "pipe.cfo", car).error, W::NotRegular);
    char byte = 0;
    // 0 means that no writer is connected and -1 that nothing is waiting; 1 would mean that a byte
    // got through.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into it";
    ::close(reader);
}

TEST(SelectCar, ListsCarFilesSortedAndShowsTheSelection) {
    TempFolder dir;
    carfiles::writeCarFile(dir.path / "cars" / "beta.cfo", {"Beta", "car.gif", "Comment", 5, -7, 2, 300});
    carfiles::writeCarFile(dir.path / "cars" / "Alpha.CFO", {"Alpha", "car.gif", "", 1, 1, 1, 1});
    carfiles::writeCarFile(dir.path / "cars" / "gamma.cfo", {"Gamma", "car.gif", "", 1, 1, 1, 1});
    std::ofstream(dir.path / "cars" / "notes.txt") << "not a car";
    fs::create_directory(dir.path / "cars" / "folder.cfo");
    Harness h(1, dir.path.string());
    SelectCarDialog dialog(h.game);
    // The extension matches in any case and the listed name keeps its own spelling. notes.txt
    // drops out by its extension, folder.cfo because it is a folder.
    EXPECT_EQ(dialog.files, (std::vector<std::string>{"Alpha.CFO", "beta.cfo", "gamma.cfo"}));
    EXPECT_FALSE(dialog.image);
    dialog.File1_Click("beta.cfo");
    EXPECT_TRUE(h.platform.messages.empty());
    EXPECT_EQ(dialog.nameText, "Beta");
    EXPECT_EQ(dialog.accelText, "5");
    EXPECT_EQ(dialog.brakingText, "-7");
    EXPECT_EQ(dialog.coastingText, "2");
    EXPECT_EQ(dialog.damageText, "300");
    EXPECT_EQ(dialog.commentsText, "Comment");
    ASSERT_TRUE(dialog.image);
    EXPECT_EQ(dialog.image->width, 50);
}

// State and display change at different moments: values enter the state as they are read, while
// texts and picture change only once the picture has loaded. After nopic.cfo the two disagree
// until the next good selection.
TEST(SelectCar, AFailedSelectionKeepsTheDisplayAndTheNextOneWorks) {
    TempFolder dir;
    carfiles::writeCarFile(dir.path / "cars" / "good.cfo", {"Good", "car.gif", "Fine", 5, 7, 2, 300});
    carfiles::writeCarFile(dir.path / "cars" / "nopic.cfo", {"NoPic", "missing.gif", "Gone", 9, 9, 9, 9});
    Harness h(1, dir.path.string());
    SelectCarDialog dialog(h.game);
    dialog.File1_Click("good.cfo");
    dialog.File1_Click("nopic.cfo");
    EXPECT_EQ(h.platform.messages.size(), 1u);
    EXPECT_EQ(dialog.nameText, "Good") << "the display keeps the previous selection";
    EXPECT_EQ(h.game.state.carName, "NoPic") << "all seven values of the file are in place";
    EXPECT_EQ(h.game.state.carDamageLimit, 9);
    dialog.File1_Click("good.cfo");
    // A running total: still 1 means that the third click added no message.
    EXPECT_EQ(h.platform.messages.size(), 1u);
    EXPECT_EQ(h.game.state.carName, "Good");
}

TEST(SelectCar, MissingFolderListsNothing) {
    Harness h(1, "/nonexistent/skidpelt");
    SelectCarDialog dialog(h.game);
    EXPECT_TRUE(dialog.files.empty());
    // With nothing listed every name is refused, and the player gets one message instead of
    // silence.
    dialog.File1_Click("../../etc/passwd");
    EXPECT_EQ(h.platform.messages.size(), 1u) << "only a listed name is read";
}

TEST(SelectCar, OkCancelAndTheCloseBox) {
    TempFolder dir;
    carfiles::writeCarFile(dir.path / "cars" / "good.cfo", {"Good", "car.gif", "Fine", 5, 7, 2, 300});
    // `answer` plays the player: New Game hands it the open dialog, and once it returns the game
    // goes on with whatever car the state holds.
    struct Case { const char* what; std::function<void(SelectCarDialog&)> answer; bool carKept; };
    // Cancel empties the car in the state but neither closes the dialog nor clears its texts, so
    // OK after Cancel starts no round even though a car is still on display.
    const Case cases[] = {
        {"select, OK", [](SelectCarDialog& d) { d.File1_Click("good.cfo"); d.cmdOK_Click(); }, true},
        {"select, close box", [](SelectCarDialog& d) { d.File1_Click("good.cfo"); d.Form_Unload(); }, true},
        {"select, Cancel, OK", [](SelectCarDialog& d) {
             d.File1_Click("good.cfo");
             d.cmdCancel_Click();
             EXPECT_FALSE(d.closed) << "Cancel leaves the dialog open";
             EXPECT_EQ(d.nameText, "Good") << "showing the last file";
             d.cmdOK_Click();
         }, false},
        {"select, Cancel, close box", [](SelectCarDialog& d) {
             d.File1_Click("good.cfo");
             d.cmdCancel_Click();
             d.Form_Unload();
         }, false},
    };
    for (const auto& c : cases) {
        Harness h(1, dir.path.string());
        h.game.Form_Load();
        h.platform.onSelectCar = c.answer;
        h.game.mnuNew_Click();
        const GameState& s = h.game.state;
        // Without a car the picture name is empty, the damage limit is 0 and Timer3 stays off.
        EXPECT_EQ(s.carPicture.empty(), !c.carKept) << c.what;
        EXPECT_EQ(s.carDamageLimit, c.carKept ? 300 : 0) << c.what;
        EXPECT_EQ(h.platform.enabled(TimerId::Timer3), c.carKept) << c.what;
    }

    // A second game: OK at once keeps the car of the first.
    Harness h(1, dir.path.string());
    h.game.Form_Load();
    h.platform.onSelectCar = [](SelectCarDialog& d) { d.File1_Click("good.cfo"); d.cmdOK_Click(); };
    h.game.mnuNew_Click();
    h.platform.onSelectCar = [](SelectCarDialog& d) { d.cmdOK_Click(); };
    h.game.mnuNew_Click();
    EXPECT_EQ(h.game.state.carName, "Good");
}

}  // namespace skidpelt::test
