#include <functional>
#include <gtest/gtest.h>

#include "animals/Animals.h"
#include "animals/Smite.h"
#include "game/Dialogs.h"
#include "game/GameInfo.h"
#include "support/Drive.h"

namespace skidpelt::test {

TEST(StartUp, LoadShowsTheBannerAndRunsNothing) {
    Harness h;
    h.game.Form_Load();
    const Screen& sc = h.game.screen;
    EXPECT_TRUE(sc.banner.visible);
    // The width used for centring comes from the text: 26 characters at 150 twips each make 3900,
    // so left is (9975 - 3900) / 2 = 3037.5. Changing the wording moves the banner and this
    // expectation with it.
    EXPECT_EQ(sc.banner.text, "Press Ctrl-N to start game");
    // Centred on the outer window: (9975 - 26 * 150) / 2 and (8865 - 435) / 2.
    EXPECT_FLOAT_EQ(sc.banner.left, (9975.0f - 26 * 150) / 2);
    EXPECT_FLOAT_EQ(sc.banner.top, (8865.0f - 435) / 2);
    EXPECT_TRUE(h.game.state.musicOn);
    EXPECT_TRUE(h.game.state.soundOn);
    for (const auto& p : sc.panels) EXPECT_EQ(p, "");
    EXPECT_EQ(sc.speedGauge.value, 0);
    EXPECT_EQ(sc.damageGauge.value, 0);
    for (int i = 0; i < kTimerCount; ++i) EXPECT_FALSE(h.platform.timers[i].enabled);
    EXPECT_EQ(h.platform.wav.log, (std::vector<std::string>{"type=WaveAudio", "wait=0", "notify=1"}));
    // With no timer enabled, a whole minute must pass without a round starting, so skill stays at
    // 0.
    h.platform.advance(60000);
    EXPECT_EQ(h.game.state.skill, 0);
}

TEST(StartUp, TheBannerNamesTheKeyThePlatformStartsAGameWith) {
    Harness h;
    h.platform.newGameKey = "Alt-N";
    h.game.Form_Load();
    EXPECT_EQ(h.game.screen.banner.text, "Press Alt-N to start game");
    EXPECT_FLOAT_EQ(h.game.screen.banner.left, (9975.0f - 25 * 150) / 2) << "centred as measured";
}

TEST(Countdown, ReadySetGoAtItsThreeSteps) {
    Harness h;
    h.game.Form_Load();
    giveCar(h.game);
    newGame(h);
    struct Step { double at; const char* banner; bool running; };
    // Times are absolute from the new game. The steps fall 750 ms apart, and the rows at 749 and
    // 2249 prove that the text does not change a millisecond early.
    const Step steps[] = {{749, "Press Ctrl-N to start game", false}, {750, "Ready", false},
                          {1500, "Set", false}, {2249, "Set", false}, {2250, "Go!!", true}};
    double now = 0;
    for (const auto& st : steps) {
        // advance takes a duration, so the absolute time in the row is turned into the difference
        // from the previous one, such as 2250 - 2249 = 1.
        h.platform.advance(st.at - now);
        now = st.at;
        EXPECT_EQ(h.game.screen.banner.text, st.banner) << st.at;
        EXPECT_EQ(h.platform.enabled(TimerId::Timer1), st.running) << st.at;
    }
    EXPECT_FALSE(h.game.screen.banner.visible) << "the round start hides Go!! at once";
    EXPECT_FALSE(h.platform.enabled(TimerId::Timer3));
    EXPECT_EQ(h.game.state.countdownStep, 0);
}

TEST(StartRound, FirstRoundPanelsAndMusic) {
    Harness h;
    startFirstRound(h);
    const GameState& s = h.game.state;
    EXPECT_EQ(s.skill, 1);
    EXPECT_EQ(s.animalsLeft, 25);
    EXPECT_EQ(s.animalsRequired, 25);
    EXPECT_EQ(s.timeLimitMinutes, 2);
    EXPECT_TRUE(s.roundStarted);
    EXPECT_EQ(s.midiPath, "/game/music/1.mid");
    const auto& p = h.game.screen.panels;
    EXPECT_EQ(p[0], "Time: 00:00");
    EXPECT_EQ(p[1], "25 animal(s) left to hit");
    EXPECT_EQ(p[2], "") << "the obstacles panel waits for the first hit";
    EXPECT_EQ(p[3], "Score: 0");
    EXPECT_EQ(p[4], "Skill: 1");
    EXPECT_EQ(h.game.screen.damageGauge.maximum, 100);
    // The log keeps order: the file must be set before open, and open must come before play.
    EXPECT_EQ(h.platform.midi.log, (std::vector<std::string>{"file=/game/music/1.mid", "open", "play"}));
    EXPECT_EQ(h.game.Timer1.interval(), 10) << "no speed key yet: the tick keeps its first interval";
}

TEST(Clock, CountsAndLosesTheRoundAtTheLimit) {
    Harness h;
    startFirstRound(h);
    // The answer has to be in place before time runs out, because the question is asked from
    // inside advance, while the timer event is being handled.
    h.platform.onYesNo = [](const std::string&, const std::string&) { return true; };
    h.platform.advance(65000);
    EXPECT_EQ(h.game.screen.panels[0], "Time: 01:05");
    h.platform.midi.log.clear();
    // 65000 + 54999 = 119999 ms, one short of the two-minute limit, so no report may exist yet.
    // The next single millisecond loses the round.
    h.platform.advance(54999);
    EXPECT_TRUE(h.platform.reports.empty());
    h.platform.advance(1);  // 2:00
    ASSERT_EQ(h.platform.reports.size(), 1u);
    EXPECT_EQ(h.platform.reports[0].headline, "You ran out of time");
    // A lost round reports an empty bonus text, unlike a won round with a zero bonus, which
    // reports "0".
    EXPECT_EQ(h.platform.reports[0].bonus, "");
    ASSERT_EQ(h.platform.questions.size(), 1u);
    EXPECT_EQ(h.platform.questions[0], (std::pair<std::string, std::string>{"Do you want to play again?", "Game Over"}));
    // Yes: round 1 again at once, no countdown, and the clock panel written after the end.
    const GameState& s = h.game.state;
    EXPECT_EQ(s.skill, 1);
    EXPECT_EQ(s.animalsLeft, 25);
    EXPECT_EQ(h.game.screen.panels[0], "Time: 00:00");
    EXPECT_EQ(h.game.screen.panels[4], "Skill: 1");
    EXPECT_TRUE(h.platform.enabled(TimerId::Timer1));
    EXPECT_FALSE(h.platform.enabled(TimerId::Timer3));
    // A lost round leaves the music alone; the new round opens its tune.
    EXPECT_EQ(h.platform.midi.log, (std::vector<std::string>{"file=/game/music/1.mid", "open", "play"}));
}

TEST(Clock, NoEndsTheProgramAtOnce) {
    Harness h;
    startFirstRound(h);
    h.platform.onYesNo = [](const std::string&, const std::string&) { return false; };
    // The exception leaves through advance itself. The counts below show that the report and the
    // question both came before the end, once each.
    EXPECT_THROW(h.platform.advance(120000), ProgramEnded);
    EXPECT_EQ(h.platform.questions.size(), 1u);
    EXPECT_EQ(h.platform.reports.size(), 1u);
}

// The bonus is the seconds left times the skill, divided by two, with halves rounded to the even
// number. Skill 2 at 0:59 of a 3:00 limit has 121 seconds left, so 121 * 2 / 2 = 121.
TEST(EndRound, TimeBonus) {
    struct Case { i16 skill; i16 minutes, seconds; i16 bonus; };
    const Case cases[] = {
        {1, 1, 15, 22},   // 22.5 to the even 22
        {2, 0, 59, 121},
        {3, 2, 0, 180},
        {1, 1, 17, 22},   // 21.5 to the even 22
        {1, 1, 59, 0},    // 0.5 to the even 0
    };
    for (const auto& c : cases) {
        Harness h;
        startFirstRound(h);
        GameState& s = h.game.state;
        s.skill = c.skill;
        // The harness started round 1, so the limit must be raised along with the skill. Otherwise
        // the seconds left would still be counted from two minutes.
        s.timeLimitMinutes = static_cast<i16>(c.skill + 1);
        s.clockMinutes = c.minutes;
        s.clockSeconds = c.seconds;
        s.score = 10;
        // No animals left is what makes EndRound treat the round as won and pay the bonus.
        s.animalsLeft = 0;
        EndRound(h.game);
        EXPECT_EQ(s.timeBonus, c.bonus) << c.skill << " " << c.minutes << ":" << c.seconds;
        EXPECT_EQ(s.score, 10 + c.bonus);
        EXPECT_EQ(h.platform.reports.back().bonus, std::to_string(c.bonus));
        EXPECT_EQ(h.game.screen.panels[3], "Score: " + std::to_string(10 + c.bonus));
    }
}

TEST(EndRound, WonRoundStopsTheMusicAndCountsDownToTheNext) {
    Harness h;
    startFirstRound(h);
    GameState& s = h.game.state;
    s.speed = 120;
    // Sets up a moving car first, so that the zero speed, zero scroll step and interval of 100
    // below can be credited to EndRound.
    ApplySpeed(h.game);
    // Drops the commands from the round start, so the log holds only what the end of the round
    // sends.
    h.platform.midi.log.clear();
    s.animalsLeft = 0;
    EndRound(h.game);
    EXPECT_EQ(s.speed, 0);
    EXPECT_EQ(h.game.Timer1.interval(), 100);
    EXPECT_EQ(s.scrollStep, 0);
    EXPECT_EQ(h.game.screen.speedGauge.value, 0);
    EXPECT_EQ(h.platform.midi.log, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(s.clockMinutes, 0);
    EXPECT_TRUE(h.platform.enabled(TimerId::Timer3));
    EXPECT_FALSE(h.platform.enabled(TimerId::Timer2));
    h.platform.advance(2250);
    EXPECT_EQ(s.skill, 2);
    // The second round asks for 50 animals where the first asked for 25.
    EXPECT_EQ(s.animalsLeft, 50);
    EXPECT_EQ(s.midiPath, "/game/music/2.mid");
}

TEST(EndRound, FreesEverySlotAndItsSprite) {
    Harness h;
    startFirstRound(h);
    h.game.state.speed = 150;
    ApplySpeed(h.game);
    h.platform.advance(400);
    SpawnAnimal(h.game);
    ASSERT_TRUE(h.game.state.animals[1].active);
    StartSplat(h.game, 1);  // its blood still running as the round ends
    h.game.state.animalsLeft = 0;
    EndRound(h.game);
    for (int i = 1; i <= kAnimalSlots; ++i) {
        EXPECT_FALSE(h.game.state.animals[i].active);
        EXPECT_FALSE(h.game.state.splats[i].active);
        EXPECT_FALSE(h.game.screen.picAnimals.exists(i));
    }
    EXPECT_EQ(h.game.screen.picAnimals.ubound(), 0);
    EXPECT_EQ(h.game.screen.picObs.ubound(), 0);
}

TEST(EndRound, WreckThenPlayAgainStartsAFreshGame) {
    Harness h;
    startFirstRound(h);
    GameState& s = h.game.state;
    s.score = 77;
    s.carDamage = 100;
    s.obstaclesHit = 3;
    ShowObstaclesHit(h.game);
    ShowDamage(h.game);
    ASSERT_EQ(h.platform.reports.size(), 1u);
    EXPECT_EQ(h.platform.reports[0].headline, "You wrecked your brand new car.");
    EXPECT_TRUE(s.wrecked);
    EXPECT_EQ(s.skill, 1);
    EXPECT_EQ(s.carDamage, 0);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.obstaclesHit, 0);
    EXPECT_EQ(h.game.screen.panels[2], "") << "blank until the first cone, as in the first game";
    EXPECT_EQ(h.game.screen.panels[3], "Score: 0");
    EXPECT_EQ(h.game.screen.damageGauge.value, 0);
}

TEST(EndRound, WinningRoundFourLeadsToTheVictoryDialog) {
    Harness h;
    startFirstRound(h);
    GameState& s = h.game.state;
    s.skill = 4;
    s.score = -12;
    s.animalsLeft = 0;
    s.timeLimitMinutes = 5;
    s.clockMinutes = 4;  // 60 s left: 4 * 60 / 2 = 120
    EndRound(h.game);
    // The count comes from the 25 animals required when round 1 was started; overwriting skill did
    // not change it.
    EXPECT_EQ(h.platform.reports.back().headline, "You hit 25 animals");
    h.platform.advance(2250);
    EXPECT_EQ(s.skill, 5);
    EXPECT_EQ(h.platform.dialogs.back(), "WinGame");
    ASSERT_TRUE(h.game.winGame);
    // The negative score is carried into the total: -12 + 120 = 108.
    EXPECT_EQ(h.game.winGame->headline, "You won Skidpelt with 108 points!");
    // A normal round start hides this banner at once. Here the countdown ends in the dialog
    // instead, so the last text stays visible.
    EXPECT_EQ(h.game.screen.banner.text, "Go!!");
    EXPECT_TRUE(h.game.screen.banner.visible);
    for (TimerId id : {TimerId::Timer1, TimerId::Timer2, TimerId::Timer3}) EXPECT_FALSE(h.platform.enabled(id));
    EXPECT_TRUE(h.platform.enabled(TimerId::WinGame));
    EXPECT_EQ(h.platform.midi.log.back(), "stop") << "round 5 has no tune";
}

TEST(Dashes, WrapOnlyOnceTheyPassTheStatusBar) {
    struct Case { float topBefore; i16 speed; float topAfter; };
    const Case cases[] = {
        {7815 - 35, 10, 7815},  // exactly at the bar's top: stays
        {7815 - 34, 10, 1},     // one twip below: back to the top, one twip down
        {100, 10, 135},
        {100, 0, 100},          // standing still: nothing scrolls
    };
    for (const auto& c : cases) {
        Harness h;
        startFirstRound(h);
        h.game.state.speed = c.speed;
        if (c.speed) ApplySpeed(h.game);
        // Speed is written again after ApplySpeed, and the scroll step is forced to 35, so the
        // tick works with exactly the numbers in the row. For example, 7815 - 34 + 35 = 7816 lies
        // past 7815 and wraps to 1.
        h.game.state.speed = c.speed;
        h.game.state.scrollStep = 35;
        h.game.screen.dashTops[2] = c.topBefore;
        h.game.Timer1_Timer();
        EXPECT_FLOAT_EQ(h.game.screen.dashTops[2], c.topAfter) << c.topBefore;
    }
}

TEST(Pause, RefusedWithoutARoundAndResumesWhereItStopped) {
    Harness h;
    h.game.Form_Load();
    h.game.mnuPause_Click();
    EXPECT_FALSE(h.game.state.paused) << "no round to pause";
    EXPECT_EQ(h.game.screen.caption, "Skidpelt");

    giveCar(h.game);
    newGame(h);
    // The countdown takes the first 2250 ms, so the round clock stands at five seconds when the
    // pause begins.
    h.platform.advance(2250 + 5000);
    h.game.mnuPause_Click();
    EXPECT_TRUE(h.game.state.paused);
    EXPECT_TRUE(h.game.screen.pauseChecked);
    EXPECT_EQ(h.game.screen.caption, "Skidpelt-Paused");
    EXPECT_EQ(h.game.screen.banner.text, "Paused");
    EXPECT_TRUE(h.game.screen.banner.visible);
    // A paused minute must not reach the clock: it still reads 00:05, and one second after
    // resuming it reads 00:06.
    h.platform.advance(60000);
    EXPECT_EQ(h.game.screen.panels[0], "Time: 00:05");
    h.game.mnuPause_Click();
    EXPECT_FALSE(h.game.state.paused);
    EXPECT_FALSE(h.game.screen.banner.visible);
    EXPECT_EQ(h.game.screen.caption, "Skidpelt");
    h.platform.advance(1000);
    EXPECT_EQ(h.game.screen.panels[0], "Time: 00:06");
}

TEST(NewGame, WithoutACarNothingStarts) {
    Harness h;
    h.game.Form_Load();
    // Moves the car away first, so that 4950 below proves it was put back even though no car was
    // chosen.
    h.game.screen.car.left = 100;
    // Cancel is pressed before OK, and the closing OK must not bring a car back: the picture path
    // stays empty and no countdown starts.
    h.platform.onSelectCar = [](SelectCarDialog& d) { d.cmdCancel_Click(); d.cmdOK_Click(); };
    giveCar(h.game);
    h.game.mnuNew_Click();
    EXPECT_EQ(h.game.state.carPicture, "");
    EXPECT_FLOAT_EQ(h.game.screen.car.left, 4950);
    EXPECT_TRUE(h.game.screen.car.visible);
    EXPECT_FALSE(h.game.screen.car.picture);
    EXPECT_FALSE(h.platform.enabled(TimerId::Timer3));
}

TEST(NewGame, WithACarLoadsItsPictureAndCountsDown) {
    Harness h;
    h.game.Form_Load();
    giveCar(h.game);
    // Leaves a partly typed code behind, to show that a new game clears both the text and the
    // position in it.
    h.game.typedCode = "GUL";
    h.game.codePos = 3;
    newGame(h);
    EXPECT_TRUE(h.game.typedCode.empty());
    EXPECT_EQ(h.game.codePos, 0);
    ASSERT_TRUE(h.game.screen.car.picture);
    EXPECT_FLOAT_EQ(h.game.screen.car.width, 750);
    EXPECT_FLOAT_EQ(h.game.screen.car.height, 1200);
    EXPECT_FLOAT_EQ(h.game.screen.car.left, 4950);
    EXPECT_TRUE(h.platform.enabled(TimerId::Timer3));
}

TEST(NewGame, DuringARoundTheRoundRunsOnBehindTheDialog) {
    Harness h;
    startFirstRound(h);
    h.platform.onSelectCar = [&](SelectCarDialog& d) {
        // This advance is nested inside mnuNew_Click, so timer events run while the dialog handler
        // has not yet returned.
        h.platform.advance(3000);  // the clock keeps going while the player chooses
        d.cmdOK_Click();
    };
    h.game.mnuNew_Click();
    EXPECT_EQ(h.game.screen.panels[0], "Time: 00:03");
    h.platform.advance(2250);
    EXPECT_EQ(h.game.state.skill, 2) << "the countdown starts the next round number";
}

TEST(Music, CommandsAcrossSwitchesAndRepeats) {
    Harness h;
    h.game.Form_Load();
    giveCar(h.game);
    h.game.mnuMusic_Click();  // off before the round: it starts silently
    EXPECT_FALSE(h.game.screen.musicChecked);
    newGame(h);
    h.platform.advance(2250);
    h.game.MMCMidiPlay_Done();  // nothing is replayed with music off
    h.game.mnuMusic_Click();    // on again: "play", though no tune is open
    h.game.MMCMidiPlay_Done();  // a tune that ended starts again
    // The silent round's start leaves the player holding no tune.
    EXPECT_EQ(h.platform.midi.log, (std::vector<std::string>{"stop", "Close", "play", "play"}));

    h.platform.onYesNo = [](const std::string&, const std::string&) { return true; };
    h.platform.advance(120000);  // lost: nothing sent, then round 1 opens its tune
    EXPECT_EQ(h.platform.midi.commands(),
              (std::vector<std::string>{"stop", "Close", "play", "play", "open", "play"}));
    h.game.state.animalsLeft = 0;
    EndRound(h.game);  // won: stopped
    EXPECT_EQ(h.platform.midi.commands().back(), "stop");
    h.game.MMCWavPlay_Done();
    EXPECT_EQ(h.platform.wav.commands(), (std::vector<std::string>{"Close"}));
}

// What a player that keeps to the command strings sounds after `log`: "open"
// takes the file name, "play" starts or resumes the tune open, "stop" pauses it
// and "Close" lets it go.
static std::string soundingAfter(const std::vector<std::string>& log) {
    std::string file, open, sounding;
    for (const std::string& l : log) {
        if (l.rfind("file=", 0) == 0) {
            file = l.substr(5);
        } else if (l == "open") {
            open = file;
            sounding.clear();
        } else if (l == "play") {
            sounding = open;
        } else if (l == "stop") {
            sounding.clear();
        } else if (l == "Close") {
            open.clear();
            sounding.clear();
        }
    }
    return sounding;
}

TEST(Music, SwitchedOnInARoundBegunWithItOffPlaysNothingUntilTheNextRound) {
    struct Case {
        const char* how;
        std::function<void(Harness&)> toASilentRound;  // from round 1 playing its tune
        const char* nextTune;
    };
    const auto yes = [](const std::string&, const std::string&) { return true; };
    const Case cases[] = {
        {"won, and music off in the countdown",
         [](Harness& h) {
             h.game.state.animalsLeft = 0;
             EndRound(h.game);
             h.game.mnuMusic_Click();
             h.platform.advance(2250);
         },
         "/game/music/3.mid"},
        {"music off, out of time, played again",
         [&](Harness& h) {
             h.game.mnuMusic_Click();
             h.platform.onYesNo = yes;
             h.platform.advance(120000);
         },
         "/game/music/2.mid"},
    };
    for (const Case& c : cases) {
        Harness h;
        startFirstRound(h);
        ASSERT_EQ(soundingAfter(h.platform.midi.log), "/game/music/1.mid");
        c.toASilentRound(h);
        ASSERT_TRUE(h.game.state.roundStarted);
        ASSERT_FALSE(h.game.state.musicOn);
        h.game.mnuMusic_Click();
        EXPECT_TRUE(h.game.screen.musicChecked) << c.how;
        EXPECT_EQ(soundingAfter(h.platform.midi.log), "") << c.how << ": the earlier round's tune came back";

        h.game.state.animalsLeft = 0;
        EndRound(h.game);
        h.platform.advance(2250);
        EXPECT_EQ(soundingAfter(h.platform.midi.log), c.nextTune) << c.how;
    }
}

TEST(Sound, SwitchFollowsItsCheckMark) {
    Harness h;
    h.game.Form_Load();
    h.game.mnuSound_Click();
    EXPECT_FALSE(h.game.state.soundOn);
    EXPECT_FALSE(h.game.screen.soundChecked);
    // Music and sound are both on after loading, so the first click switches off and the second
    // restores the starting state.
    h.game.mnuSound_Click();
    EXPECT_TRUE(h.game.state.soundOn);
    EXPECT_TRUE(h.game.screen.soundChecked);
}

TEST(Exit, StopsAndClosesThePlayersAndEnds) {
    Harness h;
    startFirstRound(h);
    h.platform.midi.log.clear();
    EXPECT_THROW(h.game.mnuExit_Click(), ProgramEnded);
    EXPECT_TRUE(h.platform.mainHidden);
    // The exact comparison fixes both order and number: the music player gets one stop and then
    // two Close commands, while the wave player gets a single Close.
    EXPECT_EQ(h.platform.midi.log, (std::vector<std::string>{"stop", "Close", "Close"}));
    EXPECT_EQ(h.platform.wav.commands(), (std::vector<std::string>{"Close"}));
}

}  // namespace skidpelt::test
