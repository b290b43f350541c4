#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "carfiles/CarFile.h"
#include "game/OwnFiles.h"

namespace skidpelt::test {

namespace {

std::vector<std::uint8_t> car() { return carfiles::encodeCarFile({"Hatch", "hatch.gif", "Nimble", 12, -30, 3, 400}); }

}  // namespace

// What a player may add to the car folder the browser keeps, and the words of
// each refusal, which the page shows as they are.
TEST(OwnFiles, KeepsWhatTheReadersTakeAndSaysWhyNotOfTheRest) {
    const std::optional<PictureSize> none;
    std::vector<std::uint8_t> tooLong = car();
    tooLong[0] = 127;
    std::vector<std::uint8_t> cut = car();
    cut.resize(700);
    const std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
    const std::string longName = std::string(39, 'a') + "\xc3\xa9" + std::string(220, 'b') + ".cfo";
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::optional<PictureSize> decoded;
        std::string refusal;
    } cases[] = {
        {"a car file", "hatch2.cfo", car(), none, ""},
        {"a car file named in capitals", "HATCH2.CFO", car(), none, ""},
        {"a car file with a text too long", "zz.cfo", tooLong, none,
         "invalid car file zz.cfo: a text is longer than 126 bytes"},
        {"a car file cut short", "zz.cfo", cut, none, "invalid car file zz.cfo: too short"},
        {"an empty car file", "zz.cfo", {}, none, "invalid car file zz.cfo: too short"},
        {"a picture", "hatch2.gif", gif, PictureSize{64, 32}, ""},
        {"a picture of no usual name", "hatch2.pic", gif, PictureSize{1000, 1000}, ""},
        {"a picture too wide", "wide.gif", gif, PictureSize{5000, 200},
         "invalid picture wide.gif: 5000 x 200 pixels, larger than 1000 x 1000"},
        {"a picture too tall", "tall.gif", gif, PictureSize{2, 1001},
         "invalid picture tall.gif: 2 x 1001 pixels, larger than 1000 x 1000"},
        {"bytes that are no picture", "notes.txt", {'h', 'i'}, none,
         "notes.txt is neither a car file (.cfo) nor a picture the game can show"},
        {"a car file's bytes under a picture's name", "car.gif", car(), none,
         "car.gif is neither a car file (.cfo) nor a picture the game can show"},
        {"the folder itself", ".", car(), none, "\".\" cannot name a file in the car folder"},
        {"the folder above", "..", car(), none, "\"..\" cannot name a file in the car folder"},
        {"no name", "", car(), none, "\"\" cannot name a file in the car folder"},
        {"a path", "sub/x.cfo", car(), none, "\"sub/x.cfo\" cannot name a file in the car folder"},
        {"a NUL", std::string("x\0.cfo", 6), car(), none, "\"x\\0.cfo\" cannot name a file in the car folder"},
        {"a name of 255 bytes", std::string(251, 'n') + ".cfo", car(), none, ""},
        {"a name longer than a file system holds, cut before its character", longName, car(), none,
         "\"" + std::string(39, 'a') + "...\" cannot name a file in the car folder"},
    };
    for (const Case& c : cases) EXPECT_EQ(ownFileRefusal(c.name, c.bytes, c.decoded, 1 << 20), c.refusal) << c.what;
}

// A file too large for what it would be is refused by its size, before it is read.
TEST(OwnFiles, RefusesByTheSizeAloneWhatNoReaderReadsWhole) {
    struct Case {
        const char* name;
        std::size_t size;
        std::string refusal;
    } cases[] = {
        {"big.cfo", std::size_t{1} << 20, ""},
        {"big.cfo", (std::size_t{1} << 20) + 1, "invalid car file big.cfo: too large"},
        {"big.png", std::size_t{8} << 20, ""},
        {"big.png", (std::size_t{8} << 20) + 1, "invalid picture big.png: too large"},
        {"..", 0, "\"..\" cannot name a file in the car folder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ownFileRefusal(c.name, c.size, std::size_t{8} << 20), c.refusal) << c.name << " " << c.size;
}

}  // namespace skidpelt::test
