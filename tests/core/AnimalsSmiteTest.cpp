// An animal meeting the car: the hit test, the score, the blood.
#include <algorithm>
#include <set>

#include "AnimalsFixture.h"
#include "animals/Smite.h"

namespace skidpelt::test {
namespace {

using SmiteTest = FieldTest;

// The car is 4995..5745 wide, its top at 6345 (bottom 7545).
TEST_F(SmiteTest, HitTestEdges) {
    struct Case {
        const char* what;
        float left, top, width, height;
        bool hit;
    };
    // Touching edges count as a hit: 6045 + 300 = 6345 reaches the car's top, while 6044 + 300 =
    // 6344 does not. There is no lower limit, so a top of 9000, well past the car's bottom at
    // 7545, still hits as long as the two overlap sideways.
    const Case cases[] = {
        {"bottom touches the car's top", 5000, 6045, 300, 300, true},
        {"one twip above the car", 5000, 6044, 300, 300, false},
        {"left edge on the car's right edge", 5745, 6200, 300, 300, true},
        {"left edge one past the car", 5746, 6200, 300, 300, false},
        {"right edge on the car's left edge", 4695, 6200, 300, 300, true},
        {"right edge one short of the car", 4694, 6200, 300, 300, false},
        {"narrower, inside", 5100, 6200, 200, 300, true},
        {"wider, overhanging both sides", 4900, 6200, 1000, 300, true},
        {"wider, flush with the car's left", 4995, 6200, 1000, 300, true},
        {"as wide, shifted left: right edge over the car", 4900, 6200, 750, 300, true},
        {"wholly below the car", 5000, 9000, 300, 300, true},
        {"below the car and beside it", 6000, 9000, 300, 300, false},
    };
    for (const Case& c : cases) {
        placeAnimal(3, 1, c.left, c.top, c.width, c.height);
        EXPECT_EQ(AnimalHitsCar(g, 3), c.hit) << c.what;
    }
    // Only the sprite is destroyed and the slot is left active, so the answer must come from the
    // missing sprite.
    g.screen.picAnimals.destroy(3);
    EXPECT_FALSE(AnimalHitsCar(g, 3)) << "no sprite, no hit";
}

TEST_F(SmiteTest, OffScreenPastTheLeftEdgeOrBelowTheStatusBar) {
    struct Case {
        float left, top;
        bool off;
    };
    // Only the left and the bottom count as gone. With a width of 450, a left of -450 puts the
    // right edge at 0, which is off, and -449 leaves it at 1. The lower limit is strict: 7815 is
    // still on the screen, 7816 is not.
    const Case cases[] = {
        {-450, 3000, true},   // right edge at 0
        {-449, 3000, false},  // one twip still showing
        {3000, 7815, false},  // top on the status bar's top
        {3000, 7816, true},
        {12000, 3000, false},  // beyond the right edge: it may still walk in
    };
    for (const Case& c : cases) {
        placeAnimal(2, 1, c.left, c.top, 450, 300);
        EXPECT_EQ(AnimalOffScreen(g, 2), c.off) << c.left << "," << c.top;
    }
}

TEST_F(SmiteTest, PointsDamageSoundAndSplatBySpeciesAndLevel) {
    struct Case {
        i16 species, level, damage;
        int points;
        const char* sound;
    };
    // In these rows the points are 5 times the level whatever the species, and the damage adds to
    // the 7 already on the car. Species 9 at level 2 takes the score from 40 to 50 and the damage
    // from 7 to 9.
    const Case cases[] = {
        {1, 1, 1, 5, "/game/sounds/tornoff2.wav"},
        {6, 1, 1, 5, "/game/sounds/ddeath.wav"},
        {6, 2, 1, 10, "/game/sounds/ddeath.wav"},
        {7, 2, 2, 10, "/game/sounds/tornoff2.wav"},
        {9, 2, 2, 10, "/game/sounds/tornoff2.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        // A new harness for each row keeps the sounds, score and counts of one case out of the
        // next; the fixture's own game is not touched here.
        Harness fresh;
        Game& game = fresh.game;
        game.state.carDamageLimit = 100;
        game.state.animalsLeft = 20;
        game.state.score = 40;
        game.state.carDamage = 7;
        game.state.soundOn = true;
        // The values are matched by position, so they must follow the member order of AnimalSlot:
        // picture, active, level, hit sound, species, both blood pictures, damage.
        game.state.animals[5] = {game.paths.animalPicture[c.species], true, c.level, game.paths.hitSound[c.species],
                                 c.species, game.paths.bloodPicture1, game.paths.bloodPicture2, c.damage};
        game.screen.picAnimals.create(5);

        SmiteAnimal(game, 5);
        EXPECT_EQ(game.state.score, 40 + c.points);
        EXPECT_EQ(game.state.carDamage, 7 + c.damage);
        EXPECT_EQ(game.state.animalsLeft, 19);
        EXPECT_EQ(game.state.smiteCounts[c.species], 1);
        EXPECT_EQ(fresh.platform.sounds, std::vector<std::string>{c.sound});
        EXPECT_EQ(game.screen.damageGauge.value, 7 + c.damage);
        // The body stays where it fell while the blood runs.
        EXPECT_TRUE(game.state.animals[5].active);
        // The species is cleared although the slot stays active, and the splat is filed under the
        // same index, so slot, sprite and blood share the number 5.
        EXPECT_EQ(game.state.animals[5].species, 0);
        EXPECT_TRUE(game.screen.picAnimals.exists(5));
        const SplatSlot& splat = game.state.splats[5];
        EXPECT_TRUE(splat.active);
        EXPECT_EQ(splat.frame, 1);
        EXPECT_EQ(splat.picture1, game.paths.bloodPicture1);
        EXPECT_EQ(splat.picture2, game.paths.bloodPicture2);
        // 19 animals are still wanted and the damage is at most 9 of 100, so neither way of ending
        // a round has been reached.
        EXPECT_EQ(game.roundsEnded, 0u);
    }
}

TEST_F(SmiteTest, SilentWhenSoundIsOffAndScoreSaturates) {
    g.state.soundOn = false;
    // Level 2 earns 10 points, and 32765 + 10 = 32775 is more than a signed 16-bit score can hold,
    // so it must stop at 32767 instead of wrapping to a negative number.
    g.state.score = 32765;
    placeAnimal(1, 7, 5000, 6200, 300, 300, 2);
    SmiteAnimal(g, 1);
    EXPECT_TRUE(h.platform.sounds.empty());
    EXPECT_EQ(g.state.score, 32767);
}

// The quota is met and the car wrecked by the same hit: one round end, a win.
TEST_F(SmiteTest, QuotaAndWreckInOneHitEndTheRoundOnceAsWon) {
    // One hit reaches both limits: the quota goes from 1 to 0, and species 9 does 2 damage, which
    // takes 9 to 11 against a limit of 10.
    g.state.skill = 1;
    g.state.animalsLeft = 1;
    g.state.carDamageLimit = 10;
    g.state.carDamage = 9;
    g.state.timeLimitMinutes = 2;
    placeAnimal(4, 9, 5000, 6200, 300, 300, 2);
    SmiteAnimal(g, 4);
    EXPECT_EQ(g.roundsEnded, 1u);
    ASSERT_EQ(h.platform.reports.size(), 1u);
    // rfind with position 0 looks only at the start of the headline, so this is a prefix check and
    // the rest of the text may vary.
    EXPECT_EQ(h.platform.reports[0].headline.rfind("You hit", 0), 0u) << h.platform.reports[0].headline;
    EXPECT_TRUE(h.platform.questions.empty()) << "a won round asks nothing";
    EXPECT_TRUE(h.platform.enabled(TimerId::Timer3)) << "the next round's countdown";
}

// Wrecked and straight into a new game: the next animal in that slot is not
// taken over by the old blood.
TEST_F(SmiteTest, WreckingHitLeavesNoBloodForTheNextGame) {
    g.Form_Load();
    // The two handlers play the part of the player and are set before the menu click. One picks a
    // car that breaks at 10 damage, the other says yes to every question, which is how the wreck
    // leads straight into another game.
    h.platform.onSelectCar = [this](SelectCarDialog& d) {
        g.state.carPicture = "car.gif";
        g.state.carAccel = 10;
        g.state.carBraking = 10;
        g.state.carCoasting = 1;
        g.state.carDamageLimit = 10;
        d.cmdOK_Click();
    };
    h.platform.onYesNo = [](const std::string&, const std::string&) { return true; };
    g.mnuNew_Click();
    // The fake clock has to move on before the round is under way; the assertion after it makes
    // sure that the hit falls inside a started round.
    h.platform.advance(2250);
    ASSERT_TRUE(g.state.roundStarted);
    g.state.carDamage = 9;
    placeAnimal(1, 9, 5000, 6200, 300, 300, 1);
    SmiteAnimal(g, 1);
    ASSERT_EQ(g.roundsEnded, 1u);
    ASSERT_EQ(h.platform.questions.size(), 1u);
    // The old splat must be gone by now. If it were still active, the ticks below could run its
    // frames on the rabbit that takes over slot 1.
    EXPECT_FALSE(g.state.splats[1].active);
    Sprite& rabbit = placeAnimal(1, 1, 3000, 2000);
    // placeAnimal stores the picture's file name in the slot but gives the sprite no image. The
    // image is set here so that the last check can tell whether blood has replaced it.
    rabbit.picture = g.pictures.get(g.paths.animalPicture[1]);
    ASSERT_EQ(h.platform.interval(TimerId::Timer1), 10);
    h.platform.advance(35);  // three ticks: long enough for a whole blood animation
    ASSERT_TRUE(g.state.animals[1].active) << "the new rabbit lives";
    EXPECT_EQ(g.state.animals[1].species, 1);
    EXPECT_EQ(g.screen.picAnimals.get(1)->picture, g.pictures.get(g.paths.animalPicture[1]));
}

TEST_F(SmiteTest, LastAnimalOfTheQuotaEndsTheRound) {
    g.state.skill = 1;
    // The fixture's damage limit of 30000 stays in force, so the quota is the only thing that can
    // end this round.
    g.state.animalsLeft = 1;
    g.state.timeLimitMinutes = 2;
    placeAnimal(4, 1, 5000, 6200);
    SmiteAnimal(g, 4);
    EXPECT_EQ(g.roundsEnded, 1u);
    ASSERT_EQ(h.platform.reports.size(), 1u);
    EXPECT_EQ(h.platform.reports[0].headline.rfind("You hit", 0), 0u) << h.platform.reports[0].headline;
}

// Paints blood on a car whose pixels are known in advance, so that each changed pixel can be told
// from the body. The car's surfaceRevision serves as the count of drops that really painted.
struct SplatterTest : FieldTest {
    // Held without an alpha byte, because the tests compare it with what pixel() returns; carOf
    // adds the opaque alpha when it fills the picture.
    static constexpr std::uint32_t kBody = 0x2050C0;
    // A car w x h pixels, its left `clearColumns` columns see-through.
    void carOf(int w, int h, int clearColumns = 0) {
        // Pixels lie row by row, so (x, y) is at y * w + x. A value of 0 has no alpha and reads
        // back as the car's back colour.
        Picture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), 0xFF000000u | kBody)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < clearColumns; ++x) p.argb[static_cast<std::size_t>(y * w + x)] = 0;
        car.load(std::make_shared<Picture>(p));
    }
};

TEST_F(SplatterTest, SevenPixelsALevelOnTheBonnetOnly) {
    for (i16 level : {1, 2}) {
        SCOPED_TRACE(level);
        carOf(40, 60, 10);
        placeAnimal(1, 1, 0, 0, 300, 300, level);
        for (int round = 0; round < 50; ++round) {
            const auto before = car.surfaceRevision;
            SplatterCar(g, 1);
            // Every draw that falls on the body paints; blood is never the grey back colour.
            const auto painted = car.surfaceRevision - before;
            // This is an upper bound, not an equality: a drop on one of the 10 see-through columns
            // paints nothing, so a splatter may count fewer than 7 or 14.
            EXPECT_LE(painted, 7u * level);
        }
        int bloodPixels = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::uint32_t p = car.pixel(x, y);
                if (x < 10) {
                    EXPECT_EQ(p, car.backColour) << "see-through pixel " << x << "," << y;
                } else if (y >= 12) {
                    EXPECT_EQ(p, kBody) << "below the top fifth " << x << "," << y;
                } else {
                    bloodPixels += p != kBody;
                }
            }
        // Level 1 throws 50 * 7 = 350 drops. Some are lost on the clear columns and others land on
        // the same pixel, so 50 is a loose floor that only shows blood really arrived.
        EXPECT_GT(bloodPixels, 50);
    }
}

TEST_F(SplatterTest, EveryDrawPaintsOnASolidCar) {
    for (i16 level : {1, 2}) {
        carOf(50, 80);
        placeAnimal(1, 1, 0, 0, 300, 300, level);
        const auto before = car.surfaceRevision;
        SplatterCar(g, 1);
        EXPECT_EQ(car.surfaceRevision - before, 7u * level) << level;
    }
}

// One pixel wide and five high: every drop lands on (0,0), so the pixel keeps
// the last colour of each splatter, carried components and all.
TEST_F(SplatterTest, ColourOneSetsRedAndKeepsThePreviousGreenAndBlue) {
    carOf(1, 5);
    placeAnimal(1, 1, 0, 0, 300, 300, 1);
    const std::set<std::uint32_t> full = {0x802522, 0x8F1208, 0x9B0606, 0x6D0707, 0xE25B12};
    std::set<std::uint32_t> seen;
    // The sets are compared whole, so each expected colour must turn up within these splatters and
    // no other colour may.
    for (int i = 0; i < 3000; ++i) {
        car.clear();
        SplatterCar(g, 1);
        seen.insert(car.pixel(0, 0));
    }
    std::set<std::uint32_t> expected = full;
    // Colour one changes the red part alone: after 0x802522 the green and blue 0x2522 remain and
    // the pixel reads 0xFF2522. Each full colour thus has one such variant.
    for (std::uint32_t c : full) expected.insert(0xFF0000 | (c & 0xFFFF));
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace skidpelt::test
