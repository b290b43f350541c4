#include <gtest/gtest.h>

#include "game/GameInfo.h"
#include "support/Drive.h"

namespace skidpelt::test {

// The steps are 3.5 times the speed, with halves going to the even neighbour: 1 gives 3.5 and so
// 4, 3 gives 10.5 and so 10, 199 gives 696.5 and so 696. The intervals do not fall steadily: 199
// gives 1 ms, but 200 gives 4.
TEST(ApplySpeed, TellingValues) {
    struct Case { i16 speed; int interval; i16 step; };
    const Case cases[] = {
        {0, 100, 0}, {1, 100, 4}, {2, 100, 7}, {3, 99, 10}, {5, 98, 18}, {10, 96, 35}, {50, 76, 175},
        {100, 50, 350}, {150, 26, 525}, {197, 2, 690}, {198, 2, 693}, {199, 1, 696}, {200, 4, 700},
    };
    for (const auto& c : cases) {
        Harness h;
        // The gauge follows the speed only once a round has started; without this it would stay at
        // 0 and fail the check below for speeds above 0.
        h.game.state.roundStarted = true;
        h.game.state.speed = c.speed;
        ApplySpeed(h.game);
        EXPECT_EQ(h.game.Timer1.interval(), c.interval) << "speed " << c.speed;
        EXPECT_EQ(h.game.state.scrollStep, c.step) << "speed " << c.speed;
        EXPECT_EQ(h.game.screen.speedGauge.value, c.speed);
    }
}

TEST(ApplySpeed, GaugeWaitsForTheFirstRoundAndIgnoresNegativeSpeeds) {
    Harness h;
    h.game.state.speed = 50;
    ApplySpeed(h.game);
    EXPECT_EQ(h.game.screen.speedGauge.value, 0);
    h.game.state.roundStarted = true;
    h.game.state.speed = -5;
    ApplySpeed(h.game);
    EXPECT_EQ(h.game.screen.speedGauge.value, 0);
}

TEST(ApplySpeed, ExtremeCarValuesSaturate) {
    struct Case { i16 accel, braking, coasting; };
    const Case cars[] = {{32767, 0, 0}, {-32768, 0, 0}, {10, -32768, 0}, {10, 32767, 0}, {10, 10, 32767}, {10, 10, -32768}};
    for (const auto& c : cars) {
        Harness h;
        startFirstRound(h, c.accel, c.braking, c.coasting, 100);
        // Up is released within each pass, so the second that follows coasts with the extreme
        // value as well, and three passes let the effects of one feed the next.
        for (int i = 0; i < 3; ++i) {
            press(h.game, kUp);
            press(h.game, kUp);
            release(h.game, kUp);
            press(h.game, kDown);
            press(h.game, kLeft);
            press(h.game, kRight);
            h.platform.advance(1000);
        }
        const GameState& s = h.game.state;
        EXPECT_LE(s.speed, 32767);
        EXPECT_GE(s.scrollStep, -32768);
        EXPECT_GT(h.game.Timer1.interval(), 0);
        if (c.accel == 32767) {
            // 200 + 32767 is past the 16-bit maximum; a sum that wrapped would come out at -32569
            // and slip under the cap of 200.
            press(h.game, kUp);
            EXPECT_EQ(s.speed, 200);
        }
    }
}

TEST(Driving, UpStopsAtTwoHundred) {
    struct Case { i16 before, accel, after; };
    const Case cases[] = {{180, 20, 200}, {190, 9, 199}, {199, 1, 200}, {195, 20, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + c.accel);
        Harness h;
        startFirstRound(h, c.accel, 10, 0, 100);
        h.game.state.speed = c.before;
        press(h.game, kUp);
        EXPECT_EQ(h.game.state.speed, c.after);
    }
}

TEST(Driving, UpFollowsTheCarStep) {
    Harness h;
    startFirstRound(h, 20, 10, 0, 100);
    GameState& s = h.game.state;
    s.speed = 190;
    press(h.game, kUp);
    EXPECT_EQ(s.speed, 200);
    press(h.game, kUp);
    EXPECT_EQ(s.speed, 200);
    EXPECT_TRUE(s.accelerating);
    release(h.game, kUp);
    EXPECT_FALSE(s.accelerating);
}

// Braking to a stop keeps the last moving speed's interval, gauge and step,
// and the car standing still keeps them too.
TEST(Driving, DownFollowsTheCarStepAndAStopKeepsTheLastSpeed) {
    struct Case { i16 from, braking, after; int interval; i16 gauge, step; };
    const Case cases[] = {
        {15, 10, 5, 98, 5, 18},
        {5, 10, 0, 98, 5, 18},    // past zero
        {10, 10, 0, 96, 10, 35},  // onto zero exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " by " << c.braking);
        Harness h;
        startFirstRound(h, 10, c.braking, 3, 100);
        GameState& s = h.game.state;
        s.speed = c.from;
        ApplySpeed(h.game);
        press(h.game, kDown);
        EXPECT_EQ(s.speed, c.after);
        const auto shows = [&] {
            EXPECT_EQ(h.game.Timer1.interval(), c.interval);
            EXPECT_EQ(h.game.screen.speedGauge.value, c.gauge);
            EXPECT_EQ(s.scrollStep, c.step);
        };
        shows();
        if (c.after != 0) continue;
        h.platform.advance(1000);  // a stopped car does not coast
        EXPECT_EQ(s.speed, 0);
        shows();
    }
}

TEST(Driving, SteeringStopsOnTheRoadEdges) {
    struct Case { float carLeft; i16 speed; i16 key; float expected; };
    // Road 990..8805; the car is 750 wide until a picture is loaded; speed 10 steps 35 twips.
    const Case cases[] = {
        {1000, 10, kLeft, 990},           // 10 right of the edge: onto the edge
        {1025, 10, kLeft, 990},           // exactly one step: onto the edge too
        {1026, 10, kLeft, 991},
        {8805 - 750 - 10, 10, kRight, 8805 - 750},
        {8805 - 750 - 35, 10, kRight, 8805 - 750},
        {8805 - 750 - 36, 10, kRight, 8805 - 750 - 1},
        {4950, 0, kLeft, 4950},           // standing still, no steering
        {4950, 0, kRight, 4950},
        {4950, -10, kLeft, 4985},         // a car file's negative acceleration: reversed, but steering
    };
    for (const auto& c : cases) {
        Harness h;
        h.game.state.speed = c.speed;
        ApplySpeed(h.game);
        h.game.screen.car.left = c.carLeft;
        press(h.game, c.key);
        EXPECT_FLOAT_EQ(h.game.screen.car.left, c.expected) << c.carLeft << " key " << c.key;
    }
}

TEST(Driving, HoldingUpFromAStandstillKeepsTheFieldMoving) {
    // Every repeat sets a new tick interval. Were each new interval to restart the
    // count, a repeat faster than the interval would let no tick through at all.
    Harness h;
    startFirstRound(h, 5, 10, 2, 100);
    GameState& s = h.game.state;
    const auto& tick = h.platform.slot(TimerId::Timer1);
    double lastTick = h.platform.nowMs, longestWait = 0;
    long ticks = tick.fired;
    // Steps of 5 need 40 presses to reach 200, so 80 repeats cover the whole climb and then a
    // stretch at top speed.
    for (int repeat = 0; repeat < 80; ++repeat) {
        press(h.game, kUp);
        for (int ms = 0; ms < 33; ++ms) {
            h.platform.advance(1);
            if (tick.fired != ticks) {
                ticks = tick.fired;
                lastTick = h.platform.nowMs;
            }
            // The wait is measured at every millisecond, not just when a tick arrives, so a field
            // that had stopped ticking altogether would show up too.
            longestWait = std::max(longestWait, h.platform.nowMs - lastTick);
        }
    }
    EXPECT_EQ(s.speed, 200);
    EXPECT_LE(longestWait, 100) << "no wait longer than the standstill's interval";
    EXPECT_GT(s.scrollStep, 0);
}

TEST(Driving, CoastingOncePerSecondUnlessUpIsHeld) {
    Harness h;
    startFirstRound(h, 10, 10, 3, 100);
    GameState& s = h.game.state;
    s.speed = 2;
    h.platform.advance(1000);
    EXPECT_EQ(s.speed, 0);
    EXPECT_EQ(h.game.Timer1.interval(), 100);
    EXPECT_EQ(h.game.screen.speedGauge.value, 0);
    EXPECT_EQ(s.scrollStep, 0);

    press(h.game, kUp);  // held across the next second
    press(h.game, kUp);
    EXPECT_EQ(s.speed, 20);
    h.platform.advance(1000);
    EXPECT_EQ(s.speed, 20);
    release(h.game, kUp);
    h.platform.advance(1000);
    EXPECT_EQ(s.speed, 17);
}

TEST(Driving, PausedIgnoresEveryKey) {
    Harness h;
    startFirstRound(h);
    h.game.mnuPause_Click();
    ASSERT_TRUE(h.game.state.paused);
    press(h.game, kUp);
    // The empty typedCode checked below shows that a pause drops the letters themselves, so the
    // code cannot be begun while paused and finished later.
    type(h.game, "GULLWHISK");
    EXPECT_EQ(h.game.state.speed, 0);
    EXPECT_TRUE(h.platform.dialogs.back() != "Cheat");
    EXPECT_TRUE(h.game.typedCode.empty());
}

TEST(SkillCode, OnlyTheWholeWordInOrderOpensTheDialog) {
    struct Case { std::string keys; bool opens; };
    const Case cases[] = {
        {"GULLWHISK", true},
        {"gullwhisk", true},                  // key codes are the same whatever the case
        {"GULLW%HISK", false},                // an arrow key (37) halfway
        {"GULLW%GULLWHISK", true},            // typed again from G
        {"GGULLWHISK", false},                // the second G breaks it and is no new start
        {"GGGULLWHISK", true},                // ...but the third starts afresh
        {"GULXLWHISK", false},
        {"GULLWHISKGULLWHISK", true},
    };
    for (const auto& c : cases) {
        Harness h;
        startFirstRound(h);
        int opened = 0;
        h.platform.onCheat = [&](CheatDialog& d) { ++opened; d.Form_Unload(); };
        type(h.game, c.keys);
        EXPECT_EQ(opened > 0, c.opens) << c.keys;
    }
    Harness h;
    startFirstRound(h);
    int opened = 0;
    h.platform.onCheat = [&](CheatDialog& d) { ++opened; d.Form_Unload(); };
    type(h.game, "GULLWHISK");
    // Closing the dialog replays the round after a countdown; 2250 ms gets past it before the word
    // is typed again.
    h.platform.advance(2250);
    type(h.game, "GULLWHISK");
    EXPECT_EQ(opened, 2) << "the code works again after it was used";
}

TEST(SkillCode, ChoosingThreeInRoundOneWinsTheRoundAndJumps) {
    Harness h;
    startFirstRound(h);
    GameState& s = h.game.state;
    s.score = 40;
    s.carDamage = 7;
    h.platform.advance(15000);  // 0:15 into round 1
    // The handler runs while the last letter is being pressed, so by the time type() returns the
    // round is already won and the countdown is running.
    h.platform.onCheat = [](CheatDialog& d) {
        EXPECT_EQ(d.statusText, "Skill: 1");
        d.cmdSkill_Click(3);
    };
    const i16 scoreBefore = s.score;
    type(h.game, "GULLWHISK");
    ASSERT_EQ(h.platform.reports.size(), 1u);
    EXPECT_EQ(h.platform.reports[0].headline, "You hit 25 animals");
    // Round 2's factor on the 15 s used of the 2 minutes of round 1.
    EXPECT_EQ(s.timeBonus, 105);
    // 105 is 15 s times 7. The score is compared with the value read just before typing, so a
    // change during the 15 s would not matter.
    EXPECT_EQ(s.score, scoreBefore + 105);
    EXPECT_FALSE(h.platform.enabled(TimerId::Timer1));
    EXPECT_TRUE(h.platform.enabled(TimerId::Timer3));
    h.platform.advance(2250);
    EXPECT_EQ(s.skill, 3);
    EXPECT_EQ(s.animalsLeft, 75);
    EXPECT_EQ(s.timeLimitMinutes, 4);
    EXPECT_EQ(s.carDamage, 7);
    EXPECT_EQ(h.game.screen.panels[4], "Skill: 3");
}

TEST(SkillCode, ClosingTheDialogReplaysTheSameRound) {
    Harness h;
    startFirstRound(h);
    type(h.game, "GULLWHISK");  // the fake closes the dialog with its close box
    h.platform.advance(2250);
    EXPECT_EQ(h.game.state.skill, 1);
    EXPECT_EQ(h.game.state.animalsLeft, 25);
}

}  // namespace skidpelt::test
