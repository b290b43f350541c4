#include <QDir>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "ui/CommandLine.h"

namespace skidpelt::ui {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineOptions, EachOptionAndEachMistake) {
    struct Case {
        QStringList args;
        Action action;
        int scale;
        const char* text;  // what the printed text begins with
        const char* file = "";  // the replay to write or to read
    };
    const Case cases[] = {
        {{}, Action::Play, 0, ""},
        {{"--help"}, Action::ShowHelp, 0, "Usage: skidpelt [options]"},
        {{"-h"}, Action::ShowHelp, 0, "Usage: skidpelt [options]"},
        {{"--version"}, Action::ShowVersion, 0, "skidpelt 0.7.1\n"},
        {{"-v"}, Action::ShowVersion, 0, "skidpelt 0.7.1\n"},
        {{"--scale", "1"}, Action::Play, 1, ""},
        {{"--scale=4"}, Action::Play, 4, ""},
        {{"--scale", "0"}, Action::Fail, 0, "skidpelt: --scale takes a whole number from 1 to 4, not '0'.\nUsage:"},
        {{"--scale", "5"}, Action::Fail, 0, "skidpelt: --scale takes a whole number from 1 to 4, not '5'.\nUsage:"},
        {{"--scale", "2.5"}, Action::Fail, 0, "skidpelt: --scale takes a whole number from 1 to 4, not '2.5'.\n"},
        {{"--scale", "two"}, Action::Fail, 0, "skidpelt: --scale takes a whole number from 1 to 4, not 'two'.\n"},
        {{"--scale"}, Action::Fail, 0, "skidpelt: Missing value after '--scale'.\nUsage:"},
        {{"--bogus"}, Action::Fail, 0, "skidpelt: Unknown option 'bogus'.\nUsage: skidpelt [options]"},
        {{"--help", "--bogus"}, Action::Fail, 0, "skidpelt: Unknown option 'bogus'.\n"},
        {{"level2"}, Action::Fail, 0, "skidpelt: unexpected argument 'level2'.\nUsage:"},
        {{"--data-dir", ""}, Action::Fail, 0, "skidpelt: --data-dir needs a folder.\n"},
        // Qt's own options are Qt's to take.
        {{"-platform", "offscreen", "-reverse"}, Action::Play, 0, ""},
        {{"--record", "game.skr"}, Action::Play, 0, "", "game.skr"},
        {{"--record=/tmp/a b.skr", "--scale", "2"}, Action::Play, 2, "", "/tmp/a b.skr"},
        {{"--replay", "game.skr"}, Action::Watch, 0, "", "game.skr"},
        {{"--replay", "game.skr", "--verify"}, Action::Verify, 0, "", "game.skr"},
        {{"--verify", "--replay=game.skr"}, Action::Verify, 0, "", "game.skr"},
        {{"--verify"}, Action::Fail, 0, "skidpelt: --verify goes with --replay FILE.\nUsage:"},
        {{"--record", "a.skr", "--replay", "b.skr"}, Action::Fail, 0,
         "skidpelt: --record and --replay cannot be used together.\n"},
        {{"--record", ""}, Action::Fail, 0, "skidpelt: --record needs a file.\n"},
        {{"--replay="}, Action::Fail, 0, "skidpelt: --replay needs a file.\n"},
        {{"--replay"}, Action::Fail, 0, "skidpelt: Missing value after '--replay'.\n"},
    };
    for (const auto& c : cases) {
        const CommandLine got = parseCommandLine(QStringList{"skidpelt"} + c.args);
        const QString what = c.args.join(' ');
        EXPECT_EQ(got.action, c.action) << what.toStdString();
        EXPECT_EQ(got.scale, c.scale) << what.toStdString();
        EXPECT_EQ(got.text.toStdString().rfind(c.text, 0), 0u) << what.toStdString() << "\n" << got.text.toStdString();
        EXPECT_EQ(got.exitStatus(), c.action == Action::Fail ? 2 : 0) << what.toStdString();
        if (c.action != Action::Fail) {
            EXPECT_EQ(c.action == Action::Play ? got.recordTo : got.replay, c.file) << what.toStdString();
        } else {
            EXPECT_EQ(got.text.count(QLatin1String("skidpelt: ")), 1) << "one line of error";
        }
    }
}

TEST(CommandLineOptions, TheDataFolderIsMadeAbsolute) {
    EXPECT_FALSE(parseCommandLine({"skidpelt"}).dataDir);
    EXPECT_EQ(parseCommandLine({"skidpelt", "--data-dir", "/srv/skidpelt"}).dataDir, "/srv/skidpelt");
    // The relative folder is resolved against the directory the test runs in: started in /tmp,
    // mine becomes /tmp/mine.
    EXPECT_EQ(parseCommandLine({"skidpelt", "--data-dir=mine"}).dataDir,
              (QDir::currentPath() + "/mine").toStdString());
}

// A file name is bytes, UTF-8 or not; it must name the same file after parsing.
TEST(CommandLineOptions, FileNamesKeepTheirBytes) {
    struct Case {
        std::vector<const char*> args;
        std::string CommandLine::*file;
        std::string bytes;
    };
    const Case cases[] = {
        {{"--replay", "r\xff.skr"}, &CommandLine::replay, "r\xff.skr"},
        {{"--replay=caf\xe9.skr", "--verify"}, &CommandLine::replay, "caf\xe9.skr"},  // Latin-1
        {{"--record", "caf\xc3\xa9.skr"}, &CommandLine::recordTo, "caf\xc3\xa9.skr"},  // UTF-8 as it is
        {{"--record", "\xf0\x9f\x9a\x97\xed\xa0\x80\xc0\xaf.skr"}, &CommandLine::recordTo,  // a car, a surrogate, an overlong '/'
         "\xf0\x9f\x9a\x97\xed\xa0\x80\xc0\xaf.skr"},
        {{"--record", "cut\xe2\x82"}, &CommandLine::recordTo, "cut\xe2\x82"},  // a sequence cut short
    };
    for (const Case& c : cases) {
        QStringList arguments{"skidpelt"};
        for (const char* a : c.args) arguments << argumentText(a);
        const CommandLine got = parseCommandLine(arguments);
        EXPECT_NE(got.action, Action::Fail) << c.bytes << "\n" << got.text.toStdString();
        EXPECT_EQ(got.*c.file, c.bytes);
    }
    EXPECT_EQ(parseCommandLine({"skidpelt", "--data-dir", argumentText("/srv/d\xfe\xfd")}).dataDir, "/srv/d\xfe\xfd");
    EXPECT_EQ(parseCommandLine({"skidpelt", "--data-dir", argumentText("d\xfe/")}).dataDir,
              std::filesystem::current_path().native() + "/d\xfe");
    // An error names the argument with its own bytes.
    const CommandLine stray = parseCommandLine({"skidpelt", argumentText("level\xff")});
    EXPECT_EQ(argumentBytes(stray.text).rfind("skidpelt: unexpected argument 'level\xff'.\n", 0), 0u);
}

TEST(CommandLineOptions, TheScaleFitsTheScreen) {
    const QSize window(480, 400);
    struct Case {
        int requested;
        QSize available;
        double ratio;
        int scale;
        const char* note;  // what the line on standard error begins with; "" for none
    };
    const Case cases[] = {
        // Unasked: room round the window at 3x or 2x, on a desktop that does not scale.
        {0, {1920, 1080}, 1.0, 2, ""},
        {0, {3840, 2160}, 1.0, 3, ""},
        {0, {1700, 1400}, 1.0, 3, ""},
        {0, {1100, 900}, 1.0, 0, ""},  // 2x would leave no room
        {0, {3840, 2160}, 2.0, 0, ""},  // the desktop scales by itself
        {0, {}, 1.0, 0, ""},
        // Asked: kept when it fits, else lowered with one line.
        {1, {640, 480}, 1.0, 1, ""},
        {3, {3840, 2160}, 1.0, 3, ""},
        {4, {1920, 1080}, 1.0, 2,
         "skidpelt: --scale 4 makes the window 1920x1600, larger than the screen's 1920x1080; drawing it at 2x."},
        {2, {640, 480}, 1.0, 1, "skidpelt: --scale 2 makes the window 960x800"},
        {4, {}, 1.0, 4, ""},  // a screen nobody could measure
    };
    for (const Case& c : cases) {
        const ScaleChoice got = chooseScale(c.requested, window, c.available, c.ratio);
        const std::string what = std::to_string(c.requested) + " on " + std::to_string(c.available.width()) + "x" +
                                 std::to_string(c.available.height());
        EXPECT_EQ(got.scale, c.scale) << what;
        EXPECT_EQ(got.note.toStdString().rfind(c.note, 0), 0u) << what << ": " << got.note.toStdString();
        EXPECT_EQ(got.note.isEmpty(), *c.note == 0) << what;
        EXPECT_FALSE(got.note.contains('\n')) << what;
    }
}

}  // namespace
}  // namespace skidpelt::ui
