// How each species moves: its sideways step, when it freezes or leaps, and the
// common carry, hit and off-screen steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AnimalsFixture.h"
#include "animals/Smite.h"
#include "behaviours/Movers.h"

namespace skidpelt::test {
namespace {

using Mover = void (*)(Game&, i16);

// inPath sets the animal at 5095..5545 with its bottom at 6245, inside the car's width and exactly
// 100 above it. farAway sets it at 3000..3450, far above and to the left of the car.
struct BehavioursTest : FieldTest {
    // An animal of 450 x 300, its bottom `gap` above the car's path lead.
    Sprite& inPath(int slot, i16 species) { return placeAnimal(slot, species, car.left + 100, car.top - 400); }
    Sprite& farAway(int slot, i16 species) { return placeAnimal(slot, species, 3000, 2000); }
};

TEST_F(BehavioursTest, PathTestEdges) {
    // The animal's bottom is at top + 300; the car's top at 6345.
    struct Case {
        const char* what;
        float left, top, width;
        bool inPath;
    };
    // The whole animal must lie within the car's width, where the hit test is content with an
    // overlap. Its bottom must reach 6345 - 100 = 6245, so a top of 5945 counts and 5944 does not,
    // and there is no limit further down.
    const Case cases[] = {
        {"bottom 100 above the car", 5000, 5945, 300, true},
        {"bottom 101 above the car", 5000, 5944, 300, false},
        {"left on the car's left", 4995, 5945, 300, true},
        {"left one short of the car's left", 4994, 5945, 300, false},
        {"right on the car's right", 5445, 5945, 300, true},
        {"right one past the car's right", 5446, 5945, 300, false},
        {"far below the car, within its width", 5000, 9000, 300, true},
    };
    for (const Case& c : cases) {
        placeAnimal(1, 1, c.left, c.top, c.width, 300);
        EXPECT_EQ(InCarPath(g, 1), c.inPath) << c.what;
    }
}

// One row for each mover with the plain pattern: a random whole step to the left of 1 to range
// twips, and for some a halt in the car's path. Cat, squirrel and doe follow other rules and have
// tests of their own.
struct MoverCase {
    const char* name;
    Mover move;
    i16 species;
    int range;
    bool freezesInPath;
};
const MoverCase kMovers[] = {
    {"rabbit", MoveRabbit, 1, 250, true},  {"opossum", MoveOpossum, 4, 100, true},
    {"dog", MoveDog, 6, 375, true},        {"child", MoveChild, 7, 200, false},
    {"granny", MoveGranny, 8, 100, false},
};

TEST_F(BehavioursTest, SimpleMoversStepWithinTheirRangeAndFreezeInThePath) {
    for (const MoverCase& m : kMovers) {
        SCOPED_TRACE(m.name);
        std::vector<int> steps;
        for (int i = 0; i < 4000; ++i) {
            // The animal is set back on each pass, so a step is always measured from 3000 and
            // steps cannot add up.
            Sprite& s = farAway(1, m.species);
            m.move(g, 1);
            ASSERT_EQ(s.top, 2000) << "no carry while the car stands";
            const float step = 3000 - s.left;
            // The check for a whole number comes before the cast, which would hide a fraction.
            ASSERT_EQ(step, std::floor(step));
            steps.push_back(static_cast<int>(step));
        }
        const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
        // Even for the widest range of 375 each value is expected more than ten times in 4000
        // draws, so both ends should turn up.
        EXPECT_EQ(*lo, 1);
        EXPECT_EQ(*hi, m.range);

        Sprite& s = inPath(1, m.species);
        const float before = s.left;
        m.move(g, 1);
        if (m.freezesInPath)
            EXPECT_EQ(s.left, before);
        else
            EXPECT_LT(s.left, before) << "this one never looks at the car";
    }
}

TEST_F(BehavioursTest, MovingCarCarriesAnimalsDownByTheScrollStep) {
    // Both values are needed: a speed above 0 means the car is moving, and scrollStep says how far
    // the animals are carried, here from 2000 to 2140.
    g.state.speed = 40;
    g.state.scrollStep = 140;
    for (const MoverCase& m : kMovers) {
        Sprite& s = farAway(1, m.species);
        m.move(g, 1);
        EXPECT_EQ(s.top, 2140) << m.name;
    }
    // Only the carry is checked here, so one species code serves all three movers.
    for (Mover m : {MoveCat, MoveSquirrel, MoveDoe}) {
        g.squirrelPace[1] = 0;
        Sprite& s = farAway(1, 3);
        m(g, 1);
        EXPECT_EQ(s.top, 2140);
    }
}

TEST_F(BehavioursTest, AnimalCarriedIntoTheCarIsHit) {
    g.state.speed = 40;
    g.state.scrollStep = 140;
    for (const MoverCase& m : kMovers) {
        SCOPED_TRACE(m.name);
        const i16 scoreBefore = g.state.score;
        // Bottom 100 short of the car: the carry closes the gap. Wide enough to
        // stay over the car whatever its step.
        placeAnimal(2, m.species, car.left - 50, car.top - 400, 1200, 300);
        // The animal spans 4945..6145. The carry takes its bottom from 6245 to 6385, past the
        // car's top at 6345, and even the longest step of 375 leaves its right edge at 5770,
        // beyond the car's 5745.
        m.move(g, 2);
        EXPECT_EQ(g.state.score, scoreBefore + 5);
        EXPECT_TRUE(g.state.splats[2].active);
        EXPECT_TRUE(g.screen.picAnimals.exists(2)) << "hit, so not removed";
        // The next mover uses slot 2 again, and a splat left over from this one would let its
        // check pass without a hit.
        g.state.splats[2] = {};
    }
}

// At a standstill only the squirrel keeps what has left the field.
TEST_F(BehavioursTest, OffScreenAnimalsAreRemovedEvenAtAStandstill) {
    struct Case {
        const char* name;
        Mover move;
        i16 species;
        bool removed;
    };
    const Case cases[] = {
        {"rabbit", MoveRabbit, 1, true}, {"cat", MoveCat, 3, true},     {"child", MoveChild, 7, true},
        {"doe", MoveDoe, 9, true},       {"squirrel", MoveSquirrel, 2, false},
    };
    for (const Case& c : cases) {
        g.squirrelPace[1] = 0;
        placeAnimal(1, c.species, -460, 3000);  // right edge already past the left
        c.move(g, 1);
        EXPECT_EQ(!g.state.animals[1].active, c.removed) << c.name;
        EXPECT_EQ(g.state.animals[1].active, g.screen.picAnimals.exists(1)) << c.name;
    }
    // Pace and position are the same as in the table, so the speed alone makes the difference.
    g.state.speed = 10;
    g.squirrelPace[1] = 0;
    placeAnimal(1, 2, -460, 3000);
    MoveSquirrel(g, 1);
    EXPECT_FALSE(g.state.animals[1].active) << "a moving car does sweep the squirrel away";
}

TEST_F(BehavioursTest, SquirrelAndCatLeapExactly325EitherWayInThePath) {
    struct Case {
        const char* name;
        Mover move;
        i16 species;
    };
    for (const auto& [name, move, species] : {Case{"cat", MoveCat, 3}, Case{"squirrel", MoveSquirrel, 2}}) {
        SCOPED_TRACE(name);
        int leftwards = 0, rightwards = 0;
        constexpr int kTrials = 4000;
        for (int i = 0; i < kTrials; ++i) {
            // The pace must not matter: the leap comes before it.
            g.squirrelPace[1] = static_cast<i16>(i % 7);
            Sprite& s = inPath(1, species);
            const float before = s.left;
            // The first draw after the re-seed picks the side: its lower half, left.
            Rng next = g.rng;
            next.reseed(g.platform.timeOfDay());
            const float side = next.next() < 0.5f ? -325 : 325;
            move(g, 1);
            const float moved = s.left - before;
            ASSERT_EQ(moved, side);
            (moved < 0 ? leftwards : rightwards)++;
        }
        const double sd = std::sqrt(kTrials * 0.25);
        EXPECT_NEAR(leftwards, kTrials / 2.0, 6 * sd);
        EXPECT_NEAR(rightwards, kTrials / 2.0, 6 * sd);
    }
}

TEST_F(BehavioursTest, CatAndSquirrelStepUpTo300OutOfThePath) {
    for (Mover move : {MoveCat, MoveSquirrel}) {
        int lo = 1000, hi = 0;
        for (int i = 0; i < 4000; ++i) {
            // Pace 0 is the start of the squirrel's moving spell. If the counter ran on, half the
            // calls would stand still and the lowest step would be 0.
            g.squirrelPace[1] = 0;
            Sprite& s = farAway(1, move == MoveCat ? 3 : 2);
            move(g, 1);
            const int step = static_cast<int>(3000 - s.left);
            lo = std::min(lo, step);
            hi = std::max(hi, step);
        }
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 300);
    }
}

// Three ticks on, three ticks still; the counter belongs to the slot.
TEST_F(BehavioursTest, SquirrelRhythmSurvivesANewSquirrelInTheSlot) {
    // Runs the squirrel in slot 6 for n ticks and writes M for a tick that changed its left and -
    // for one that did not.
    auto ticks = [&](int n) {
        std::string pattern;
        for (int i = 0; i < n; ++i) {
            Sprite& s = *g.screen.picAnimals.get(6);
            const float before = s.left;
            MoveSquirrel(g, 6);
            pattern += s.left != before ? 'M' : '-';
        }
        return pattern;
    };
    placeAnimal(6, 2, 3000, 2000);
    // Fourteen ticks are two full cycles of six and two moving ticks of a third.
    EXPECT_EQ(ticks(14), "MMM---MMM---MM");
    RemoveAnimal(g, 6);
    placeAnimal(6, 2, 3000, 2000);
    // One moving tick of that third cycle is still due, so the pattern opens with a single M; a
    // counter reset with the new animal would give MMM--.
    EXPECT_EQ(ticks(5), "M---M") << "the new squirrel picks up the old one's pace";
    // 14 + 5 = 19 ticks are three cycles of six and one more, which leaves the counter at 1.
    EXPECT_EQ(g.squirrelPace[6], 1);
    EXPECT_EQ(g.squirrelPace[5], 0) << "each slot its own counter";
}

TEST_F(BehavioursTest, DoeThreeWays) {
    // The doe is 450 wide; the car spans 4995..5745, its top 6345.
    struct Case {
        const char* what;
        float left, top;
        int minStep, maxStep;
    };
    const Case cases[] = {
        {"near the car, not past its right: stands", 5000, 5945, 0, 0},
        {"near the car, right edges together: stands", 5295, 5945, 0, 0},
        {"near the car, wholly left of it: stands", 1000, 5945, 0, 0},
        {"past the car's right, left within it: 100", 5400, 5945, 100, 100},
        {"far above, left of the car's left on: 100", 4995, 1000, 100, 100},
        {"far above, right of the car: 100", 8000, 1000, 100, 100},
        {"far above, left of the car: 1..375", 2000, 1000, 1, 375},
        {"one twip too high to notice: 1..375", 1000, 5944, 1, 375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int lo = 1000, hi = -1;
        for (int i = 0; i < (c.minStep == c.maxStep ? 20 : 4000); ++i) {
            Sprite& s = placeAnimal(1, 9, c.left, c.top);
            MoveDoe(g, 1);
            const int step = static_cast<int>(c.left - s.left);
            lo = std::min(lo, step);
            hi = std::max(hi, step);
        }
        EXPECT_EQ(lo, c.minStep);
        EXPECT_EQ(hi, c.maxStep);
    }
}

TEST_F(BehavioursTest, SlotWithoutASpriteIsFreedNotMoved) {
    for (Mover m : {MoveRabbit, MoveSquirrel, MoveCat, MoveOpossum, MoveDog, MoveChild, MoveGranny, MoveDoe}) {
        placeAnimal(3, 1, 3000, 2000);
        // The slot is still active after this, so its being free below is the mover's own work.
        g.screen.picAnimals.destroy(3);
        m(g, 3);
        EXPECT_FALSE(g.state.animals[3].active);
    }
}

}  // namespace
}  // namespace skidpelt::test
