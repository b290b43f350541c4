/*
 * Opens each of the game's dialogs in its real Qt window and works it with mouse and key events,
 * then checks both what the window shows and what the model and game state hold afterwards. For a
 * modal dialog the test first hands onModal a callback and then makes the blocking call; the
 * callback inspects the window and must end by closing it, or that call would not return. The
 * victory dialog and the splash are not modal, so those tests wait on the window directly.
 */
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "UiFixture.h"
#include "ui/DialogWindows.h"

namespace skidpelt::ui::test {
namespace {

// Finds widgets by object name, so the names given in the windows are part of what these tests
// rely on.
class DialogTest : public UiTest {
protected:
    // Looks for a QLabel unless told otherwise. A name that is not found, or belongs to another
    // widget type, is reported here with the name, and null is returned.
    template <class T = QLabel>
    static T* child(QWidget* d, const char* name) {
        T* c = d->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget* d, const char* button) {
        QTest::mouseClick(child<QPushButton>(d, button), Qt::LeftButton);
    }
};

// The model is changed only through the window here, so each check also covers the path from click
// to model and back to the labels.
TEST_F(DialogTest, SelectCarShowsTheCarClickedAndClosesOnlyByOkOrTheCloseBox) {
    SelectCarDialog model(*game);
    // Set near the end of the callback and tested after the call, so the test cannot pass without
    // the callback having run.
    bool checked = false;
    onModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Select Car");
        auto* list = child<QListWidget>(d, "File1");
        // The click goes to the viewport because visualItemRect gives its rectangle in viewport
        // coordinates. Item 0 must be testa.cfo for the values below to hold.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(model.selectedFile, "testa.cfo");
        EXPECT_EQ(child(d, "Label2")->text(), "Testa");
        EXPECT_EQ(child(d, "Label4")->text(), "5");
        EXPECT_EQ(child(d, "Label10")->text(), "100");
        EXPECT_EQ(child<QPlainTextEdit>(d, "Text1")->toPlainText(), "Quick off the line");
        EXPECT_EQ(child(d, "Image1")->pixmap().size(), QSize(kCarPictureWidth, kCarPictureHeight));

        // Neither Escape nor Enter nor Cancel closes it.
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Return);
        click(d, "cmdCancel");
        EXPECT_TRUE(game->state.carPicture.empty()) << "Cancel forgets the car";
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(model.closed);
        checked = true;
        // Comes last, since this is what lets runSelectCar return.
        click(d, "cmdOK");
    });
    game->platform.runSelectCar(model);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(model.closed);
}

// Car files are free text, so tags in a name or comment have to reach the screen as typed. The
// window is built directly, without the modal loop, because nothing needs clicking.
TEST_F(DialogTest, SelectCarShowsMarkupInACarFileAsTheCharactersItIs) {
    const std::string name = "<b>Bold</b> Racer", comments = "<i>quick</i> &amp; <br>loud";
    ASSERT_TRUE(carfiles::writeCarFile(folder + "/cars/markup.cfo", {name, "testa.png", comments, 1, 2, 3, 4}));
    SelectCarDialog model(*game);
    SelectCarWindow w(model, {});
    model.File1_Click("markup.cfo");
    // File1_Click was called on the model, not through the list, so the window has to be told to
    // show the new values.
    w.refresh();
    QLabel* shown = child(&w, "Label2");
    // A QLabel returns the string it was given even when it draws it as rich text, so this check
    // alone cannot tell the two apart; the width below does.
    EXPECT_EQ(shown->text().toStdString(), name);
    // Set as rich text, the tags would vanish and the line would be shorter.
    EXPECT_GE(shown->sizeHint().width(), shown->fontMetrics().horizontalAdvance(QString::fromStdString(name)));
    // Here the text is enough: read as HTML, the tags would be gone and "&amp;" would have become
    // "&".
    EXPECT_EQ(child<QPlainTextEdit>(&w, "Text1")->toPlainText().toStdString(), comments);
}

TEST_F(DialogTest, SelectCarCloseBoxUnloadsIt) {
    SelectCarDialog model(*game);
    // Stands for the close box, which ends this dialog without a car being chosen, unlike Escape
    // in the test above.
    onModal([](QWidget* d) { d->close(); });
    game->platform.runSelectCar(model);
    EXPECT_TRUE(model.closed);
}

// The headline's 25 comes from animalsRequired and not from the counts, which add up to 9 here.
TEST_F(DialogTest, RoundOverShowsTheReportAndOkClearsTheCounts) {
    game->state.skill = 1;
    game->state.roundWon = true;
    game->state.animalsRequired = 25;
    game->state.timeBonus = 40;
    // Counts start at index 1 and the rows at 0, so this 9 shows up in Label3_0.
    game->state.smiteCounts[1] = 9;
    RoundOverDialog model(*game);
    onModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Round Over");
        EXPECT_EQ(child(d, "Label1")->text(), "You hit 25 animals");
        EXPECT_EQ(child(d, "Label5")->text(), "40");
        EXPECT_EQ(child(d, "Label2_0")->text(), "Rabbits:");
        EXPECT_EQ(child(d, "Label3_0")->text(), "9");
        // At skill 1 the rows run up to index 5, so 5 and 6 sit on either side of the limit.
        EXPECT_TRUE(child(d, "Label2_5")->isVisible());
        EXPECT_FALSE(child(d, "Label2_6")->isVisible()) << "rows the round cannot produce are hidden";
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        EXPECT_TRUE(d->isVisible()) << "no way out but OK";
        click(d, "Command1");
    });
    game->platform.runRoundOver(model);
    EXPECT_TRUE(model.closed);
    // The 9 set above is gone, so the next round would start its count from zero.
    EXPECT_EQ(game->state.smiteCounts[1], 0);
}

TEST_F(DialogTest, CheatButtonsSetTheSkill) {
    for (int n = 1; n <= 4; ++n) {
        // Reset on each pass so that the status line reads 2 every time. For n = 2 the skill ends
        // where it began, so the other three buttons are the ones that show a change.
        game->state.skill = 2;
        CheatDialog model(*game);
        onModal([&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Cheater!!");
            EXPECT_EQ(child(d, "StatusBar1")->text(), "Skill: 2");
            click(d, ("cmdSkill" + std::to_string(n)).c_str());
        });
        game->platform.runCheat(model);
        EXPECT_TRUE(model.closed);
        EXPECT_EQ(game->state.skill, n);
    }
}

// Closing without a choice must count as closed, yet write nothing to the skill.
TEST_F(DialogTest, CheatCloseBoxLeavesTheSkill) {
    game->state.skill = 3;
    CheatDialog model(*game);
    onModal([](QWidget* d) { d->close(); });
    game->platform.runCheat(model);
    EXPECT_TRUE(model.closed);
    EXPECT_EQ(game->state.skill, 3);
}

TEST_F(DialogTest, AboutShowsItsLinesAndClosesOnOk) {
    AboutDialog model;
    onModal([&](QWidget* d) {
        EXPECT_EQ(child(d, "lblVersion")->text(), QString::fromStdString(model.versionLine));
        // Label names count from 1 and the credits from 0, so lblCredit1 shows credits[0] and
        // lblCredit5 shows credits[4].
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(child(d, ("lblCredit" + std::to_string(i + 1)).c_str())->text(),
                      QString::fromStdString(model.credits[static_cast<std::size_t>(i)]));
        EXPECT_EQ(child(d, "lblJoke")->text(), QString::fromStdString(model.jokeLine));
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        click(d, "Command1");
    });
    game->platform.runAbout(model);
    EXPECT_TRUE(model.closed);
}

// This dialog is not modal: showWinGame returns at once, and the test goes on while the window
// types.
TEST_F(DialogTest, WinGameTypesItsMessageAndThenOffersTheButtons) {
    game->winGame = std::make_unique<WinGameDialog>(*game);
    game->platform.showWinGame(*game->winGame);
    WinGameWindow* w = platform->winGameWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_FALSE(child<QPushButton>(w, "Command1")->isVisible());

    game->winGameTimer.setEnabled(true);
    // Waits for three characters instead of a fixed time, as typing speed depends on the timer and
    // the machine.
    QTRY_VERIFY_WITH_TIMEOUT(child(w, "Label2")->text().size() >= 3, 2000);
    // A prefix check holds however many characters have been typed by now.
    EXPECT_TRUE(QString::fromStdString(game->winGame->challengeMessage).startsWith(child(w, "Label2")->text()));
    game->winGameTimer.setEnabled(false);

    game->winGame->showbuttons();
    // showbuttons works on the model, and the refresh carries the change to the window.
    platform->refresh();
    EXPECT_TRUE(child<QPushButton>(w, "Command1")->isVisible());
    EXPECT_TRUE(child<QPushButton>(w, "Command2")->isVisible());
}

// In the threadsafe style the child process starts the test program afresh and runs this test up
// to the exit check, so it builds its own windows.
TEST_F(DialogTest, ClosingTheMainWindowLeavesTheVictoryDialogToEndTheProgram) {
    // Ending the program exits at once with 0, so each try runs in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MainWindow& w = showMain();
    game->winGame = std::make_unique<WinGameDialog>(*game);
    game->platform.showWinGame(*game->winGame);
    WinGameWindow* won = platform->winGameWindow();
    // The exit code tells the outcomes apart: 3 when the main window is hidden and the victory
    // dialog still shown, 1 when either is not so, and 0 if closing had ended the program.
    EXPECT_EXIT(
        {
            w.close();
            std::_Exit(!w.isVisible() && won->isVisible() ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "")
        << "closing the main window ended the program with the victory dialog still open";
    for (const char* button : {"Command1", "Command2"}) {
        // Each child closes the main window itself, as the parent never runs this block. Reaching
        // _Exit(1) means the button did not end the program, while a button that works exits with
        // 0 first.
        EXPECT_EXIT(
            {
                w.close();
                game->winGame->showbuttons();
                platform->refresh();
                click(won, button);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "")
            << button << " ends the program";
    }
}

// Both answers go through the same refusals first, so neither Escape nor closing can be taken as a
// silent No.
TEST_F(DialogTest, PlayAgainIsAnsweredOnlyByYesOrNo) {
    for (const bool yes : {true, false}) {
        bool tried = false;
        onModal([&](QWidget* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Game Over");
            QTest::keyClick(box, Qt::Key_Escape);
            box->close();
            EXPECT_TRUE(box->isVisible()) << "neither Escape nor the close box answers";
            tried = true;
            // The first accepted answer; it ends the box and decides what askYesNo returns.
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(game->platform.askYesNo("Do you want to play again?", "Game Over"), yes);
        EXPECT_TRUE(tried);
    }
}

// Main returns with the splash still up, and the change of windows comes later from a timer, so
// the test has to wait for it.
TEST_F(DialogTest, SplashHandsOverToTheMainWindow) {
    game->Main();
    ASSERT_NE(platform->splashScreen(), nullptr);
    EXPECT_TRUE(platform->splashScreen()->isVisible());
    EXPECT_NE(platform->splashScreen()->findChild<QLabel*>("lblVersion")->text(), "");
    // The splash's two one-second ticks.
    QTRY_VERIFY_WITH_TIMEOUT(platform->mainWindow()->isVisible(), 3500);
    // The splash is dropped by the platform, not just hidden.
    EXPECT_EQ(platform->splashScreen(), nullptr);
    EXPECT_TRUE(game->screen.banner.visible) << "the main window has run its load step";
}

}  // namespace
}  // namespace skidpelt::ui::test
