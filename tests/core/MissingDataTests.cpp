// A data folder with a piece missing: one line names it, and a round still
// plays through to its report.
#include <gtest/gtest.h>

#include "game/DataCheck.h"
#include "support/Drive.h"
#include "support/MissingData.h"

namespace skidpelt::test {
namespace {

// The files of a real data folder, as small stand-ins.
const char* const kDataFiles[] = {
    "graphics/animals/rabbit.gif", "graphics/animals/squirrel.gif", "graphics/animals/kitty.gif",
    "graphics/animals/opossum.gif", "graphics/animals/doggie.gif", "graphics/animals/child.gif",
    "graphics/animals/granny.gif", "graphics/animals/doe.gif", "graphics/animals/rabblood.gif",
    "graphics/animals/rabblood2.gif", "graphics/obs/cone.gif", "graphics/title.png", "graphics/icon.png",
    "cars/car.cfo", "cars/car.gif", "sounds/tornoff2.wav", "sounds/ddeath.wav",
    "music/1.mid", "music/2.mid", "music/3.mid", "music/4.mid",
};

TEST(MissingData, EachMissingPieceIsNamedOnceAndTheRoundPlaysOn) {
    const std::string folder = "/data";
    for (const MissingData& m : kMissingData) {
        SCOPED_TRACE(m.what);
        Harness h(99, folder);
        for (const char* f : kDataFiles) h.platform.store(folder + "/" + f, "stand-in");
        h.platform.addPicture(std::string(kTitlePicture), 397, 214);
        h.platform.addPicture(std::string(kIconPicture), 64, 64);
        // Taken away whole: what is stored, and what the fake would decode.
        if (m.removed) h.platform.unstore(folder + "/" + m.removed);

        h.game.Main();
        h.platform.advance(2000);  // the splash hands over to the main window
        ASSERT_TRUE(h.platform.mainShown);
        startFirstRound(h);
        ASSERT_TRUE(h.game.state.roundStarted);
        for (int i = 0; i < 8; ++i) press(h.game, kUp);
        h.platform.onYesNo = [](const std::string&, const std::string&) { return false; };
        try {
            h.platform.advance(3 * 60 * 1000);
        } catch (const ProgramEnded&) {
            // Declined to play again.
        }
        EXPECT_EQ(h.platform.reports.size(), 1u) << "the round ended by its own rules";
        // Without pictures the animals have no size to hit; otherwise the round
        // has hits, which show the blood pictures.
        if (!m.removed || std::string(m.removed) != "graphics") {
            EXPECT_GT(h.platform.sounds.size(), 0u);
        }

        const auto& said = h.platform.warnings;
        if (!m.line) {
            EXPECT_TRUE(said.empty()) << said.front();
            continue;
        }
        EXPECT_EQ(linesEqualTo(said, expectedLine(m, folder)), 1);
        // Files inside a missing folder are said with it, apart from those that
        // speak for themselves when first used: animals, cones and the car, and
        // the car dialog's empty list.
        const bool noCars = m.removed && std::string(m.removed) == "cars";
        for (const auto& line : said) {
            const bool own = line.find("/graphics/animals/") != std::string::npos ||
                             line.find("/graphics/obs/") != std::string::npos ||
                             line == "skidpelt: cannot load the car picture car.gif" ||
                             (noCars && line.rfind("skidpelt: no cars found in ", 0) == 0);
            EXPECT_TRUE(line == expectedLine(m, folder) || own) << line;
        }
    }
}

}  // namespace
}  // namespace skidpelt::test
