// The files a round uses are decoded at start-up, so that no tick waits for one.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/Drive.h"

namespace skidpelt::test {
namespace {

// From the program's start through a round 2 with hits, blood and cones.
struct StartedGame {
    // The load count is read twice: after Main, for what start-up decodes, and after New Game but
    // before the countdown's 2250 ms, for what the car choice adds. Loads beyond the second count
    // belong to the round itself.
    explicit StartedGame(std::uint64_t seed = 99) : h(seed) {
        h.game.Main();
        preloads = h.platform.loads.size();
        h.platform.advance(2000);  // the splash hands over to the main window
        giveCar(h.game, 20, 20, 2, 30000);
        h.game.state.skill = 1;  // round 2: every species
        newGame(h);
        beforeRound = h.platform.loads.size();
        h.platform.advance(2250);
    }
    void drive(int seconds) {
        for (int ms = 0; ms < seconds * 1000; ms += 33) {
            // Up is pressed at each 33 ms step like a key repeat, while the steering changes side
            // every 700 ms, starting to the right, so that the car sweeps across the road.
            press(h.game, kUp);
            press(h.game, (ms / 700) % 2 ? kLeft : kRight);
            h.platform.advance(33);
        }
    }
    Harness h;
    std::size_t preloads = 0, beforeRound = 0;
};

TEST(Preload, ARoundReadsNoFileOnceThePictureAndSoundsAreDecoded) {
    StartedGame s;
    const std::vector<std::string> sounds{"/game/sounds/tornoff2.wav", "/game/sounds/ddeath.wav"};
    EXPECT_EQ(s.h.platform.preloadedSounds, sounds) << "each hit sound once";
    EXPECT_EQ(s.preloads, 11u) << "8 animals, 2 blood pictures and the cone";
    EXPECT_EQ(s.beforeRound, s.preloads + 1) << "New Game reads only the car picture";

    s.drive(40);
    // Without a hit, no blood picture or hit sound would be needed, and the unchanged load count
    // below would prove little.
    ASSERT_GT(s.h.game.state.score, 0) << "the drive hit something";
    ASSERT_FALSE(s.h.platform.sounds.empty());
    EXPECT_EQ(s.h.platform.loads.size(), s.beforeRound) << "no picture read in a tick";
    for (const std::string& played : s.h.platform.sounds)
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), played), sounds.end()) << played;
}

TEST(Preload, AMissingPictureIsReportedOnceAtStartUp) {
    Harness h;
    h.platform.files.erase("/game/graphics/animals/rabbit.gif");
    h.game.Main();
    ASSERT_EQ(h.platform.warnings.size(), 1u);
    EXPECT_NE(h.platform.warnings[0].find("rabbit.gif"), std::string::npos);

    h.platform.advance(2000);
    giveCar(h.game, 20, 20, 2, 30000);
    newGame(h);
    // 2250 ms for the countdown and then 20 s of play, long enough for a repeated warning to show
    // up.
    h.platform.advance(2250 + 20000);
    const auto rabbitLines = std::count_if(h.platform.warnings.begin(), h.platform.warnings.end(),
                                           [](const std::string& w) { return w.find("rabbit.gif") != std::string::npos; });
    EXPECT_EQ(rabbitLines, 1) << "rabbits that fail to appear in the round say nothing more";
}

}  // namespace
}  // namespace skidpelt::test
