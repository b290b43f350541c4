#include <gtest/gtest.h>

#include <random>

#include "carfiles/CarFile.h"
#include "game/Dialogs.h"
#include "support/Drive.h"

namespace skidpelt::test {
using carfiles::CarRecord;

namespace {

// The fields stand in file order: name, picture, comments, acceleration, braking, coasting, damage
// limit. The result is 896 bytes long, and the cases below damage copies of it by offset.
std::vector<std::uint8_t> goodBytes() {
    return carfiles::encodeCarFile({"Hatch", "car.gif", "Nimble", 12, -30, 3, 400});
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
    auto withLength = [](std::size_t record, std::uint16_t n) {
        auto b = goodBytes();
        b[(record - 1) * 128] = static_cast<std::uint8_t>(n & 0xFF);
        b[(record - 1) * 128 + 1] = static_cast<std::uint8_t>(n >> 8);
        return b;
    };
    auto cut = [](std::size_t size) {
        auto b = goodBytes();
        b.resize(size);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool fails;
        CarRecord left;  // the game state after the selection
    };
    const CarRecord good{"Hatch", "car.gif", "Nimble", 12, -30, 3, 400};
    const CarRecord old{"old", "old.gif", "old comments", 1, 2, 3, 4};
    std::string name126(126, 'x');
    auto long126 = carfiles::encodeCarFile({name126, "car.gif", "", 5, 6, 7, 8});
    const Case cases[] = {
        {"good", goodBytes(), false, good},
        {"empty texts", carfiles::encodeCarFile({"", "car.gif", "", 0, 0, 0, 0}), false, {"", "car.gif", "", 0, 0, 0, 0}},
        {"name of 126", long126, false, {name126, "car.gif", "", 5, 6, 7, 8}},
        {"name of 127", withLength(1, 127), true, old},
        {"picture of 127", withLength(2, 127), true, {"Hatch", "old.gif", "old comments", 1, 2, 3, 4}},
        {"comments of 65535", withLength(3, 65535), true, {"Hatch", "car.gif", "old comments", 1, 2, 3, 4}},
        {"empty file", {}, true, old},
        {"cut inside record 1", cut(4), true, old},
        {"cut right after the name", cut(7), true, {"Hatch", "old.gif", "old comments", 1, 2, 3, 4}},
        {"cut after an empty picture's length", [] {
             auto b = carfiles::encodeCarFile({"Hatch", "", "Nimble", 12, -30, 3, 400});
             b.resize(130);
             return b;
         }(), true, {"Hatch", "", "old comments", 1, 2, 3, 4}},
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
        Harness h(1);
        h.platform.store("/game/cars/test.cfo", c.bytes);
        oldCar(h.game.state);
        SelectCarDialog dialog(h.game);
        dialog.File1_Click("test.cfo");
        const GameState& s = h.game.state;
        EXPECT_EQ(h.platform.messages.size(), c.fails ? 1u : 0u) << c.what;
        const CarRecord got{s.carName, s.carPicture, s.carComments, s.carAccel, s.carBraking, s.carCoasting, s.carDamageLimit};
        EXPECT_EQ(got, c.left) << c.what;
    }
}

TEST(CarFileReader, PictureNamesMustStayInsideTheCarsFolder) {
    struct Case { std::string name; const char* path; };  // null: refused
    const Case cases[] = {
        {"car.gif", "/c/car.gif"}, {"sub/car.gif", "/c/sub/car.gif"}, {"sub\\car.gif", "/c/sub/car.gif"},
        {"./car.gif", "/c/car.gif"}, {"sub//car.gif", "/c/sub/car.gif"},
        {"", nullptr}, {"../car.gif", nullptr}, {"..\\car.gif", nullptr}, {"sub/../../car.gif", nullptr},
        {"/etc/passwd", nullptr}, {"\\windows\\car.gif", nullptr}, {"C:\\car.gif", nullptr}, {"c:car.gif", nullptr}, {"c:", nullptr},
        {"sub/..", nullptr}, {".", nullptr}, {"./", nullptr}, {std::string("car\0.gif", 8), nullptr},
        // A link that leads out of the folder is refused like a climbing name.
        {"out/secret.gif", nullptr},
    };
    const auto list = [](const std::string& folder) {
        FolderListing l;
        if (folder == "/c") l.entries = {{"car.gif", EntryKind::File, false}, {"sub", EntryKind::Folder, false},
                                         {"out", EntryKind::Folder, true}};
        if (folder == "/c/sub") l.entries = {{"car.gif", EntryKind::File, false}};
        return l;
    };
    for (const auto& c : cases) {
        const auto got = carfiles::picturePath("/c", c.name, list);
        EXPECT_EQ(got, c.path ? std::optional<std::string>(c.path) : std::nullopt) << c.name;
    }
}

TEST(CarFileReader, UnsafePictureIsInvalidButTheValuesStay) {
    Harness h(1);
    h.platform.storeCar("/game/cars/evil.cfo", {"Evil", "../../etc/passwd", "", 1, 2, 3, 4});
    SelectCarDialog dialog(h.game);
    dialog.File1_Click("evil.cfo");
    ASSERT_EQ(h.platform.messages.size(), 1u);
    EXPECT_EQ(h.platform.messages[0], (std::pair<std::string, std::string>{"Invalid File", "Skidpelt"}));
    EXPECT_EQ(h.game.state.carPicture, "../../etc/passwd");
    EXPECT_EQ(h.game.state.carDamageLimit, 4);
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
    const CarRecord car{"Caf\xe9 Racer", "racer.gif", "Line one\r\nLine two \x80", -32768, 32767, 0, -1};
    const auto bytes = carfiles::encodeCarFile(car);
    EXPECT_EQ(bytes.size(), 7u * 128u);
    carfiles::CarRecordSink back;
    EXPECT_EQ(carfiles::readCarValues(bytes, back), carfiles::ReadResult::Ok);
    EXPECT_EQ(back.car, car);
    EXPECT_THROW(carfiles::encodeCarFile({std::string(127, 'a'), "", "", 0, 0, 0, 0}), std::invalid_argument);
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
    const Case cases[] = {
        {"plain", "Van 2", E::None, 0, "Van 2"},
        {"empty", "", E::None, 0, ""},
        {"Latin-1 letters", "Caf\xc3\xa9 \xc3\xbf", E::None, 0, "Caf\xe9 \xff"},
        {"euro and quotes", "\xe2\x82\xac\xe2\x80\x9c", E::None, 0, "\x80\x93"},
        {"the code page's last high byte", "\xc5\xb8", E::None, 0, "\x9f"},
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
        EXPECT_EQ(carfiles::invalidUtf8At(c.utf8), c.error == E::InvalidUtf8 ? std::optional(c.at) : std::nullopt);
    }
}

TEST(SelectCar, ListsCarFilesSortedAndShowsTheSelection) {
    Harness h(1);
    h.platform.storeCar("/game/cars/beta.cfo", {"Beta", "car.gif", "Comment", 5, -7, 2, 300});
    h.platform.storeCar("/game/cars/Alpha.CFO", {"Alpha", "car.gif", "", 1, 1, 1, 1});
    h.platform.storeCar("/game/cars/gamma.cfo", {"Gamma", "car.gif", "", 1, 1, 1, 1});
    h.platform.store("/game/cars/notes.txt", "not a car");
    h.platform.storeFolder("/game/cars/folder.cfo");
    SelectCarDialog dialog(h.game);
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

// Names alike but for their case keep one order, whatever order the disk lists them in.
TEST(SelectCar, NamesAlikeButForCaseGoByTheirBytes) {
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "listed backwards" : "listed in order");
        Harness h(1);
        h.platform.listsBackwards = backwards;
        for (const char* name : {"van.cfo", "Van.cfo", "VAN.cfo", "alpha.cfo"})
            h.platform.storeCar(std::string("/game/cars/") + name, {"Van", "car.gif", "", 1, 1, 1, 1});
        SelectCarDialog dialog(h.game);
        EXPECT_EQ(dialog.files, (std::vector<std::string>{"alpha.cfo", "VAN.cfo", "Van.cfo", "van.cfo"}));
    }
}

TEST(SelectCar, AFailedSelectionKeepsTheDisplayAndTheNextOneWorks) {
    Harness h(1);
    h.platform.storeCar("/game/cars/good.cfo", {"Good", "car.gif", "Fine", 5, 7, 2, 300});
    h.platform.storeCar("/game/cars/nopic.cfo", {"NoPic", "missing.gif", "Gone", 9, 9, 9, 9});
    SelectCarDialog dialog(h.game);
    dialog.File1_Click("good.cfo");
    dialog.File1_Click("nopic.cfo");
    EXPECT_EQ(h.platform.messages.size(), 1u);
    EXPECT_EQ(dialog.nameText, "Good") << "the display keeps the previous selection";
    EXPECT_EQ(h.game.state.carName, "NoPic") << "all seven values of the file are in place";
    EXPECT_EQ(h.game.state.carDamageLimit, 9);
    dialog.File1_Click("good.cfo");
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
    const auto withCar = [](Harness& h) { h.platform.storeCar("/game/cars/good.cfo", {"Good", "car.gif", "Fine", 5, 7, 2, 300}); };
    struct Case { const char* what; std::function<void(SelectCarDialog&)> answer; bool carKept; };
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
        Harness h(1);
        withCar(h);
        h.game.Form_Load();
        h.platform.onSelectCar = c.answer;
        h.game.mnuNew_Click();
        const GameState& s = h.game.state;
        EXPECT_EQ(s.carPicture.empty(), !c.carKept) << c.what;
        EXPECT_EQ(s.carDamageLimit, c.carKept ? 300 : 0) << c.what;
        EXPECT_EQ(h.platform.enabled(TimerId::Timer3), c.carKept) << c.what;
    }

    // A second game: OK at once keeps the car of the first.
    Harness h(1);
    withCar(h);
    h.game.Form_Load();
    h.platform.onSelectCar = [](SelectCarDialog& d) { d.File1_Click("good.cfo"); d.cmdOK_Click(); };
    h.game.mnuNew_Click();
    h.platform.onSelectCar = [](SelectCarDialog& d) { d.cmdOK_Click(); };
    h.game.mnuNew_Click();
    EXPECT_EQ(h.game.state.carName, "Good");
}

}  // namespace skidpelt::test
