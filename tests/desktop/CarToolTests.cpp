// skidpelt-car's judgement of a car before it writes it: what it refuses, what
// it warns about, and that its warnings agree with what the game then does.
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "CarArgs.h"
#include "CarChecks.h"
#include "UiFixture.h"

namespace skidpelt::ui::test {
namespace {

namespace fs = std::filesystem;
using carcli::MakeOptions;

MakeOptions van() { return {"Camper Van", "van.gif", "Slow but sure", "6", "35", "2", "600"}; }

TEST(CarToolOptions, RefusesWhatTheGameCannotShowOrTake) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        MakeOptions options;
        std::string error;  // empty: the car is made
    };
    const auto with = [](auto change) {
        MakeOptions o = van();
        change(o);
        return o;
    };
    const Case cases[] = {
        {"a car as typed", van(), ""},
        {"Windows-1252's own letters", with([](MakeOptions& o) { o.name = "Caf\xc3\xa9 \xe2\x82\xac"; }), ""},
        {"a tab", with([](MakeOptions& o) { o.name = "Camper\tVan"; }),
         "--name holds a control character (U+0009) at byte 7; texts are one line of characters"},
        {"a line break in the comments", with([](MakeOptions& o) { o.comments = "Slow\nbut sure"; }),
         "--comments holds a control character (U+000A) at byte 5; texts are one line of characters"},
        {"DEL", with([](MakeOptions& o) { o.name = "Van\x7f"; }),
         "--name holds a control character (U+007F) at byte 4; texts are one line of characters"},
        {"a C1 control", with([](MakeOptions& o) { o.picture = "v\xc2\x85.gif"; }),
         "--picture holds a control character (U+0085) at byte 2; texts are one line of characters"},
        {"a number too large, echoed", with([](MakeOptions& o) { o.accel = "40000"; }),
         "--accel needs a whole number from -32768 to 32767, not '40000'"},
        {"a number with an escape sequence, echoed harmlessly", with([](MakeOptions& o) { o.damage = "6\x1b[2J"; }),
         "--damage needs a whole number from -32768 to 32767, not '6\\x1B[2J'"},
        {"an empty number", with([](MakeOptions& o) { o.braking = ""; }),
         "--braking needs a whole number from -32768 to 32767, not ''"},
    };
    for (const Case& c : cases) {
        const auto made = carcli::carFromOptions(c.options, dir.path().toStdString());
        const auto* error = std::get_if<std::string>(&made);
        EXPECT_EQ(error ? *error : std::string(), c.error) << c.what;
    }
}

TEST(CarToolOptions, PrintsAnyTextHarmlessly) {
    const std::pair<std::string, std::string> cases[] = {
        {"Camper Van", "Camper Van"},
        {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x90", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x90"},
        {"\x1b]0;pwned\x07", "\\x1B]0;pwned\\x07"},
        {"a\xc2\x9b" "31m", "a\\xC2\\x9B31m"},                    // C1 CSI
        {"caf\xe9.gif", "caf\\xE9.gif"},                         // Windows-1252, not UTF-8
        {"\xe2\x82" "x", "\\xE2\\x82x"},                         // a character cut short
        {"\xc0\x80", "\\xC0\\x80"},                              // an overlong NUL
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(carcli::printable(text), shown) << shown;
}

class CarToolWarnings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    fs::path folder() const { return dir_.path().toStdString(); }
    void picture(const std::string& name, int width, int height) {
        QImage pic(width, height, QImage::Format_ARGB32);
        pic.fill(Qt::transparent);
        ASSERT_TRUE(pic.save(QString::fromStdString((folder() / name).string()), "PNG"));
    }
    std::vector<std::string> warnings(const std::string& pictureName, const std::string& name = "Van") const {
        return carcli::carWarnings({name, pictureName, "", 6, 35, 2, 600}, folder());
    }

private:
    QTemporaryDir dir_;
};

TEST_F(CarToolWarnings, SayWhenTheGameWouldRefuseThePicture) {
    picture("van.png", 50, 80);
    picture("wide.png", 1001, 10);
    picture("edge.png", 1000, 1000);
    { std::ofstream(folder() / "notes.gif") << "GIF89a, or so it says"; }
    fs::create_directories(folder() / "sub");
    picture("sub/deep.png", 20, 30);
    const std::string at = folder().string() + "/";
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"van.png", {}},
        {"VAN.PNG", {}},  // the game matches the case as it reads
        {"edge.png", {}},
        {"sub/deep.png", {}},
        {"gone.png", {"there is no picture gone.png in " + folder().string() +
                      "; the game refuses the car until it is there, beside the car file"}},
        {"notes.gif", {at + "notes.gif is not a picture the game can read; it takes GIF and PNG"}},
        {"wide.png", {at + "wide.png is 1001 x 10 pixels; the game takes at most 1000 x 1000"}},
        {"sub", {at + "sub is not a picture the game can read; it takes GIF and PNG"}},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(warnings(name), expected) << name;
}

TEST_F(CarToolWarnings, SayWhenTheNameIsCutOff) {
    picture("van.png", 50, 80);
    const std::string longName(40, 'W');
    const std::vector<std::string> got = warnings("van.png", longName);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front().rfind("the name \"" + longName + "\" is ", 0), 0u) << got.front();
    EXPECT_TRUE(warnings("van.png", "Camper Van").empty());
}

// The tool's measure is Select Car's own: the same room, the same widths.
using CarToolAndSelectCar = UiTest;

TEST_F(CarToolAndSelectCar, MeasureTheNameAlike) {
    const std::string names[] = {"Camper Van", std::string(40, 'W'), std::string(46, 'i'),
                                 "The Quick Brown Fox Jumps Over The Lazy Dog", "Caf\xc3\xa9 Van Mark II"};
    for (const std::string& name : names) {
        const auto w1252 = carfiles::utf8ToWindows1252(name);
        ASSERT_TRUE(w1252);
        ASSERT_TRUE(carfiles::writeCarFile(folder + "/cars/named.cfo", {*w1252, "testa.png", "", 1, 2, 3, 4}));
        SelectCarDialog model(*game);
        bool checked = false;
        onModal([&](QWidget* d) {
            model.File1_Click("named.cfo");
            platform->refresh();
            auto* label = d->findChild<QLabel*>(QStringLiteral("Label2"));
            ASSERT_TRUE(label);
            ASSERT_EQ(label->text().toStdString(), name);
            EXPECT_EQ(carcli::selectCarNameRoomPixels(), label->contentsRect().width());
            EXPECT_EQ(carcli::selectCarNameWidthPixels(name), label->fontMetrics().horizontalAdvance(label->text()))
                << name;
            checked = true;
            model.cmdOK_Click();
            platform->refresh();
        });
        game->platform.runModal(&model);
        EXPECT_TRUE(checked) << name;
    }
}

}  // namespace
}  // namespace skidpelt::ui::test
