#include <gtest/gtest.h>

#include "carfiles/CarFile.h"
#include "game/Dialogs.h"
#include "game/GameInfo.h"
#include "support/Drive.h"
#include "support/PictureNames.h"

namespace skidpelt::test {

// Out of time comes before won, and won before wrecked. Constructing the dialog uses up the first
// two flags, so they cannot show again after the next round, and that is why they are checked
// after `d` exists.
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
        // Shown only for a won round, so the other cases must leave the bonus text empty although
        // the value is set.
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
    const char* names[kSpeciesCodes] = {"Rabbits:", "Squrrels:", "Cats:", "Opossums:", "Raccoons:", "Dogs:", "Kids:",
                             "Old Ladies:", "Does", "Bucks", "Bear", "Moose", "Elephants"};
    struct Case { i16 skill; int lastShown; bool counts; };
    const Case cases[] = {{1, 5, true}, {2, 7, true}, {3, 8, true}, {4, 12, true}, {0, 12, false}, {5, 12, false}};
    for (const auto& c : cases) {
        Harness h;
        GameState& s = h.game.state;
        s.skill = c.skill;
        for (int code = 1; code <= kSpeciesCodes; ++code) s.smiteCounts[code] = static_cast<i16>(code == 2 ? 0 : code * 3);
        RoundOverDialog d(h.game);
        for (int k = 0; k < kSpeciesCodes; ++k) {
            const bool shown = k <= c.lastShown;
            EXPECT_EQ(d.rows[k].name, names[k]);
            EXPECT_EQ(d.rows[k].nameVisible, shown) << "skill " << c.skill << " row " << k;
            const std::string count = (shown && c.counts) ? std::to_string(s.smiteCounts[k + 1]) : "";
            EXPECT_EQ(d.rows[k].count, count) << "skill " << c.skill << " row " << k;
        }
        d.Command1_Click();
        EXPECT_TRUE(d.closed);
        for (int code = 1; code <= kSpeciesCodes; ++code) EXPECT_EQ(s.smiteCounts[code], 0);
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
    // A second dialog is needed because the first is already closed. Picking a skill stores it and
    // closes in one step.
    CheatDialog d4(h.game);
    d4.cmdSkill_Click(4);
    EXPECT_TRUE(d4.closed);
    EXPECT_EQ(h.game.state.skill, 4);
}

// The number is written out in both lines, so a new version has to be entered here as well.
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
    // The second tick falls at 2000 ms. One millisecond earlier the splash must still be up and
    // the main window not yet shown.
    h.platform.advance(1999);
    EXPECT_FALSE(h.platform.mainShown);
    EXPECT_TRUE(h.platform.splash);
    h.platform.advance(1);
    EXPECT_TRUE(h.platform.mainShown);
    EXPECT_FALSE(h.platform.splash);
    EXPECT_FALSE(h.platform.enabled(TimerId::Splash));
    // This text appears when the main window loads, so it proves more than mainShown, which only
    // says that the window was shown.
    EXPECT_EQ(h.game.screen.banner.text, "Press Ctrl-N to start game") << "the main window has loaded";
}

TEST(About, TheRoundGoesOnBehindIt) {
    Harness h;
    startFirstRound(h);
    // Runs while the About box is open. Four seconds pass inside it, and the round's clock must
    // have counted them.
    h.platform.onAbout = [&](AboutDialog& d) {
        h.platform.advance(4000);
        d.Command1_Click();
    };
    h.game.mnuAbout_Click();
    EXPECT_EQ(h.game.screen.panels[0], "Time: 00:04");
}

TEST(WinGame, HeadlineForZeroAndNegativeScores) {
    struct Case { i16 score; const char* headline; };
    // Zero and negative scores get the same sentence as any other, with the minus sign kept.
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
    // StartRound at skill 4 goes past the last round and opens the victory dialog in place of a
    // new one. The game owns that dialog, so `d` stays valid only as long as game.winGame does.
    StartRound(h.game);  // round 5: the victory dialog
    ASSERT_TRUE(h.game.winGame);
    WinGameDialog& d = *h.game.winGame;
    const std::string challenge =
        "...Or at least you think you did. There is still animal remaining, it is the scourge of the skys...It "
        "is... The Pigeon.  You must kill him in a race to the end... The killing of The Pigeon! Do you have what "
        "it takes, to face The Pigeon and his acid poop. Do you accept the challange?";
    // Guards the copy of the text above, since the times below are worked out from its length.
    ASSERT_EQ(challenge.size(), 283u);
    EXPECT_EQ(d.challengeMessage, challenge);
    EXPECT_FALSE(d.buttonsVisible);
    // One character appears every 10 ms: 282 after 2820 ms, all 283 after 2830 ms. The buttons
    // need one more tick, the 284th, which also stops the timer.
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
    // Either answer ends the program, which the tests see as an exception.
    EXPECT_THROW(d.Command1_Click(), ProgramEnded);
    EXPECT_THROW(d.Command2_Click(), ProgramEnded);
}

// --- Select Car: the program's cars, the player's cars, and names from other systems ---

namespace {

// A program folder and a player's car folder, and a game on the fake platform
// that knows both. Pictures are served by the path the game asks for, so a test
// can tell which folder a picture came from.
struct CarFolders {
    CarFolders() : harness(std::make_unique<Harness>(1, "/root/game")) { harness->platform.userCars = user(); }

    std::string cars() const { return "/root/game/cars"; }
    std::string user() const { return "/root/user/cars"; }

    void car(const std::string& file, const std::string& name, const std::string& picture) {
        platform().storeCar(file, {name, picture, "", 5, 6, 2, 300});
    }
    void picture(const std::string& file, int w = 40, int h = 60) { platform().storePicture(file, w, h); }
    SelectCarDialog dialog() { return SelectCarDialog(harness->game); }
    Game& game() { return harness->game; }
    FakePlatform& platform() { return harness->platform; }

    std::unique_ptr<Harness> harness;
};

}  // namespace

TEST(SelectCar, ThePlayersCarsComeAfterOursAndReplaceOnesOfTheSameName) {
    struct Case {
        const char* what;
        std::vector<const char*> ours, theirs;
        bool userFolderGiven;
        std::vector<std::pair<const char*, char>> listed;  // name, 'g' for ours or 'u' for the player's
    };
    const Case cases[] = {
        {"ours only", {"b.cfo", "A.cfo"}, {}, true, {{"A.cfo", 'g'}, {"b.cfo", 'g'}}},
        {"theirs only", {}, {"van.cfo"}, true, {{"van.cfo", 'u'}}},
        {"theirs after ours, each sorted", {"m.cfo", "c.cfo"}, {"z.cfo", "a.cfo"}, true,
         {{"c.cfo", 'g'}, {"m.cfo", 'g'}, {"a.cfo", 'u'}, {"z.cfo", 'u'}}},
        {"the same name replaces ours where it stood", {"hatch.cfo", "stinger.cfo"}, {"hatch.cfo", "van.cfo"}, true,
         {{"hatch.cfo", 'u'}, {"stinger.cfo", 'g'}, {"van.cfo", 'u'}}},
        {"a name differing in case is another car", {"hatch.cfo"}, {"Hatch.cfo"}, true,
         {{"hatch.cfo", 'g'}, {"Hatch.cfo", 'u'}}},
        {"no user folder at all", {"hatch.cfo"}, {}, false, {{"hatch.cfo", 'g'}}},
    };
    for (const auto& c : cases) {
        CarFolders f;
        for (const char* n : c.ours) f.car(f.cars() + "/" + n, n, "car.gif");
        for (const char* n : c.theirs) f.car(f.user() + "/" + n, n, "car.gif");
        if (!c.userFolderGiven) f.platform().userCars.clear();
        const SelectCarDialog d = f.dialog();
        ASSERT_EQ(d.files.size(), c.listed.size()) << c.what;
        ASSERT_EQ(d.folders.size(), c.listed.size()) << c.what;
        for (std::size_t i = 0; i < c.listed.size(); ++i) {
            EXPECT_EQ(d.files[i], c.listed[i].first) << c.what;
            EXPECT_EQ(d.folders[i], c.listed[i].second == 'u' ? f.user() : f.cars()) << c.what;
        }
        EXPECT_TRUE(f.platform().warnings.empty()) << c.what;
    }
}

TEST(SelectCar, ListingSkipsWhatIsNoCarFileAndSaysWhenThereIsNone) {
    CarFolders f;
    for (const char* n : {"a.cfo", "c.cfo"})
        f.car(f.cars() + "/" + n, n, "car.gif");
    f.platform().storeOther(f.cars() + "/dangling.cfo");
    f.platform().storeFolder(f.cars() + "/folder.cfo");
    f.platform().store(f.cars() + "/.cfo", "hidden, and no car");
    EXPECT_EQ(f.dialog().files, (std::vector<std::string>{"a.cfo", "c.cfo"}));

    CarFolders empty;
    EXPECT_TRUE(empty.dialog().files.empty());
    ASSERT_EQ(empty.platform().warnings.size(), 1u);
    EXPECT_EQ(empty.platform().warnings[0], "skidpelt: no cars found in " + empty.cars() + " or " + empty.user());
}

TEST(SelectCar, APlayersCarTakesItsPictureFromItsOwnFolderInTheDialogAndOnTheRoad) {
    CarFolders f;
    f.car(f.cars() + "/hatch.cfo", "Ours", "hatch.gif");
    f.picture(f.cars() + "/hatch.gif", 50, 80);
    f.car(f.user() + "/hatch.cfo", "Theirs", "hatch.gif");
    f.picture(f.user() + "/hatch.gif", 30, 40);
    f.car(f.user() + "/van.cfo", "Van", "van.gif");
    f.picture(f.cars() + "/van.gif");  // only beside our cars: not the van's folder

    f.game().Form_Load();
    f.platform().onSelectCar = [](SelectCarDialog& d) {
        d.File1_Click("van.cfo");
        EXPECT_FALSE(d.image) << "a picture beside another folder's cars is not the van's";
        d.File1_Click("hatch.cfo");
        ASSERT_TRUE(d.image);
        EXPECT_EQ(d.nameText, "Theirs");
        EXPECT_EQ(d.image->width, 30);
        d.cmdOK_Click();
    };
    f.game().mnuNew_Click();
    EXPECT_EQ(f.platform().messages.size(), 1u) << "the van's missing picture";
    ASSERT_TRUE(f.game().screen.car.picture);
    EXPECT_EQ(f.game().screen.car.picture->width, 30);
    EXPECT_EQ(f.platform().loads.back(), f.user() + "/hatch.gif");

    // A later game that keeps the car with OK still looks in the player's folder.
    f.platform().onSelectCar = [](SelectCarDialog& d) { d.cmdOK_Click(); };
    f.game().mnuNew_Click();
    EXPECT_EQ(f.platform().loads.back(), f.user() + "/hatch.gif");
}

TEST(SelectCar, PictureNamesFromCaseInsensitiveSystems) {
    for (const PictureNameCase& c : kPictureNameCases) {
        SCOPED_TRACE(c.what);
        CarFolders f;
        FakePlatform& p = f.platform();
        for (const std::string_view present : c.present) {
            f.picture(f.cars() + "/" + std::string(present));
            if (present.starts_with("sub/")) f.picture(f.cars() + "/inner/" + std::string(present.substr(4)));
        }
        p.stored[f.cars() + "/out"] = {EntryKind::Folder, {}, true};
        p.stored[f.cars() + "/secret.gif"] = {EntryKind::File, {}, true};
        f.picture(f.cars() + "/same.gif");
        p.store("/root/x.gif", "GIF");
        const auto got = carPicturePath(p, f.cars(), c.name);
        if (!c.opened) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, f.cars() + "/" + c.opened);
    }

    // The dialog and New Game alike find the picture a car file names in capitals.
    CarFolders f;
    f.car(f.cars() + "/HATCH.CFO", "Hatch", "HATCH.GIF");
    f.picture(f.cars() + "/hatch.gif");
    f.game().Form_Load();
    f.platform().onSelectCar = [](SelectCarDialog& d) {
        d.File1_Click("HATCH.CFO");
        EXPECT_TRUE(d.image);
        d.cmdOK_Click();
    };
    f.game().mnuNew_Click();
    EXPECT_TRUE(f.platform().messages.empty());
    EXPECT_TRUE(f.game().screen.car.picture);
}

TEST(SelectCar, AFileNameThatIsNotUtf8IsListedAndReadAsItsBytes) {
    CarFolders f;
    const std::string latin1 = "Caf\xe9 Racer.cfo";
    f.car(f.cars() + "/" + latin1, "Racer", "racer.gif");
    f.picture(f.cars() + "/racer.gif");
    SelectCarDialog d = f.dialog();
    ASSERT_EQ(d.files, std::vector<std::string>{latin1});
    d.File1_Click(d.files[0]);
    EXPECT_TRUE(f.platform().messages.empty());
    EXPECT_EQ(d.nameText, "Racer");
}

TEST(SelectCar, EveryInvalidFileSaysWhyOnStandardError) {
    struct Case {
        const char* what;
        std::function<void(CarFolders&)> make;  // writes cars/x.cfo and what it needs
        const char* reason;                     // in the line; null: the car is taken
    };
    // A good car file cut to `size`, its comments' length set to `commentsLength` when not 0.
    const auto bytes = [](CarFolders& f, std::size_t size, std::uint8_t commentsLength) {
        auto b = carfiles::encodeCarFile({"X", "x.gif", "", 1, 1, 1, 1});
        b.resize(size);
        if (commentsLength) b[256] = commentsLength;
        f.platform().store(f.cars() + "/x.cfo", std::move(b));
    };
    auto withPicture = [](int w, int h) {
        return [w, h](CarFolders& f) {
            f.car(f.cars() + "/x.cfo", "X", "x.gif");
            f.picture(f.cars() + "/x.gif", w, h);
        };
    };
    const Case cases[] = {
        {"too short", [=](CarFolders& f) { bytes(f, 700, 0); }, "too short"},
        {"a text longer than 126", [=](CarFolders& f) { bytes(f, 896, 127); }, "a text is longer than 126 bytes"},
        {"no picture name", [](CarFolders& f) { f.car(f.cars() + "/x.cfo", "X", ""); }, "it names no picture"},
        {"a picture outside the folder", [](CarFolders& f) { f.car(f.cars() + "/x.cfo", "X", "../x.gif"); },
         "its picture ../x.gif lies outside "},
        {"a picture that cannot be read", [](CarFolders& f) { f.car(f.cars() + "/x.cfo", "X", "gone.gif"); },
         "gone.gif cannot be read"},
        {"a picture too wide", withPicture(1001, 80), "is 1001 x 80 pixels, larger than 1000 x 1000"},
        {"a picture too tall", withPicture(50, 1001), "is 50 x 1001 pixels, larger than 1000 x 1000"},
        {"the largest picture taken", withPicture(1000, 1000), nullptr},
        {"swapped for a FIFO after listing", [](CarFolders& f) { f.car(f.cars() + "/x.cfo", "X", "x.gif"); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        CarFolders f;
        c.make(f);
        SelectCarDialog d = f.dialog();
        ASSERT_EQ(d.files.size(), 1u) << c.what;
        if (std::string(c.what).find("FIFO") != std::string::npos) f.platform().storeOther(f.cars() + "/x.cfo");
        d.File1_Click("x.cfo");
        const auto& w = f.platform().warnings;
        if (!c.reason) {
            EXPECT_TRUE(w.empty()) << c.what;
            EXPECT_TRUE(d.image) << c.what;
            continue;
        }
        EXPECT_EQ(f.platform().messages, (std::vector<std::pair<std::string, std::string>>{{"Invalid File", "Skidpelt"}}))
            << c.what;
        ASSERT_EQ(w.size(), 1u) << c.what;
        EXPECT_EQ(w[0].rfind("skidpelt: invalid car file " + f.cars() + "/x.cfo: ", 0), 0u) << w[0];
        EXPECT_NE(w[0].find(c.reason), std::string::npos) << w[0];
    }
}

TEST(SelectCar, NewGameNeverPutsAnOversizedPictureOnTheRoad) {
    struct Case { int width, height; bool onTheRoad; };
    for (const Case c : {Case{5000, 50, false}, Case{1000, 1000, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CarFolders f;
        f.car(f.cars() + "/big.cfo", "Big", "big.gif");
        f.picture(f.cars() + "/big.gif", c.width, c.height);
        f.game().Form_Load();
        f.platform().onSelectCar = [](SelectCarDialog& d) {
            d.File1_Click("big.cfo");
            d.cmdOK_Click();  // the values stay after "Invalid File", so New Game sees the name
        };
        f.game().mnuNew_Click();
        EXPECT_EQ(f.platform().messages.size(), c.onTheRoad ? 0u : 1u);
        EXPECT_EQ(f.game().screen.car.picture != nullptr, c.onTheRoad);
        EXPECT_TRUE(f.platform().enabled(TimerId::Timer3)) << "the plain grey car still drives";
    }
}

}  // namespace skidpelt::test
