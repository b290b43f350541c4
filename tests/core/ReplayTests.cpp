#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "carfiles/CarFile.h"
#include "game/Dialogs.h"
#include "replay/Digest.h"
#include "replay/Replay.h"
#include "replay/ReplayRecorder.h"
#include "replay/Replayer.h"
#include "support/Drive.h"
#include "support/ReplayFixtures.h"
#include "support/RecordedBot.h"
#include "support/ReplayCars.h"

namespace skidpelt::test {
using namespace skidpelt::replay;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The program's folder of the sessions played here.
constexpr const char* kFolder = "/played";

// A session played on the fake platform the way the window will play it: the
// game is built on the recorder, and every input and dialog answer goes through it.
struct Recorded {
    explicit Recorded(bool writing = true, std::uint64_t seed = 77)
        : fake(kFolder),
          rec(fake, [this] { return static_cast<std::uint64_t>(fake.nowMs); }, seed, writing),
          game(rec, seed) {
        fake.game = &game;
        rec.attach(game);
        fake.addStandardPictures();
        fake.onSelectCar = [this](SelectCarDialog&) { onCar ? onCar() : (void)rec.hand(CarCloseBox{}); };
        fake.onRoundOver = [this](RoundOverDialog&) { onReport ? onReport() : (void)rec.hand(ReportOK{}); };
        fake.onCheat = [this](CheatDialog&) { onCheat ? onCheat() : (void)rec.hand(CheatCloseBox{}); };
        fake.onAbout = [this](AboutDialog&) { onAbout ? onAbout() : (void)rec.hand(AboutOK{}); };
        fake.onYesNo = [this](const std::string&, const std::string&) { return onYesNo ? onYesNo() : true; };
    }

    FakePlatform fake;
    Recorder rec;
    Game game;
    std::function<void()> onCar, onReport, onCheat, onAbout;
    std::function<bool()> onYesNo;
    std::function<void()> onFired;  // after each firing
    bool ended = false;

    // The fake's timers, fired through the recorder as the window's will be.
    void advance(double ms) {
        fake.fire = [this](TimerId id) {
            rec.hand(TimerFired{id});
            if (onFired) onFired();
        };
        fake.advance(ms);
    }
    // Until `done` holds or `limitMs` of play have passed.
    void advanceUntil(const std::function<bool()>& done, double limitMs) {
        for (double t = 0; t < limitMs && !done(); t += 50) advance(50);
    }
    void key(i16 code) { rec.hand(KeyDown{code, 0}); }
    void release(i16 code) { rec.hand(KeyUp{code, 0}); }
    void menu(MenuCommand c) { rec.hand(Menu{c}); }

    // Plays the script; the program may end inside it.
    Bytes play(const std::function<void(Recorded&)>& script) {
        try {
            game.Main();
            advance(2000);  // the splash hands over to the main window
            script(*this);
        } catch (const ProgramEnded&) {
            // Exit or a declined new round ends the program by this exception from deep inside a
            // script; the recording is finished either way.
            ended = true;
        }
        return rec.finish();
    }
};

void addCars(FakePlatform& fake) { addReplayCars(fake, kFolder); }

void chooseCar(Recorded& s, const std::string& file) {
    // The handler is set before the menu command, because New Game opens the car dialog and runs
    // the handler before menu returns. It holds its own copy of file, since it stays in place
    // after chooseCar has returned.
    s.onCar = [&s, file] {
        s.rec.hand(CarClicked{file});
        s.rec.hand(CarOK{});
    };
    s.menu(MenuCommand::NewGame);
}

// ending and roundsPlayed are what the script should lead to; the test joins them with values read
// from the live game to form the state that a replay must reach.
struct Session {
    const char* name;
    std::function<void(Recorded&)> script;
    Ending ending;
    std::uint32_t roundsPlayed;
};

const Session kSessions[] = {
    {"lost on time, played again, left by Exit",
     [](Recorded& s) {
         chooseCar(s, "hatch.cfo");
         s.advance(2250);
         for (int i = 0; i < 3; ++i) s.key(kUp);
         s.key(kLeft);
         s.key(kRight);
         s.release(kUp);
         s.advance(121000);  // 2:00 is the limit of round 1
         s.advance(5000);
         // The default yes to the play-again question has started a second round by now, and Exit
         // leaves it unfinished, hence Running and 2.
         s.menu(MenuCommand::Exit);
     },
     Ending::Running, 2},
    {"wrecked by the first thing hit, not played again",
     [](Recorded& s) {
         s.onYesNo = [] { return false; };
         chooseCar(s, "brittle.cfo");
         s.advance(2250);
         s.key(kUp);
         // The wreck, the report and the declined question all come inside this advance, so the
         // script ends here by the exception.
         s.advance(120000);
     },
     Ending::LostWrecked, 1},
    {"dialogs over a running round, a moved window, the skill code",
     [](Recorded& s) {
         chooseCar(s, "hatch.cfo");
         s.advance(2250);
         s.key(kUp);
         s.key(kUp);
         s.advance(3000);
         s.menu(MenuCommand::Pause);
         s.advance(1000);
         s.key(kRight);  // ignored while paused, recorded all the same
         s.menu(MenuCommand::Pause);
         s.menu(MenuCommand::Music);
         s.menu(MenuCommand::Sound);
         s.fake.metrics = {10200, 9000, -300};  // the player moves the window
         s.advance(4000);
         s.onAbout = [&s] {
             // Advancing inside the handler keeps the field moving while the dialog is open, so
             // the recording has ticks between the dialog's opening and its OK.
             s.advance(700);  // the round runs on behind the About box
             s.key(kUp);      // keys go to the About box, never to the game
             s.rec.hand(TimerFired{TimerId::Timer3});  // a late firing of a stopped timer
             s.rec.hand(AboutOK{});
         };
         s.menu(MenuCommand::About);
         // New Game over the running round: the field goes on behind the car dialog.
         s.onCar = [&s] {
             s.advance(600);
             s.rec.hand(CarClicked{"nopic.cfo"});  // "Invalid File", values in the state all the same
             s.advance(300);
             s.rec.hand(CarCancel{});
             // Cancel does not close the car dialog here: the next click and the OK still go to
             // it.
             s.rec.hand(CarClicked{"hatch.cfo"});
             s.advance(400);
             s.rec.hand(CarOK{});
         };
         s.menu(MenuCommand::NewGame);
         s.advance(2250);
         s.onCheat = [&s] { s.rec.hand(SkillChosen{3}); };
         // The code's capital letters are their own key codes, so each char can be passed as a
         // key.
         for (char c : std::string_view("GULLWHISK")) s.key(static_cast<i16>(c));
         s.advance(2250);
         s.key(kUp);
         s.advance(6000);
         s.rec.hand(PlayerDone{Player::Midi});
         s.release(kUp);
         s.advance(2000);
         s.rec.hand(MainWindowClosed{});
     },
     Ending::Running, 2},
    {"four rounds won in the player's own car, the main window closed before the victory's Yes",
     [](Recorded& s) {
         chooseCar(s, "mine.cfo");
         for (int round = 1; round <= 4; ++round) {
             s.advance(2250);
             s.key(kUp);
             // The later rounds follow without another New Game to place the car, so steering in
             // round 1 is enough.
             if (round == 1)
                 for (int i = 0; i < 10; ++i) s.key(kLeft);  // from where New Game puts it onto the whole road
             // A copy taken before the wait: the lambda compares the running counter with it, and
             // 300000 ms stop the loop if the round does not end.
             const auto ended = s.game.roundsEnded;
             s.advanceUntil([&] { return s.game.roundsEnded != ended; }, 300000);
         }
         s.advance(2250 + 3000);  // the countdown, then the victory text types itself out
         s.rec.hand(MainWindowClosed{});
         s.advance(1000);
         // The program goes on after the main window has closed, until the victory dialog has its
         // answer.
         s.rec.hand(VictoryButton{true});
     },
     Ending::Won, 4},
    {"cars refused: a file that is no car file, one cut short, one too large; then one played and left by Exit",
     [](Recorded& s) {
         s.onCar = [&s] {
             for (const char* file : {"aaa_link.cfo", "short.cfo", "big.cfo", "hatch.cfo"}) s.rec.hand(CarClicked{file});
             s.rec.hand(CarOK{});
         };
         s.menu(MenuCommand::NewGame);
         s.advance(2250);
         s.key(kUp);
         s.advance(20000);
         s.menu(MenuCommand::Exit);
     },
     Ending::Running, 1},
};

}  // namespace

namespace {

// The field and the numbers as the player last saw them, live and replayed.
// The car's blood is not compared: a replay's pictures are blank.
void expectSameGame(const Game& live, const Game& replayed) {
    const Screen& a = live.screen;
    const Screen& b = replayed.screen;
    EXPECT_EQ(a.car.left, b.car.left);
    EXPECT_EQ(a.car.width, b.car.width);
    EXPECT_EQ(a.dashTops, b.dashTops);
    const auto sameSprites = [](const auto& x, const auto& y, int n, const char* what) {
        for (int i = 1; i <= n; ++i) {
            ASSERT_EQ(x.exists(i), y.exists(i)) << what << " " << i;
            if (!x.exists(i)) continue;
            const Sprite& p = *x.get(i);
            const Sprite& q = *y.get(i);
            EXPECT_EQ(p.left, q.left) << what << " " << i;
            EXPECT_EQ(p.top, q.top) << what << " " << i;
            EXPECT_EQ(p.width, q.width) << what << " " << i;
            EXPECT_EQ(p.height, q.height) << what << " " << i;
        }
    };
    sameSprites(a.picAnimals, b.picAnimals, kAnimalSlots, "animal");
    sameSprites(a.picObs, b.picObs, kObstacleSlots, "cone");
    EXPECT_EQ(a.banner.text, b.banner.text);
    EXPECT_EQ(a.banner.visible, b.banner.visible);
    EXPECT_EQ(a.banner.left, b.banner.left);
    EXPECT_EQ(a.banner.top, b.banner.top);
    EXPECT_EQ(a.panels, b.panels);
    EXPECT_EQ(a.speedGauge.value, b.speedGauge.value);
    EXPECT_EQ(a.damageGauge.value, b.damageGauge.value);
    EXPECT_EQ(a.damageGauge.maximum, b.damageGauge.maximum);
    EXPECT_EQ(a.caption, b.caption);
    EXPECT_EQ(a.musicChecked, b.musicChecked);
    EXPECT_EQ(a.soundChecked, b.soundChecked);
    EXPECT_EQ(a.pauseChecked, b.pauseChecked);
    const GameState& s = live.state;
    const GameState& t = replayed.state;
    EXPECT_EQ(s.speed, t.speed);
    EXPECT_EQ(s.scrollStep, t.scrollStep);
    EXPECT_EQ(s.clockMinutes * 60 + s.clockSeconds, t.clockMinutes * 60 + t.clockSeconds);
    EXPECT_EQ(s.accelerating, t.accelerating);
    EXPECT_EQ(s.carName, t.carName);
    EXPECT_EQ(s.carDamageLimit, t.carDamageLimit);
    EXPECT_EQ(s.smiteCounts, t.smiteCounts);
    for (TimerId id : {TimerId::Timer1, TimerId::Timer2, TimerId::Timer3, TimerId::WinGame}) {
        auto& l = const_cast<Game&>(live).timer(id);
        auto& r = const_cast<Game&>(replayed).timer(id);
        EXPECT_EQ(l.enabled(), r.enabled());
        EXPECT_EQ(l.interval(), r.interval());
    }
}

struct Comparing : View {
    const Game* live = nullptr;
    bool compared = false;
    std::vector<std::string> carPicturesWithoutBytes;
    void finished(Game& replayed, const Outcome&) override {
        expectSameGame(*live, replayed);
        compared = true;
    }
    PictureRef picture(const std::string& path, int w, int h, const std::vector<std::uint8_t>* bytes) override {
        if (isCarPicture(path) && !bytes) carPicturesWithoutBytes.push_back(path);
        return View::picture(path, w, h, bytes);
    }
};

}  // namespace

TEST(Replay, ScriptedSessionsReplayToTheGameTheyEndedIn) {
    for (const Session& c : kSessions) {
        SCOPED_TRACE(c.name);
        Recorded s;
        addCars(s.fake);
        const Bytes bytes = s.play(c.script);
        const GameState& st = s.game.state;
        const FinalState live{c.roundsPlayed, st.skill, st.score, st.carDamage, st.obstaclesHit, st.animalsLeft,
                              c.ending, s.game.rng.state()};
        {
            // Played without a recording, the game goes the same way and nothing is kept.
            Recorded quiet(false);
            addCars(quiet.fake);
            EXPECT_LT(quiet.play(c.script).size(), 64u);
            EXPECT_EQ(quiet.rec.state(), live) << describe(quiet.rec.state());
        }
        // The replay needs nothing but the recording.
        Comparing view;
        view.live = &s.game;
        const Outcome out = play(bytes, view);
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.state, live) << describe(out.state) << " / " << describe(live);
        ASSERT_TRUE(out.recorded);
        EXPECT_EQ(*out.recorded, live);
        EXPECT_TRUE(view.compared);
        EXPECT_TRUE(view.carPicturesWithoutBytes.empty()) << "the car travels with the replay";
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), kNotACar.begin(), kNotACar.end()), bytes.end())
            << "a file refused leaves nothing of itself";
    }
}

// A file written as the game goes holds, at any moment, the recording so far
// and an end record for that moment: it must replay to where the game stood
// then, in a dialog or out of one, and whatever it was made longer by.
TEST(Replay, ARecordingEndedAtAnyMomentReplaysToWhereTheGameThenStood) {
    constexpr std::size_t kLongerBy[] = {0, 31, 32, 40, 300};  // beyond the end record: none, then skipped records
    for (const Session& c : kSessions) {
        SCOPED_TRACE(c.name);
        Recorded s;
        addCars(s.fake);
        int cuts = 0, firings = 0;
        const auto cutHere = [&] {
            Bytes bytes = s.rec.bytes();
            const std::size_t atLeast = bytes.size() + kLongerBy[cuts++ % std::size(kLongerBy)];
            const Bytes tail = s.rec.endingNow(atLeast);
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            EXPECT_GE(bytes.size(), atLeast);
            const Outcome out = verify(bytes);
            EXPECT_TRUE(out.ok) << "cut " << cuts << ": " << out.error;
            EXPECT_EQ(out.state, s.rec.state()) << "cut " << cuts << ": " << describe(out.state);
        };
        s.rec.onRoundEnd = cutHere;
        s.onFired = [&] {
            if (++firings % 97 == 0) cutHere();
        };
        s.play([&](Recorded& r) {
            cutHere();  // before anything was handed
            c.script(r);
        });
        EXPECT_GE(cuts, 2) << "at the start and at the end of a round at least";
        EXPECT_TRUE(s.rec.endingNow().empty()) << "nothing once finished";
    }
}

// Whatever the platform answers, the game meets only what a replay can give it
// again, recording or not, and what the recorder wrote verifies.
TEST(Replay, TheRecorderHoldsWhatTheGameMeetsToWhatAReplayHolds) {
    const std::string cars = std::string(kFolder) + "/cars";
    const auto carOf = [](std::size_t size) {
        std::vector<std::uint8_t> b = carfiles::encodeCarFile({"Big", "car.gif", "", 3, 3, 3, 300});
        b.resize(size, 0);
        return b;
    };
    struct Case {
        const char* what;
        std::function<void(FakePlatform&)> setUp;
        const char* click;    // clicked before the car that is played
        const char* warning;  // said once, or nothing
    };
    const Case cases[] = {
        {"a car picture of 5000 x 200, refused by the game",
         [&](FakePlatform& f) {
             f.storeCar(cars + "/wide.cfo", {"Wide", "w5000.gif", "", 1, 1, 1, 1});
             f.storePicture(cars + "/w5000.gif", 5000, 200);
         },
         "wide.cfo", nullptr},
        {"an animal picture of 5000 x 2", [](FakePlatform& f) { f.addPicture("/graphics/animals/rabbit.gif", 5000, 2); },
         nullptr, nullptr},
        {"a picture of more pixels than a replay holds",
         [&](FakePlatform& f) {
             f.storeCar(cars + "/huge.cfo", {"Huge", "h.gif", "", 1, 1, 1, 1});
             f.storePicture(cars + "/h.gif", 2049, 1024);
         },
         "huge.cfo", "skidpelt: cannot load picture /played/cars/h.gif: 2049 x 1024 pixels, more than the 2097152 a replay holds"},
        {"a folder of 66,001 entries",
         [&](FakePlatform& f) {
             // The last of them by name lies beyond what the game takes.
             for (int i = 0; i < 65993; ++i) f.store(cars + "/z" + std::to_string(100000 + i) + ".cfo", "x");
         },
         "z165992.cfo", "skidpelt: /played/cars holds 66001 entries; the game takes the first 65536 by name"},
        {"a car file of 1 MiB and a byte", [&](FakePlatform& f) { f.store(cars + "/big.cfo", carOf((1u << 20) + 1)); },
         "big.cfo", nullptr},
        {"a car file of 1 MiB", [&](FakePlatform& f) { f.store(cars + "/big.cfo", carOf(1u << 20)); }, "big.cfo", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto script = [&c](Recorded& s) {
            s.onCar = [&s, &c] {
                if (c.click) s.rec.hand(CarClicked{c.click});
                s.rec.hand(CarClicked{"hatch.cfo"});
                s.rec.hand(CarOK{});
            };
            s.menu(MenuCommand::NewGame);
            s.advance(2250);
            s.key(kUp);
            s.advance(8000);
            s.menu(MenuCommand::Exit);
        };
        const auto played = [&](bool writing) {
            auto s = std::make_unique<Recorded>(writing);
            addCars(s->fake);
            c.setUp(s->fake);
            s->play(script);
            return s;
        };
        const auto recorded = played(true);
        const Outcome out = verify(recorded->rec.bytes());
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.state, recorded->rec.state()) << describe(out.state);
        EXPECT_EQ(played(false)->rec.state(), recorded->rec.state()) << "played alike without a recording";
        const auto& said = recorded->fake.warnings;
        if (c.warning) {
            EXPECT_EQ(std::count(said.begin(), said.end(), c.warning), 1) << ::testing::PrintToString(said);
        }
    }
}

namespace {

struct BotCase {
    BotSession session;
    Ending ending;
    std::uint32_t roundsPlayed;
};

const BotCase kBotSessions[] = {
    {{"a car that will not move runs out of time", 5, {"Stuck", "car.gif", "", 0, 20, 2, 100}, 10 * 60e3},
     Ending::LostOutOfTime, 1},
    {{"a car wrecked by its first knocks", 9, {"Glass", "car.gif", "", 12, 20, 2, 3}, 10 * 60e3},
     Ending::LostWrecked, 1},
    {{"left by Exit in the middle of a round", 3, {"Hatch", "car.gif", "", 12, 20, 2, 300}, 20e3},
     Ending::Running, 1},
    {fourRoundsWon(), Ending::Won, 4},
};

}  // namespace

TEST(Replay, SessionsTheBotPlayedReplayToWhereTheyEnded) {
    for (const BotCase& c : kBotSessions) {
        SCOPED_TRACE(c.session.name);
        const BotRecording r = recordBotSession(c.session);
        ASSERT_EQ(r.live.ending, c.ending) << describe(r.live);
        EXPECT_EQ(r.live.roundsPlayed, c.roundsPlayed);
        const Outcome out = verify(r.bytes);
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.state, r.live) << describe(out.state) << " / " << describe(r.live);
    }
}

// Replays on players' disks were written by earlier builds, in every format.
// Each kind of session the tests make was kept as the build of its format
// recorded it; each must still come to the same end, to the last draw of the
// generator, and a scripted one to the very game that its script plays now.
TEST(Replay, RecordingsOfEveryFormatStillVerify) {
    struct Case {
        const char* file;
        std::uint16_t format;
        const char* ends;
        const Session* script;  // the session it recorded, played again now
        const BotCase* bot;
    };
    constexpr const char* kLostOnTime = "rounds played 2, score 0, damage 0, obstacles hit 0, still running";
    constexpr const char* kWrecked = "rounds played 1, score 15, damage 3, obstacles hit 0, lost: wrecked";
    constexpr const char* kDialogs = "rounds played 2, score 172, damage 4, obstacles hit 1, still running";
    constexpr const char* kFourRounds = "rounds played 4, score 2829, damage 1408, obstacles hit 361, won";
    const Case cases[] = {
        {"lost-on-time-played-again-left-by-exit.skr", 1, kLostOnTime, &kSessions[0], nullptr},
        {"wrecked-not-played-again.skr", 1, kWrecked, &kSessions[1], nullptr},
        {"dialogs-over-a-round-and-the-skill-code.skr", 1, kDialogs, &kSessions[2], nullptr},
        {"four-rounds-in-the-players-own-car.skr", 1, kFourRounds, &kSessions[3], nullptr},
        {"bot-out-of-time.skr", 1, "rounds played 1, score 0, damage 0, obstacles hit 0, lost: out of time", nullptr,
         &kBotSessions[0]},
        {"bot-wrecked.skr", 1, kWrecked, nullptr, &kBotSessions[1]},
        {"bot-left-by-exit.skr", 1, "rounds played 1, score 35, damage 7, obstacles hit 0, still running", nullptr,
         &kBotSessions[2]},
        {"bot-four-rounds-won.skr", 1, "rounds played 4, score 2590, damage 559, obstacles hit 78, won", nullptr,
         &kBotSessions[3]},
        // Played in the window, with the sample cars and the real pictures.
        {"desktop-round-left-by-exit.skr", 1, "rounds played 1, score 142, damage 85, obstacles hit 20, still running",
         nullptr, nullptr},
        {"format-2-lost-on-time-played-again-left-by-exit.skr", 2, kLostOnTime, &kSessions[0], nullptr},
        {"format-2-wrecked-not-played-again.skr", 2, kWrecked, &kSessions[1], nullptr},
        {"format-2-dialogs-over-a-round-and-the-skill-code.skr", 2, kDialogs, &kSessions[2], nullptr},
        {"format-2-four-rounds-in-the-players-own-car.skr", 2, kFourRounds, &kSessions[3], nullptr},
        {"format-3-lost-on-time-played-again-left-by-exit.skr", 3, kLostOnTime, &kSessions[0], nullptr},
        {"format-3-wrecked-not-played-again.skr", 3, kWrecked, &kSessions[1], nullptr},
        {"format-3-dialogs-over-a-round-and-the-skill-code.skr", 3, kDialogs, &kSessions[2], nullptr},
        {"format-3-four-rounds-in-the-players-own-car.skr", 3, kFourRounds, &kSessions[3], nullptr},
        {"format-3-cars-refused-then-one-played-left-by-exit.skr", 3,
         "rounds played 1, score 5, damage 1, obstacles hit 0, still running", &kSessions[4], nullptr},
        // Played in the window from a data folder whose cars hold a link to a file of the player's.
        {"format-3-desktop-a-linked-file-refused-then-a-car.skr", 3,
         "rounds played 1, score 0, damage 0, obstacles hit 0, still running", nullptr, nullptr},
    };
    EXPECT_EQ(std::size(cases), replayFixtures().size()) << "a fixture without a row here is one nobody verifies";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto found = replayFixtures().find(c.file);
        ASSERT_NE(found, replayFixtures().end());
        const Bytes& bytes = found->second;
        EXPECT_EQ(Reader(bytes).header().format, c.format);
        const Outcome out = verify(bytes);
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(describe(out.state), c.ends);
        if (c.bot) {
            EXPECT_EQ(out.state, recordBotSession(c.bot->session).live);
        }
        if (!c.script) continue;
        Recorded s;
        addCars(s.fake);
        const Bytes now = s.play(c.script->script);
        if (c.format == kFormatVersion) {
            EXPECT_TRUE(now == bytes) << "the recorder writes other bytes than its format's";
        }
        Comparing view;
        view.live = &s.game;
        const Outcome watched = play(bytes, view);
        EXPECT_TRUE(watched.ok) << watched.error;
        EXPECT_EQ(watched.state, s.rec.state());
        EXPECT_TRUE(view.compared);
        EXPECT_TRUE(view.carPicturesWithoutBytes.empty()) << "the car travels with the replay";
    }
}

namespace {

// A recording rewritten: its records as a list, changed, written again.
Bytes rewrite(const Bytes& bytes, const std::function<void(Header&, std::vector<Event>&)>& change) {
    // The file is decoded and encoded again, so the result is well formed and its delays fit the
    // changed list. A refusal then comes from replaying it, not from reading it.
    Reader r(bytes);
    std::vector<Event> events;
    while (Event* e = r.peek()) {
        // The record is moved out before pop discards it, and the pointer from peek is not used
        // after that.
        events.push_back(std::move(*e));
        r.pop();
    }
    EXPECT_TRUE(r.ok()) << r.error();
    Header h = r.header();
    change(h, events);
    Writer w(h);
    for (const Event& e : events) w.add(e.at, e.record);
    return w.bytes();
}

template <class T>
std::size_t firstOf(const std::vector<Event>& events) {
    for (std::size_t i = 0; i < events.size(); ++i)
        if (std::holds_alternative<T>(events[i].record)) return i;
    // The failure does not stop the test, and the size returned is no valid index, so callers must
    // ask for a type that the recording holds.
    ADD_FAILURE() << "no such record";
    return events.size();
}

template <class T>
void insertBefore(std::vector<Event>& events, Record r) {
    const std::size_t i = firstOf<T>(events);
    // The new event takes the moment of the one it precedes, so the times still never go backwards
    // when the list is written again.
    events.insert(events.begin() + static_cast<std::ptrdiff_t>(i), Event{events[i].at, std::move(r)});
}

Bytes busySession() {
    Recorded s;
    addCars(s.fake);
    return s.play(kSessions[2].script);
}

}  // namespace

TEST(Replay, RefusesWhatTheGameCouldNotHaveDoneOrSeen) {
    const Bytes good = busySession();
    ASSERT_TRUE(verify(good).ok);
    struct Case {
        const char* what;
        std::function<void(Header&, std::vector<Event>&)> change;
        const char* error;
    };
    const Case cases[] = {
        {"another seed", [](Header& h, auto&) { h.seed ^= 1; }, ""},
        {"another time of day", [](Header& h, auto&) { h.startTimeOfDayMs += 1000; }, ""},
        {"a key while the report is open", [](Header&, auto& e) { insertBefore<ReportOK>(e, KeyDown{kUp, 0}); },
         "a key press while a dialog was open"},
        {"a report's OK with no report", [](Header&, auto& e) { insertBefore<Menu>(e, ReportOK{}); },
         "the round report's OK with no round report open"},
        {"a release of a key never pressed", [](Header&, auto& e) { insertBefore<Menu>(e, KeyUp{65, 0}); },
         "a key release of a key that was not down"},
        {"a key before the main window", [](Header&, auto& e) { insertBefore<TimerFired>(e, KeyDown{kUp, 0}); },
         "a key press while the main window was not shown"},
        {"a tick of a stopped countdown",
         [](Header&, auto& e) { insertBefore<TimerFired>(e, TimerFired{TimerId::Timer3}); },
         "a step of the countdown from a timer that was not running"},
        {"a tick again at the moment of the last",
         [](Header&, auto& e) {
             const auto tick = std::find_if(e.begin(), e.end(), [](const Event& ev) {
                 const auto* t = std::get_if<TimerFired>(&ev.record);
                 return t && t->timer == TimerId::Timer1;
             });
             ASSERT_NE(tick, e.end());
             e.insert(tick + 1, 3, *tick);
         },
         "a tick of the game sooner than its timer allows"},
        {"a victory answer with no victory", [](Header&, auto& e) { insertBefore<Menu>(e, VictoryButton{true}); },
         "a victory dialog button before the victory dialog showed its buttons"},
        {"an answer with no question", [](Header&, auto& e) { insertBefore<Menu>(e, Answer{true}); },
         "an answer to the play-again question with no question asked"},
        {"a picture nobody asked for", [](Header&, auto& e) { insertBefore<Menu>(e, PictureLoaded{"x.gif", {}, false}); },
         "the recording has a picture that the game did not ask for"},
        {"a picture of another file",
         [](Header&, auto& e) { std::get<PictureLoaded>(e[firstOf<PictureLoaded>(e)].record).path = "other.gif"; },
         "where the recording has other.gif"},
        {"another folder listed",
         [](Header&, auto& e) { std::get<FolderListed>(e[firstOf<FolderListed>(e)].record).path = "art"; },
         "the game listed the folder  where the recording has art"},
        {"a data folder missing that was there",
         [](Header&, auto& e) {
             auto& entries = std::get<FolderListed>(e[firstOf<FolderListed>(e)].record).listing.entries;
             std::erase_if(entries, [](const FolderEntry& f) { return f.name == "graphics"; });
         },
         ""},
        {"another file read",
         [](Header&, auto& e) { std::get<CarFileRead>(e[firstOf<CarFileRead>(e)].record).path = "cars/other.cfo"; },
         "the game read the file cars/hatch.cfo where the recording has cars/other.cfo"},
        {"a car file that reads otherwise",
         [](Header&, auto& e) {
             // Cut short after the name: "Invalid File" for the car that showed it.
             auto& taken = std::get<CarFileRead>(e[firstOf<CarFileRead>(e)].record).taken;
             taken.values = 1;
             taken.result = carfiles::ReadResult::Truncated;
         },
         ""},
        {"a car file missing that was there",
         [](Header&, auto& e) { std::get<CarFileRead>(e[firstOf<CarFileRead>(e)].record).error = FileError::Missing; },
         ""},
        {"a file where the game read none", [](Header&, auto& e) { insertBefore<Menu>(e, CarFileRead{"cars/hatch.cfo", FileError::Missing, 0, {}, {}}); },
         "the recording has a car file that the game did not ask for"},
        {"no folder of the player's where there was one",
         [](Header&, auto& e) {
             std::get<CarFolderGiven>(e[firstOf<CarFolderGiven>(e)].record).folder = CarFolder::None;
         },
         "the recording has a folder listing that the game did not ask for"},
        {"a dialog answer missing", [](Header&, auto& e) { e.erase(e.begin() + firstOf<MessageOK>(e)); }, ""},
        {"inputs after the program ended",
         [](Header&, auto& e) { e.insert(e.end() - 1, Event{e.back().at, PlayerDone{Player::Midi}}); },
         "the recording goes on after the program ended"},
        {"another ending on record", [](Header&, auto& e) { std::get<End>(e.back().record).state.score += 5; },
         "where the recording ended with"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = verify(rewrite(good, c.change));
        EXPECT_FALSE(out.ok);
        EXPECT_FALSE(out.error.empty());
        EXPECT_NE(out.error.find(c.error), std::string::npos) << out.error;
        EXPECT_EQ(out.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Replay, TheViewSeesEveryInputAtItsMomentAndCanStop) {
    Bytes bytes;
    {
        Recorded s;
        addCars(s.fake);
        bytes = s.play(kSessions[2].script);
    }
    std::vector<std::uint64_t> recorded;
    for (Reader r(bytes); Event* e = r.peek(); r.pop())
        if (isInput(e->record)) recorded.push_back(e->at);

    struct Watching : View {
        std::vector<std::uint64_t> moments;
        std::vector<Modal> dialogs;
        std::vector<std::string> carPictures;
        std::size_t stopAt = SIZE_MAX;
        bool waitUntil(std::uint64_t ms) override {
            if (moments.size() == stopAt) return false;
            moments.push_back(ms);
            return true;
        }
        void dialogOpened(Modal kind, DialogModel, const std::string&, const std::string&) override { dialogs.push_back(kind); }
        PictureRef picture(const std::string& path, int w, int h, const std::vector<std::uint8_t>* bytes) override {
            if (isCarPicture(path)) carPictures.push_back(bytes ? std::string(bytes->begin(), bytes->end()) : "");
            return View::picture(path, w, h, bytes);
        }
    } view;
    const Outcome out = play(bytes, view);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(view.moments, recorded);
    const std::vector<Modal> dialogs{Modal::SelectCar, Modal::About,     Modal::SelectCar,
                                     Modal::MessageBox, Modal::Cheat,    Modal::RoundOver};
    EXPECT_EQ(view.dialogs, dialogs);
    ASSERT_FALSE(view.carPictures.empty());
    for (const auto& p : view.carPictures) EXPECT_EQ(p, kCarPictureBytes) << "the car travels with the replay";

    Watching stopping;
    stopping.stopAt = recorded.size() / 2;
    const Outcome stopped = play(bytes, stopping);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.error.empty());
    EXPECT_EQ(stopped.endMoment, recorded[stopping.stopAt]);
}

// ---- the file itself ----

namespace {

Header sampleHeader() {
    Header h;
    h.gameVersion = {0, 7, 1};
    // Eight different bytes make a wrong byte order visible in the layout test.
    h.seed = 0x0102030405060708ull;
    h.startTimeOfDayMs = 45'000'000;
    return h;
}

Bytes header(std::uint16_t format = kFormatVersion) {
    Header h = sampleHeader();
    h.format = format;
    return Writer(h).bytes();
}

// The header followed by raw record bytes.
Bytes with(std::initializer_list<int> records, Bytes start = header()) {
    for (int b : records) start.push_back(static_cast<std::uint8_t>(b));
    return start;
}

// An end record with nothing in it.
Bytes thenEnd(Bytes b) {
    Writer w(sampleHeader());
    // A Writer starts with its header, so the size is taken before the end record is added and
    // that much is cut off. Both iterators must point into one vector, which needs bytes() to
    // return a reference.
    const std::size_t headerSize = w.bytes().size();
    w.add(0, End{});
    b.insert(b.end(), w.bytes().begin() + static_cast<std::ptrdiff_t>(headerSize), w.bytes().end());
    return b;
}

}  // namespace

TEST(ReplayFile, EveryRecordReadsBackAsWritten) {
    const PictureInfo car{50, 80, {'G', 'I', 'F', 0, 0xFF}};
    struct Formats {
        std::uint16_t since, until;
    };
    constexpr Formats all{1, kFormatVersion}, one{1, 1}, two{2, 2}, sinceTwo{2, kFormatVersion}, three{3, kFormatVersion};
    struct Row {
        Formats formats;
        Event event;
    };
    using carfiles::CarTaken;
    using carfiles::ReadResult;
    const carfiles::CarRecord hatch{"Hatch", "car.gif", "Nimble", 12, 20, -2, 100};
    Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(0xF0 + i);
    const auto carRead = [&](const char* path, FileError error, std::uint32_t size, CarTaken taken) {
        CarFileRead r;
        r.path = path;
        r.error = error;
        if (error == FileError::None) {
            r.size = size;
            r.digest = digest;
            r.taken = std::move(taken);
        }
        return r;
    };
    const std::vector<Row> rows{
        {all, {3, TimerFired{TimerId::Splash}}},
        {all, {130, TimerFired{TimerId::Timer1}}},   // 127 ms: the one-byte form
        {all, {1130, TimerFired{TimerId::Timer1}}},  // too long a pause for it
        {all, {1130, KeyDown{kUp, 0}}},
        {all, {1131, KeyUp{kLeft, 0}}},
        {all, {1140, KeyDown{kUp, 2}}},
        {all, {1150, KeyDown{71, 1}}},
        {all, {1160, KeyUp{255, 7}}},
        {all, {1170, Menu{MenuCommand::About}}},
        {all, {1170, PlayerDone{Player::Wav}}},
        {one, {1170, CarList{{"a.cfo", "", std::string(300, 'n')}}}},
        {one, {1180, CarSelected{"a.cfo", true, {"A", "car.gif", "\xe9t\xe9", -5, 32767, -32768, 0}, car}}},
        {one, {1190, CarSelected{"b.cfo", false, {"", "", "", 0, 0, 0, 0}, std::nullopt}}},
        {sinceTwo, {1170, CarFolderGiven{CarFolder::Own}}},
        {sinceTwo, {1170, CarFolderGiven{CarFolder::TheProgramsCars}}},
        {sinceTwo, {1170, FolderListed{"", {{{"cars", EntryKind::Folder, false}, {"caf\xe9", EntryKind::Other, true}}}}}},
        {sinceTwo, {1170, FolderListed{"~cars", {{}, FileError::Unreadable}}}},
        {two, {1170, FileRead{"cars/a.cfo", {{0, 1, 0xFF}, FileError::None}}}},
        {two, {1170, FileRead{"~cars/fifo.cfo", {{}, FileError::NotRegular}}}},
        {three, {1170, carRead("cars/a.cfo", FileError::None, 896, {hatch, 7, ReadResult::Ok})}},
        {three, {1170, carRead("~cars/b.cfo", FileError::None, 300, {{"Half", "h.gif", "", 0, 0, 0, 0}, 2, ReadResult::Truncated})}},
        {three, {1170, carRead("cars/secret.cfo", FileError::None, 1u << 20, {{}, 0, ReadResult::TextTooLong})}},
        {three, {1170, carRead("cars/empty.cfo", FileError::None, 0, {{}, 0, ReadResult::Truncated})}},
        {three, {1170, carRead("cars/big.cfo", FileError::TooLarge, 0, {})}},
        {sinceTwo, {1195, CarClicked{"caf\xe9.cfo"}}},
        {all, {1200, CarCancel{}}},
        {all, {1201, CarOK{}}},
        {all, {1202, CarCloseBox{}}},
        {all, {1202, PictureLoaded{"cars/car.gif", car, false}}},
        {all, {1202, PictureLoaded{"cars/car.gif", PictureInfo{50, 80, {}}, true}}},
        {all, {1202, PictureLoaded{"graphics/obs/cone.gif", PictureInfo{20, 24, {}}, false}}},
        {all, {1202, PictureLoaded{"graphics/gone.gif", std::nullopt, false}}},
        {three, {1202, PictureLoaded{"cars/wide.gif", PictureInfo{5000, 200, {}}, false}}},
        {three, {1202, PictureLoaded{"graphics/line.gif", PictureInfo{2097152, 1, {}}, false}}},
        {all, {1202, TextMeasured{{1234.5f, 435}}}},
        {all, {1202, MetricsChanged{17, {9975, 8865, -1500.25f}}}},
        {one, {1202, FolderFound{"graphics", true}}},
        {one, {1202, FolderFound{"music", false}}},
        {all, {1300, ReportOK{}}},
        {all, {1400, SkillChosen{4}}},
        {all, {1500, CheatCloseBox{}}},
        {all, {1600, AboutOK{}}},
        {all, {1700, Answer{false}}},
        {all, {1800, MessageOK{}}},
        {all, {90000000, VictoryButton{false}}},
        {all, {90000001, MainWindowClosed{}}},
        {all, {90000002, End{{4, 5, -12, 300, 7, 0, Ending::Won, 0xFEDCBA9876543210ull}}}},
    };
    // A kind of record added without a row here is a kind nobody has read back.
    std::vector<bool> covered(std::variant_size_v<Record>);
    for (const Row& row : rows) covered[row.event.record.index()] = true;
    for (std::size_t kind = 0; kind < covered.size(); ++kind) EXPECT_TRUE(covered[kind]) << "no row of record " << kind;

    for (std::uint16_t format = 1; format <= kFormatVersion; ++format) {
        SCOPED_TRACE(format);
        Header h = sampleHeader();
        h.format = format;
        std::vector<Event> events;
        for (const Row& row : rows)
            if (format >= row.formats.since && format <= row.formats.until) events.push_back(row.event);
        Writer w(h);
        for (const Event& e : events) w.add(e.at, e.record);
        Reader r(w.bytes());
        EXPECT_EQ(r.header(), h);
        for (const Event& want : events) {
            Event* got = r.peek();
            ASSERT_TRUE(got) << r.error();
            EXPECT_EQ(r.peek(), got) << "a second look finds the same record, the end record too";
            EXPECT_EQ(got->at, want.at) << describe(want.record);
            EXPECT_TRUE(got->record == want.record) << describe(want.record);
            r.pop();
        }
        EXPECT_FALSE(r.peek());
        EXPECT_TRUE(r.finished());
        EXPECT_TRUE(r.ok()) << r.error();
    }
}

// A refused file is named by its SHA-256, which anyone holding it can check.
TEST(ReplayFile, TheDigestIsSha256) {
    const struct {
        std::string bytes;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the last block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        const Digest d = sha256({reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()});
        std::string hex;
        for (std::uint8_t b : d) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
        EXPECT_EQ(hex, c.hex) << c.bytes.size() << " bytes";
    }
}

TEST(ReplayFile, VersionOneLaysItsBytesOutSo) {
    // Replays already on players' disks depend on these bytes staying put.
    Header h = sampleHeader();
    h.format = 1;
    Writer w(h);
    w.add(5, TimerFired{TimerId::Timer1});
    w.add(1005, TimerFired{TimerId::Timer2});
    w.add(1010, KeyDown{kUp, 0});
    w.add(1010, MetricsChanged{2, {1.0f, 2.0f, -1.0f}});
    w.add(1300, End{{1, 1, -2, 3, 0, 25, Ending::Running, 9}});
    const Bytes want{0x89, 'S',  'K',  'R',  '\r', '\n', 0x1A, '\n',                    // magic
                     1,    0,                                                           // format
                     0,    0,    7,    0,    1,    0,                                   // 0.7.1
                     8,    7,    6,    5,    4,    3,    2,    1,                       // seed
                     0x40, 0xA5, 0xAE, 0x02,                                           // 45,000,000 ms
                     0,                                                                 // no extension
                     0x85,                                                              // tick after 5 ms
                     0x01, 1,    0xE8, 0x07,                                           // Timer2 after 1000
                     0x41, 5,                                                           // Up after 5
                     0x23, 2,    0,    0,    0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x80, 0xBF,  // metrics
                     0x30, 0xA2, 0x02, 1,    1,    0,    0xFE, 0xFF, 3, 0, 0, 0, 25, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(w.bytes(), want);
}

TEST(ReplayFile, RefusesWhatNoRecorderWrites) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;  // "" when the file is sound
    };
    Bytes bareMagic(kMagic.begin(), kMagic.end());
    Bytes lateTime = header();
    lateTime[24] = 0x00, lateTime[25] = 0x5C, lateTime[26] = 0x26, lateTime[27] = 0x05;  // 86,400,000
    Bytes hugeExtension = header();
    hugeExtension.pop_back();
    for (int b : {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}) hugeExtension.push_back(static_cast<std::uint8_t>(b));
    Bytes shortExtension = header();
    shortExtension.back() = 2;
    shortExtension.push_back('x');
    shortExtension.push_back('y');
    const Bytes bigPicture = with({0x21, 1, 'p', 2, 1, 1, 0x80, 0x80, 0x04});  // 1 x 1, 65536 bytes
    const Bytes whole = header();
    // A car file of `size` bytes that the reader took `values` of, then `tail`.
    const auto carFile = [](std::initializer_list<int> size, int values, std::initializer_list<int> tail) {
        Bytes b = with({0x28, 1, 'f', 0});
        for (int v : size) b.push_back(static_cast<std::uint8_t>(v));
        b.insert(b.end(), 32, 0xAB);  // the digest
        b.push_back(static_cast<std::uint8_t>(values));
        for (int v : tail) b.push_back(static_cast<std::uint8_t>(v));
        return b;
    };
    const Case cases[] = {
        {"nothing", {}, "wrong magic"},
        {"another file", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "wrong magic"},
        {"a newer format", header(4), "replay format 4 is newer than this Skidpelt reads (3)"},
        {"format 0", header(0), "replay format 0"},
        {"a header cut short", Bytes(whole.begin(), whole.begin() + 20), "truncated at byte 20"},
        {"only the magic", bareMagic, "truncated at byte 8"},
        {"a time past midnight", lateTime, "a time of day past midnight"},
        {"a huge header extension", hugeExtension, "a header extension of"},
        {"no records", header(), "truncated: the recording has no end record"},
        {"no end", with({0x85, 0x86}), "no end record"},
        {"a record cut short", with({0x01, 1}), "truncated at byte"},
        {"an unknown record", with({0x50}), "unknown record kind 80"},
        {"timer 9", with({0x01, 9, 0}), "timer 9"},
        {"key code 0", with({0x02, 0, 0, 0}), "a key press without a key code"},
        {"shift 8", with({0x03, 0, 65, 8}), "a shift state of 8"},
        {"menu 6", with({0x04, 0, 6}), "menu command 6"},
        {"player 2", with({0x05, 0, 2}), "player 2"},
        {"skill 5", with({0x0C, 0, 5}), "skill 5"},
        {"skill 0", with({0x0C, 0, 0}), "skill 0"},
        {"a yes/no of 2", with({0x0F, 0, 2}), "a yes/no of 2"},
        {"a number past 64 bits", with({0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         "a number longer than 64 bits"},
        {"a pause of years", with({0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "a pause of"},
        {"a name longer than the file", with({0x20, 1, 0xE8, 0x07, 'a', 'b'}, header(1)),
         "a car file name of 1000 bytes, 2 bytes left in the file"},
        {"a name longer than any", with({0x20, 1, 0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, header(1)),
         "(at most 4096)"},
        {"a list longer than the file", with({0x20, 0x80, 0x80, 0x04}, header(1)), "a list of car files of 65536 names, 0 bytes left"},
        {"a car name of 127", [] {
             Bytes b = with({0x07, 0, 0, 1, 0x7F}, header(1));
             b.insert(b.end(), 127, 'a');
             return b;
         }(),
         "a car name of 127 bytes (at most 126)"},
        {"a list of car files in format 2", with({0x20, 0}, header(2)), "unknown record kind 32 in format 2"},
        {"a whole file in format 3", with({0x26, 1, 'f', 1}), "unknown record kind 38 in format 3"},
        {"a car file's values in format 2", with({0x28, 1, 'f', 1}, header(2)), "unknown record kind 40 in format 2"},
        {"a car clicked in format 1", with({0x12, 0, 0}, header(1)), "unknown record kind 18 in format 1"},
        {"a file error of 6", with({0x26, 1, 'f', 6}, header(2)), "a file error of 6"},
        {"a car file error of 6", with({0x28, 1, 'f', 6}), "a file error of 6"},
        {"a car file larger than any", carFile({0x81, 0x80, 0x40}, 7, {}), "a car file of 1048577 bytes (at most 1048576)"},
        {"eight values of a car file", carFile({0}, 8, {}), "8 values of a car file"},
        {"a number too long", carFile({0}, 3, {0, 0, 0, 1}), "a car file read to value 3 ending 1"},
        {"a car file that stops for no reason", carFile({0}, 0, {3}), "a car file read to value 0 ending 3"},
        {"a car name of 127 read", [&] {
             Bytes b = carFile({0}, 1, {0x7F});
             b.insert(b.end(), 127, 'a');
             return b;
         }(),
         "a car name of 127 bytes (at most 126)"},
        {"an entry of kind 3", with({0x25, 0, 0, 1, 1, 'x', 3, 0}), "an entry of kind 3"},
        {"a file larger than any", with({0x26, 1, 'f', 0, 0x81, 0x80, 0x40}, header(2)),
         "a file of 1048577 bytes (at most 1048576)"},
        {"a car folder of kind 3", with({0x27, 3}), "a car folder of kind 3"},
        {"a picture wider than any in format 2", with({0x21, 1, 'p', 1, 0x89, 0x20, 1}, header(2)),
         "a picture of 4105 x 1 pixels (at most 4096 a side)"},
        {"a picture of more pixels than any", with({0x21, 1, 'p', 1, 0x81, 0x10, 0x80, 0x08}),
         "a picture of 2049 x 1024 pixels (at most 2097152 pixels)"},
        {"a picture of two sides too long to multiply",
         with({0x21, 1, 'p', 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "a picture of 4294967295 x"},
        {"a picture of unknown kind", with({0x21, 1, 'p', 4}), "a picture of unknown kind 4"},
        {"a selection that copies itself",
         with({0x07, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 1}, header(1)), "a picture of unknown kind 3"},
        {"picture bytes beyond the file", bigPicture, "a picture file of 65536 bytes, 0 bytes left"},
        {"a text size that is no number", with({0x22, 0, 0, 0xC0, 0x7F, 0, 0, 0, 0}), "a text width that is no size"},
        {"a window of negative width", with({0x23, 0, 0, 0, 0x80, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0}), "a window width"},
        {"an ending of 7", [] {
             Bytes b = thenEnd(header());
             b[b.size() - 9] = 7;
             return b;
         }(),
         "ending 7"},
        {"data after the end", with({0x85}, thenEnd(header())), "data after the end record"},
        {"an extension longer than the file", with({0x61, 0x10, 'x'}), "an extension record of 16 bytes"},
        {"an extension from a later build", thenEnd(with({0x7F, 3, 'n', 'e', 'w', 0x85})), ""},
        {"a header extension from a later build", thenEnd(shortExtension), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = check(c.bytes);
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
            EXPECT_FALSE(verify(c.bytes).ok);
        }
    }
}

}  // namespace skidpelt::test
