#include <QDir>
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
    EXPECT_EQ(parseCommandLine({"skidpelt", "--data-dir=mine"}).dataDir,
              (QDir::currentPath() + "/mine").toStdString());
}

}  // namespace
}  // namespace skidpelt::ui
