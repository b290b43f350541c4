#include <gtest/gtest.h>

#include "game/Dialogs.h"
#include "game/GameInfo.h"
#include "support/Drive.h"

namespace skidpelt::test {

TEST(RoundOver, HeadlineByTheFirstFlagSet) {
    struct Case { bool outOfTime, roundWon, wrecked; const char* headline; const char* bonus; };
    const Case cases[] = {
        {true, false, false, "You ran out of time", ""},
        {false, true, false, "You hit 25 animals", "17"},
        {false, false, true, "You wrecked your brand new car.", ""},
        {true, false, true, "You ran out of time", ""},  // a wreck left from an earlier round never shows
        {false, true, true, "You hit 25 animals", "17"},
        {false, false, false, "", ""},
    };
    for (const auto& c : cases) {
        Harness h;
        GameState& s = h.game.state;
        s.outOfTime = c.outOfTime;
        s.roundWon = c.roundWon;
        s.wrecked = c.wrecked;
        s.animalsRequired = 25;
        s.timeBonus = 17;
        s.skill = 1;
        RoundOverDialog d(h.game);
        EXPECT_EQ(d.headline, c.headline);
        EXPECT_EQ(d.bonus, c.bonus);
        EXPECT_FALSE(s.outOfTime);
        EXPECT_FALSE(s.roundWon);
        EXPECT_EQ(s.wrecked, c.wrecked) << "the report leaves the wreck flag alone";
    }
}

TEST(RoundOver, BreakdownRowsBySkill) {
    const char* names[13] = {"Rabbits:", "Squrrels:", "Cats:", "Opossums:", "Raccoons:", "Dogs:", "Kids:",
                             "Old Ladies:", "Does", "Bucks", "Bear", "Moose", "Elephants"};
    struct Case { i16 skill; int lastShown; bool counts; };
    const Case cases[] = {{1, 5, true}, {2, 7, true}, {3, 8, true}, {4, 12, true}, {0, 12, false}, {5, 12, false}};
    for (const auto& c : cases) {
        Harness h;
        GameState& s = h.game.state;
        s.skill = c.skill;
        for (int code = 1; code <= 13; ++code) s.smiteCounts[code] = static_cast<i16>(code == 2 ? 0 : code * 3);
        RoundOverDialog d(h.game);
        for (int k = 0; k < 13; ++k) {
            const bool shown = k <= c.lastShown;
            EXPECT_EQ(d.rows[k].name, names[k]);
            EXPECT_EQ(d.rows[k].nameVisible, shown) << "skill " << c.skill << " row " << k;
            const std::string count = (shown && c.counts) ? std::to_string(s.smiteCounts[k + 1]) : "";
            EXPECT_EQ(d.rows[k].count, count) << "skill " << c.skill << " row " << k;
        }
        d.Command1_Click();
        EXPECT_TRUE(d.closed);
        for (int code = 1; code <= 13; ++code) EXPECT_EQ(s.smiteCounts[code], 0);
    }
}

TEST(Cheat, StatusShowsTheRoundAndTheCloseBoxChangesNothing) {
    Harness h;
    h.game.state.skill = 3;
    CheatDialog d(h.game);
    EXPECT_EQ(d.statusText, "Skill: 3");
    d.Form_Unload();
    EXPECT_TRUE(d.closed);
    EXPECT_EQ(h.game.state.skill, 3);
    CheatDialog d4(h.game);
    d4.cmdSkill_Click(4);
    EXPECT_TRUE(d4.closed);
    EXPECT_EQ(h.game.state.skill, 4);
}

TEST(VersionLines, SplashAndAbout) {
    EXPECT_EQ(SplashWindow().versionLine, "Version 0.7.1");
    const AboutDialog about;
    EXPECT_EQ(about.versionLine, "Skidpelt Version 0.7.1");
    EXPECT_EQ(about.jokeLine, "This About Box will detonate in 5 seconds...");
    for (const auto& line : about.credits) EXPECT_FALSE(line.empty());
}

TEST(Splash, HandsOverOnTheSecondTick) {
    Harness h;
    h.game.Main();
    ASSERT_TRUE(h.platform.splash);
    EXPECT_TRUE(h.platform.enabled(TimerId::Splash));
    h.platform.advance(1999);
    EXPECT_FALSE(h.platform.mainShown);
    EXPECT_TRUE(h.platform.splash);
    h.platform.advance(1);
    EXPECT_TRUE(h.platform.mainShown);
    EXPECT_FALSE(h.platform.splash);
    EXPECT_FALSE(h.platform.enabled(TimerId::Splash));
    EXPECT_EQ(h.game.screen.banner.text, "Press Ctrl-N to start game") << "the main window has loaded";
}

TEST(About, TheRoundGoesOnBehindIt) {
    Harness h;
    startFirstRound(h);
    h.platform.onAbout = [&](AboutDialog& d) {
        h.platform.advance(4000);
        d.Command1_Click();
    };
    h.game.mnuAbout_Click();
    EXPECT_EQ(h.game.screen.panels[0], "Time: 00:04");
}

TEST(WinGame, HeadlineForZeroAndNegativeScores) {
    struct Case { i16 score; const char* headline; };
    const Case cases[] = {{0, "You won Skidpelt with 0 points!"}, {-2, "You won Skidpelt with -2 points!"},
                          {1234, "You won Skidpelt with 1234 points!"}};
    for (const auto& c : cases) {
        Harness h;
        h.game.state.score = c.score;
        EXPECT_EQ(WinGameDialog(h.game).headline, c.headline);
    }
}

TEST(WinGame, TypesTheChallengeThenShowsTheButtons) {
    Harness h;
    h.game.state.skill = 4;
    StartRound(h.game);  // round 5: the victory dialog
    ASSERT_TRUE(h.game.winGame);
    WinGameDialog& d = *h.game.winGame;
    const std::string challenge =
        "...Or at least you think you did. There is still animal remaining, it is the scourge of the skys...It "
        "is... The Pigeon.  You must kill him in a race to the end... The killing of The Pigeon! Do you have what "
        "it takes, to face The Pigeon and his acid poop. Do you accept the challange?";
    ASSERT_EQ(challenge.size(), 283u);
    EXPECT_EQ(d.challengeMessage, challenge);
    EXPECT_FALSE(d.buttonsVisible);
    h.platform.advance(10 * 282);
    EXPECT_EQ(d.typed, challenge.substr(0, 282));
    h.platform.advance(10);
    EXPECT_EQ(d.typed, challenge);
    EXPECT_FALSE(d.buttonsVisible);
    h.platform.advance(10);
    EXPECT_TRUE(d.buttonsVisible);
    EXPECT_FALSE(h.platform.enabled(TimerId::WinGame)) << "nothing left to type";
    // Hours later nothing has moved past its range.
    for (int i = 0; i < 40000; ++i) d.Timer1_Timer();
    EXPECT_EQ(d.typed, challenge);
    EXPECT_LE(d.charsShown, 284);
    EXPECT_THROW(d.Command1_Click(), ProgramEnded);
    EXPECT_THROW(d.Command2_Click(), ProgramEnded);
}

}  // namespace skidpelt::test
