// Traffic cones: where they appear, when the car hits one, and when they go.
#include <algorithm>

#include "AnimalsFixture.h"
#include "obstacles/Obstacles.h"

namespace skidpelt::test {
namespace {

using ObstaclesTest = FieldTest;

// The picture's 20 x 24 pixels become 300 x 360 twips at 15 twips a pixel, and the sprite takes
// the z that nextZ held before the call.
TEST_F(ObstaclesTest, SpawnedConeStartsAtTheWindowsScreenTopOnTheRoad) {
    h.platform.metrics.screenTop = 450;
    g.screen.nextZ = 9;
    SpawnObstacle(g);
    const ObstacleSlot& o = g.state.obstacles[1];
    EXPECT_TRUE(o.active);
    EXPECT_EQ(o.kind, 1);
    EXPECT_EQ(o.damage, 3);
    EXPECT_EQ(o.picture, "/game/graphics/obs/cone.gif");
    const Sprite* s = g.screen.picObs.get(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->top, 450);
    EXPECT_GE(s->left, 990);
    EXPECT_LE(s->left, 8805);
    EXPECT_EQ(s->width, 20 * 15);
    EXPECT_EQ(s->height, 24 * 15);
    EXPECT_TRUE(s->visible);
    EXPECT_TRUE(s->enabled);
    EXPECT_EQ(s->z, 9u);
}

TEST_F(ObstaclesTest, RandomObstacleXSpansTheRoadInclusive) {
    // 7816 places; in 100000 draws each edge turns up but for a chance of 3 in a million.
    int lo = 1 << 20, hi = -1;
    for (int i = 0; i < 100000; ++i) {
        const int x = RandomObstacleX(g);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_EQ(lo, 990);
    EXPECT_EQ(hi, 990 + 7815);
}

TEST_F(ObstaclesTest, LowestFreeSlotAndTenAtMost) {
    for (int i = 1; i <= kObstacleSlots; ++i) SpawnObstacle(g);
    for (int i = 1; i <= kObstacleSlots; ++i) ASSERT_TRUE(g.state.obstacles[i].active && g.screen.picObs.exists(i));
    // An unchanged generator state shows that a spawn on a full road gives up before drawing
    // anything; a stray draw would shift the random numbers that come after it.
    const auto rng = g.rng.state();
    SpawnObstacle(g);
    EXPECT_EQ(g.rng.state(), rng) << "a full road draws nothing";
    RemoveObstacle(g, 7);
    RemoveObstacle(g, 3);
    SpawnObstacle(g);
    EXPECT_TRUE(g.state.obstacles[3].active);
    EXPECT_FALSE(g.state.obstacles[7].active);
    EXPECT_FALSE(g.screen.picObs.exists(7));
}

// The car spans 4995..5745 with its top at 6345; a cone is 300 x 360.
TEST_F(ObstaclesTest, ContactEdges) {
    struct Case {
        const char* what;
        float left, top, width;
        bool hit;
    };
    const Case cases[] = {
        {"bottom 100 into the car", 5000, 6085, 300, true},
        {"bottom 99 into the car", 5000, 6084, 300, false},
        {"left edge on the car's left", 4995, 6100, 300, true},
        {"left edge on the car's right", 5745, 6100, 300, true},
        {"left edge past the car", 5746, 6100, 300, false},
        {"right edge on the car's left", 4695, 6100, 300, true},
        {"right edge short of the car", 4694, 6100, 300, false},
        {"wider than the car, overhanging both sides", 4900, 6100, 1000, false},
        {"wider than the car, left edges together", 4995, 6100, 1000, true},
        {"wider than the car, right edges together", 4745, 6100, 1000, true},
        {"wholly below the car", 5000, 9000, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        Game& game = fresh.game;
        game.state.carDamageLimit = 100;
        game.screen.car.left = 4995;
        game.screen.car.top = 6345;
        game.screen.car.width = 750;
        game.state.obstacles[2] = {1, 3, true, game.paths.cone};
        game.screen.picObs.create(2);
        Sprite& s = *game.screen.picObs.get(2);
        s.left = c.left;
        s.top = c.top;
        s.width = c.width;
        s.height = 360;
        CheckObstacleHit(game, 2);
        EXPECT_EQ(game.state.obstaclesHit, c.hit ? 1 : 0);
        EXPECT_EQ(game.state.obstacles[2].active, !c.hit);
        EXPECT_EQ(game.screen.picObs.exists(2), !c.hit);
    }
}

TEST_F(ObstaclesTest, HitCostsDamageAndTwoPointsBelowZero) {
    g.state.score = 1;
    g.state.carDamage = 4;
    placeCone(5, 5000, 6100);
    CheckObstacleHit(g, 5);
    EXPECT_EQ(g.state.carDamage, 7);
    EXPECT_EQ(g.state.obstaclesHit, 1);
    EXPECT_EQ(g.state.score, -1);
    EXPECT_EQ(g.screen.damageGauge.value, 7);
    EXPECT_EQ(g.screen.panels[3], "Score: -1");
    EXPECT_FALSE(g.state.obstacles[5].active);
    EXPECT_FALSE(g.screen.picObs.exists(5));

    CheckObstacleHit(g, 5);
    EXPECT_EQ(g.state.obstaclesHit, 1) << "a removed cone is not hit again";
}

TEST_F(ObstaclesTest, ConeThatWrecksTheCarEndsTheRound) {
    // Damage equal to the limit is enough for a wreck: the cone's 3 against a limit of 3.
    g.state.carDamageLimit = 3;
    g.state.animalsLeft = 5;
    // Answering yes keeps the play-again question from ending the program, which would leave this
    // test by an exception.
    h.platform.onYesNo = [](const std::string&, const std::string&) { return true; };
    placeCone(1, 5000, 6100);
    CheckObstacleHit(g, 1);
    EXPECT_EQ(g.roundsEnded, 1u);
    EXPECT_FALSE(g.state.obstacles[1].active);
    EXPECT_FALSE(g.screen.picObs.exists(1));
}

TEST_F(ObstaclesTest, OffScreenFromTheStatusBarsTop) {
    struct Case {
        float top;
        bool removed;
    };
    for (const Case c : {Case{7814, false}, Case{7815, true}, Case{9000, true}}) {
        placeCone(4, 3000, c.top);
        CheckObstacleOffScreen(g, 4);
        EXPECT_EQ(!g.state.obstacles[4].active, c.removed) << c.top;
        EXPECT_EQ(g.state.obstacles[4].active, g.screen.picObs.exists(4)) << c.top;
    }
}

TEST_F(ObstaclesTest, RemovingAMissingSpriteChangesNothing) {
    // The slot is marked active but has no sprite. The three calls go by the sprite, so the cone
    // is neither freed nor counted as hit, and the slot stays as it was.
    g.state.obstacles[6].active = true;
    RemoveObstacle(g, 6);
    CheckObstacleOffScreen(g, 6);
    CheckObstacleHit(g, 6);
    EXPECT_TRUE(g.state.obstacles[6].active);
    EXPECT_EQ(g.state.obstaclesHit, 0);
}

TEST_F(ObstaclesTest, MissingConePictureLeavesTheRoadClearAndWarnsOnce) {
    h.platform.files.erase("/game/graphics/obs/cone.gif");
    // Five tries give one warning. A spawn that cannot get its picture leaves the slot free and
    // creates no sprite, so the road never holds an invisible cone.
    for (int i = 0; i < 5; ++i) SpawnObstacle(g);
    for (int i = 1; i <= kObstacleSlots; ++i) {
        EXPECT_FALSE(g.state.obstacles[i].active);
        EXPECT_FALSE(g.screen.picObs.exists(i));
    }
    ASSERT_EQ(h.platform.warnings.size(), 1u);
    EXPECT_NE(h.platform.warnings[0].find("cone.gif"), std::string::npos);
}

}  // namespace
}  // namespace skidpelt::test
