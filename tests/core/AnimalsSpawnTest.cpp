// Choosing, placing and loading new animals.
#include <algorithm>
#include <cmath>
#include <map>

#include "AnimalsFixture.h"
#include "animals/Animals.h"
#include "animals/Smite.h"
#include "game/Species.h"

namespace skidpelt::test {
namespace {

using SpawnTest = FieldTest;

TEST_F(SpawnTest, EachSpeciesCarriesItsFilesDamageAndLevel) {
    struct Case {
        i16 code;
        const char* picture;
        const char* sound;
        i16 damage;
    };
    const Case cases[] = {
        {1, "/game/graphics/animals/rabbit.gif", "/game/sounds/tornoff2.wav", 1},
        {2, "/game/graphics/animals/squirrel.gif", "/game/sounds/tornoff2.wav", 1},
        {3, "/game/graphics/animals/kitty.gif", "/game/sounds/tornoff2.wav", 1},
        {4, "/game/graphics/animals/opossum.gif", "/game/sounds/tornoff2.wav", 1},
        {6, "/game/graphics/animals/doggie.gif", "/game/sounds/ddeath.wav", 1},
        {7, "/game/graphics/animals/child.gif", "/game/sounds/tornoff2.wav", 2},
        {8, "/game/graphics/animals/granny.gif", "/game/sounds/tornoff2.wav", 2},
        {9, "/game/graphics/animals/doe.gif", "/game/sounds/tornoff2.wav", 2},
    };
    // Draw until every species has turned up at least once; skill 2 can give them all.
    std::map<i16, AnimalSlot> seen;
    // The cap of 2000 keeps a species that is never drawn from hanging the test; the size check
    // below then fails instead. The smallest share at skill 2 is one in nine, so the loop normally
    // stops long before the cap.
    for (int i = 0; i < 2000 && seen.size() < std::size(cases); ++i) {
        InitAnimal(g, 2, 3);
        seen[g.state.animals[3].species] = g.state.animals[3];
    }
    ASSERT_EQ(seen.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const AnimalSlot& a = seen.at(c.code);
        EXPECT_EQ(a.picture, c.picture);
        EXPECT_EQ(a.hitSound, c.sound);
        EXPECT_EQ(a.damage, c.damage);
        EXPECT_EQ(a.level, 2);
        EXPECT_TRUE(a.active);
        EXPECT_EQ(a.bloodPicture1, "/game/graphics/animals/rabblood.gif");
        EXPECT_EQ(a.bloodPicture2, "/game/graphics/animals/rabblood2.gif");
    }
    // kSpecies is indexed by the species code itself, so the codes not in use need rows too, with
    // no picture and no damage.
    for (i16 reserved : {0, 5, 10, 11, 12, 13}) {
        EXPECT_TRUE(kSpecies[reserved].picture.empty()) << reserved;
        EXPECT_EQ(kSpecies[reserved].damage, 0) << reserved;
    }
}

// Skills above 2 play as 2; the dog takes the reserved raccoon's share.
TEST_F(SpawnTest, SpeciesOddsBySkill) {
    struct Case {
        i16 skill;
        i16 level;
        std::map<i16, double> odds;
    };
    const double s6 = 1.0 / 6, s9 = 1.0 / 9;
    const Case cases[] = {
        {0, 1, {{1, s6}, {2, s6}, {3, s6}, {4, s6}, {6, 2 * s6}}},  // no round yet: as round 1
        {1, 1, {{1, s6}, {2, s6}, {3, s6}, {4, s6}, {6, 2 * s6}}},
        {2, 2, {{1, s9}, {2, s9}, {3, s9}, {4, s9}, {6, 2 * s9}, {7, s9}, {8, s9}, {9, s9}}},
        {4, 2, {{1, s9}, {2, s9}, {3, s9}, {4, s9}, {6, 2 * s9}, {7, s9}, {8, s9}, {9, s9}}},
    };
    constexpr int kDraws = 9000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        std::map<i16, int> counts;
        for (int i = 0; i < kDraws; ++i) {
            InitAnimal(g, c.skill, 1);
            ASSERT_EQ(g.state.animals[1].level, c.level);
            ++counts[g.state.animals[1].species];
        }
        for (const auto& [code, n] : counts) EXPECT_TRUE(c.odds.count(code)) << "species " << code << " drawn";
        for (const auto& [code, p] : c.odds) {
            // Six standard deviations: a fair draw stays inside, a missing or doubled share does not.
            const double mean = kDraws * p, sd = std::sqrt(kDraws * p * (1 - p));
            EXPECT_NEAR(counts[code], mean, 6 * sd) << "species " << code;
        }
    }
}

TEST_F(SpawnTest, RandomXAndYCoverTheOuterWindow) {
    // The metrics are width, height and screen top. The two ranges differ at their ends: x runs
    // from 1 up to the width itself, y from 0 to one less than the height.
    h.platform.metrics = {9975, 8865, 1500};
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    for (int i = 0; i < 20000; ++i) {
        const int x = RandomX(g), y = RandomY(g);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_GE(minX, 1);
    EXPECT_LE(maxX, 9975);
    EXPECT_GE(minY, 0);
    EXPECT_LE(maxY, 8864);
    // The whole range is reachable, not just most of it.
    EXPECT_LE(minX, 10);
    // Eleven of the 9975 values lie at 9965 or above, so 20000 fair draws should land there about
    // 22 times.
    EXPECT_GE(maxX, 9965);
    EXPECT_LE(minY, 10);
    EXPECT_GE(maxY, 8854);
}

// Below the status frame an animal comes in from the right edge or from the
// window's screen top, by a fair coin.
TEST_F(SpawnTest, PlacementAroundTheFrameBottom) {
    struct Case {
        float screenTop;
    };
    // The height makes half the draws fall below the frame's bottom (1215).
    const float width = 9975, height = 2432;
    // With this height y runs from 0 to 2431, which gives 1216 values up to 1215 and 1216 values
    // above it. The screen top is tried on both sides of zero because 450 can also be drawn by
    // chance, and -450 cannot.
    for (const Case c : {Case{450}, Case{-450}}) {
        SCOPED_TRACE(c.screenTop);
        h.platform.metrics = {width, height, c.screenTop};
        constexpr int kSpawns = 40000;
        int atRightEdge = 0, atScreenTop = 0, at1215 = 0, at1216 = 0;
        for (int i = 0; i < kSpawns; ++i) {
            SpawnAnimal(g);
            const Sprite* s = g.screen.picAnimals.get(1);
            ASSERT_NE(s, nullptr);
            const float x = s->left, y = s->top;
            // A point drawn below the frame is always moved, so a y above 1215 is allowed only
            // together with an x on the right edge.
            if (y > 1215) {
                ASSERT_EQ(x, width) << "a point below the frame was kept at y " << y;
                ASSERT_LE(y, height - 1);
                ++atRightEdge;
                at1216 += y == 1216;
            } else {
                ASSERT_GE(x, 1);
                ASSERT_LE(x, width);
                atScreenTop += y == c.screenTop;
                // Points on the right edge are left out, so that only a point plainly used as
                // drawn is counted.
                at1215 += y == 1215 && x != width;
            }
            // Freeing the slot makes the next spawn land in slot 1 again, which is where the loop
            // looks.
            RemoveAnimal(g, 1);
        }
        EXPECT_GT(at1215, 0) << "a point on the frame's bottom is used as drawn";
        EXPECT_GT(at1216, 0) << "one twip below the frame goes to the right edge";
        // Each way a quarter of all spawns; drawn points at exactly the screen top add a handful.
        const double mean = kSpawns / 4.0, sd = std::sqrt(kSpawns * 0.25 * 0.75);
        // Half the draws fall below the frame and the coin halves them again: 10000 expected, with
        // a deviation of about 86.6, so roughly 520 either way is accepted.
        EXPECT_NEAR(atRightEdge, mean, 6 * sd);
        // A top of 450 is also drawn directly about 40000 / 2432 = 16 times, hence the allowance
        // of 40 on top.
        EXPECT_NEAR(atScreenTop, mean, 6 * sd + (c.screenTop >= 0 ? 40 : 0));
    }
}

TEST_F(SpawnTest, SpawnedSpriteTakesThePictureAndComesToFront) {
    g.state.skill = 1;
    // A known value for the next z makes it visible that the new sprite took exactly that place in
    // the order.
    g.screen.nextZ = 77;
    SpawnAnimal(g);
    const AnimalSlot& a = g.state.animals[1];
    const Sprite* s = g.screen.picAnimals.get(1);
    ASSERT_TRUE(a.active);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->picture, nullptr);
    // Pictures are measured in pixels and sprites in twips, so the size must be converted.
    EXPECT_EQ(s->width, static_cast<float>(s->picture->width * kTwipsPerPixel));
    EXPECT_EQ(s->height, static_cast<float>(s->picture->height * kTwipsPerPixel));
    EXPECT_EQ(s->picture, g.pictures.get(a.picture)) << "the slot's own picture";
    EXPECT_TRUE(s->visible);
    EXPECT_TRUE(s->enabled);
    EXPECT_EQ(s->z, 77u);
    EXPECT_EQ(a.level, 1);
}

TEST_F(SpawnTest, LowestFreeSlotIsReusedAndAFullFieldDrawsNothing) {
    g.state.skill = 2;
    for (int i = 1; i <= kAnimalSlots; ++i) {
        SpawnAnimal(g);
        ASSERT_TRUE(g.state.animals[i].active) << i;
        ASSERT_TRUE(g.screen.picAnimals.exists(i)) << i;
    }
    // Comparing the generator's state also catches a draw whose result is thrown away, which no
    // check on the slots would show.
    const auto rngBefore = g.rng.state();
    const auto zBefore = g.screen.nextZ;
    SpawnAnimal(g);
    EXPECT_EQ(g.rng.state(), rngBefore) << "a full field makes no draws";
    EXPECT_EQ(g.screen.nextZ, zBefore);

    // Slot 9 is freed before slot 4, yet 4 is filled first: the lowest index wins, not the slot
    // that has been free longest.
    RemoveAnimal(g, 9);
    RemoveAnimal(g, 4);
    EXPECT_FALSE(g.screen.picAnimals.exists(4));
    SpawnAnimal(g);
    EXPECT_TRUE(g.state.animals[4].active);
    EXPECT_FALSE(g.state.animals[9].active);
    SpawnAnimal(g);
    EXPECT_TRUE(g.state.animals[9].active);
    EXPECT_TRUE(g.screen.picAnimals.exists(9));
}

TEST_F(SpawnTest, MissingPictureFreesTheSlotAndWarnsOncePerFile) {
    const std::string rabbit = "/game/graphics/animals/rabbit.gif";
    h.platform.files.erase(rabbit);
    g.state.skill = 1;
    int rabbitsTried = 0;
    for (int i = 0; i < 300; ++i) {
        SpawnAnimal(g);
        for (int s = 1; s <= kAnimalSlots; ++s) {
            // Slot and sprite must be there together or not at all; a failed load may not leave
            // one without the other.
            ASSERT_EQ(g.state.animals[s].active, g.screen.picAnimals.exists(s)) << s;
            if (g.state.animals[s].active) {
                EXPECT_NE(g.state.animals[s].species, 1);
                RemoveAnimal(g, static_cast<i16>(s));
            } else if (g.state.animals[s].species == 1) {
                // A failed load leaves species 1 behind in an inactive slot, which is how a try is
                // recognised. It is reset to 0 so that the next pass does not count the same try
                // twice.
                ++rabbitsTried;
                g.state.animals[s].species = 0;
            }
        }
    }
    ASSERT_GT(rabbitsTried, 1);
    ASSERT_EQ(h.platform.warnings.size(), 1u);
    EXPECT_NE(h.platform.warnings[0].find(rabbit), std::string::npos);
    // The file is asked for once although several rabbits were tried, so the failure has to be
    // remembered along with the warning.
    EXPECT_EQ(std::count(h.platform.loads.begin(), h.platform.loads.end(), rabbit), 1);
}

}  // namespace
}  // namespace skidpelt::test
