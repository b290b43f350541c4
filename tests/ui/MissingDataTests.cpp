// The real data folder with one piece taken away: the window still starts,
// and the one line naming the piece reaches standard error.
#include <QTemporaryDir>

#include <iostream>
#include <sstream>

#include "UiFixture.h"
#include "support/MissingData.h"

namespace skidpelt::ui::test {
namespace {

namespace fs = std::filesystem;
using skidpelt::test::kMissingData;

// What the game writes to std::cerr while it lives.
struct CaptureErr {
    std::ostringstream text;
    // Swaps the buffer and keeps the old one in a single step, so text must be declared above old.
    // The destructor puts the old buffer back before text is destroyed, also when a failed ASSERT
    // leaves the test early.
    std::streambuf* old = std::cerr.rdbuf(text.rdbuf());
    ~CaptureErr() { std::cerr.rdbuf(old); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(text.str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST(MissingDataWindow, TheWindowStartsAndNamesWhatIsMissing) {
    for (const auto& m : kMissingData) {
        SCOPED_TRACE(m.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const fs::path data = dir.path().toStdString();
        for (const char* sub : {"cars", "graphics", "sounds", "music"})
            fs::copy(fs::path(SKIDPELT_TEST_DATA_DIR) / sub, data / sub, fs::copy_options::recursive);
        if (m.removed) fs::remove_all(data / m.removed);

        CaptureErr err;
        {
            Program program(PlayOptions{data.string(), {}, 5, {}});
            QtPlatform& platform = program.platform();
            Game& game = program.game();
            game.Main();
            game.platform.showMainWindow();
            MainWindow& w = *platform.mainWindow();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w, 60000));
            EXPECT_EQ(game.screen.banner.text, "Press Ctrl-N to start game");
        }
        if (m.line) {
            EXPECT_EQ(skidpelt::test::linesEqualTo(err.lines(), skidpelt::test::expectedLine(m, data.string())), 1)
                << err.text.str();
        } else {
            EXPECT_EQ(err.text.str().find("skidpelt:"), std::string::npos) << err.text.str();
        }
    }
}

}  // namespace
}  // namespace skidpelt::ui::test
