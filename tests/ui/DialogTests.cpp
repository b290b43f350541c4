#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "ui/DialogWindows.h"
#include "ui/Fonts.h"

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

TEST_F(DialogTest, SelectCarShowsTheCarClickedAndClosesOnlyByOkOrTheCloseBox) {
    SelectCarDialog model(*game);
    bool checked = false;
    onModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Select Car");
        auto* list = child<QListWidget>(d, "File1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(model.selectedFile, "testa.cfo");
        EXPECT_EQ(child(d, "Label2")->text(), "Testa");
        EXPECT_EQ(child(d, "Label4")->text(), "5");
        EXPECT_EQ(child(d, "Label10")->text(), "100");
        EXPECT_EQ(child<QPlainTextEdit>(d, "Text1")->toPlainText(), "Quick off the line");
        EXPECT_EQ(child(d, "Image1")->pixmap().size(), QSize(kCarPictureWidth, kCarPictureHeight));

        // Neither Escape nor Enter nor Cancel closes it, Enter not even on OK.
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Return);
        child<QPushButton>(d, "cmdOK")->setFocus();
        QTest::keyClick(child<QPushButton>(d, "cmdOK"), Qt::Key_Return);
        click(d, "cmdCancel");
        EXPECT_TRUE(game->state.carPicture.empty()) << "Cancel forgets the car";
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(model.closed);
        checked = true;
        click(d, "cmdOK");
    });
    game->platform.runModal(&model);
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

TEST_F(DialogTest, SelectCarKeysPickFromAListWithNothingPickedYet) {
    ASSERT_TRUE(carfiles::writeCarFile(folder + "/cars/testb.cfo", {"Testb", "testa.png", "", 1, 2, 3, 4}));
    const std::vector<std::pair<Qt::Key, std::string>> cases{
        {Qt::Key_Down, "testa.cfo"}, {Qt::Key_Home, "testa.cfo"}, {Qt::Key_End, "testb.cfo"}};
    for (const auto& [key, picked] : cases) {
        SelectCarDialog model(*game);
        onModal([key = key](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("File1");
            list->setFocus();
            QTest::keyClick(list, key);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        game->platform.runModal(&model);
        EXPECT_EQ(model.selectedFile, picked) << "key " << key;
    }
}

TEST_F(DialogTest, SelectCarCloseBoxUnloadsIt) {
    SelectCarDialog model(*game);
    onModal([](QWidget* d) { d->close(); });
    game->platform.runModal(&model);
    EXPECT_TRUE(model.closed);
}

TEST_F(DialogTest, RoundOverShowsTheReportAndOkClearsTheCounts) {
    game->state.skill = 1;
    game->state.roundWon = true;
    game->state.animalsRequired = 25;
    game->state.timeBonus = 40;
    game->state.smiteCounts[1] = 9;
    RoundOverDialog model(*game);
    onModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Round Over");
        EXPECT_EQ(child(d, "Label1")->text(), "You hit 25 animals");
        EXPECT_EQ(child(d, "Label5")->text(), "40");
        EXPECT_EQ(child(d, "Label2_0")->text(), "Rabbits:");
        EXPECT_EQ(child(d, "Label3_0")->text(), "9");
        EXPECT_TRUE(child(d, "Label2_5")->isVisible());
        EXPECT_FALSE(child(d, "Label2_6")->isVisible()) << "rows the round cannot produce are hidden";
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        EXPECT_TRUE(d->isVisible()) << "no way out but OK";
        click(d, "Command1");
    });
    game->platform.runModal(&model);
    EXPECT_TRUE(model.closed);
    EXPECT_EQ(game->state.smiteCounts[1], 0);
}

TEST_F(DialogTest, CheatButtonsSetTheSkill) {
    for (int n = 1; n <= 4; ++n) {
        game->state.skill = 2;
        CheatDialog model(*game);
        onModal([&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Cheater!!");
            EXPECT_EQ(child(d, "StatusBar1")->text(), "Skill: 2");
            click(d, ("cmdSkill" + std::to_string(n)).c_str());
        });
        game->platform.runModal(&model);
        EXPECT_TRUE(model.closed);
        EXPECT_EQ(game->state.skill, n);
    }
}

TEST_F(DialogTest, CheatCloseBoxLeavesTheSkill) {
    game->state.skill = 3;
    CheatDialog model(*game);
    onModal([](QWidget* d) { d->close(); });
    game->platform.runModal(&model);
    EXPECT_TRUE(model.closed);
    EXPECT_EQ(game->state.skill, 3);
}

TEST_F(DialogTest, AboutShowsItsLinesAndClosesOnOk) {
    AboutDialog model;
    onModal([&](QWidget* d) {
        EXPECT_EQ(child(d, "lblVersion")->text(), QString::fromStdString(model.versionLine));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(child(d, ("lblCredit" + std::to_string(i + 1)).c_str())->text(),
                      QString::fromStdString(model.credits[static_cast<std::size_t>(i)]));
        EXPECT_EQ(child(d, "lblJoke")->text(), QString::fromStdString(model.jokeLine));
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        click(d, "Command1");
    });
    game->platform.runModal(&model);
    EXPECT_TRUE(model.closed);
}

TEST_F(DialogTest, WinGameTypesItsMessageAndThenOffersTheButtons) {
    game->winGame = std::make_unique<WinGameDialog>(*game);
    game->platform.showWinGame(*game->winGame);
    WinGameWindow* w = platform->winGameWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_FALSE(child<QPushButton>(w, "Command1")->isVisible());

    game->winGameTimer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(child(w, "Label2")->text().size() >= 3, 60000);
    EXPECT_TRUE(QString::fromStdString(game->winGame->challengeMessage).startsWith(child(w, "Label2")->text()));
    game->winGameTimer.setEnabled(false);

    game->winGame->showbuttons();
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

TEST_F(DialogTest, EnterPressesTheFocusedButtonWhenLetGo) {
    const auto enterOn = [](QWidget* d, const char* name) {
        auto* b = child<QPushButton>(d, name);
        b->setFocus();
        EXPECT_EQ(d->focusWidget(), b) << name;
        // The release of a press made before the dialog opened presses nothing.
        QTest::keyRelease(b, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << name;
        QTest::keyPress(b, Qt::Key_Return);
        EXPECT_TRUE(b->isDown()) << name << " is down while Enter is held";
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(b, &repeat);
        EXPECT_TRUE(d->isVisible()) << name << " acted before Enter was let go";
        QTest::keyRelease(b, Qt::Key_Return);
    };
    struct Case {
        const char* what;
        std::function<void()> run;  // opens the dialog; enterOn presses its button
        std::function<bool()> pressed;
    };
    RoundOverDialog report(*game);
    AboutDialog about;
    CheatDialog cheat(*game);
    const Case cases[] = {
        {"the round report's OK",
         [&] {
             onModal([&](QWidget* d) { enterOn(d, "Command1"); });
             game->platform.runModal(&report);
         },
         [&] { return report.closed; }},
        {"About's OK",
         [&] {
             onModal([&](QWidget* d) { enterOn(d, "Command1"); });
             game->platform.runModal(&about);
         },
         [&] { return about.closed; }},
        {"the skill dialog's 3",
         [&] {
             onModal([&](QWidget* d) { enterOn(d, "cmdSkill3"); });
             game->platform.runModal(&cheat);
         },
         [&] { return game->state.skill == 3; }},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_TRUE(c.pressed()) << c.what;
    }
}

TEST_F(DialogTest, EnterPressesTheFocusedButtonOfAMessageBox) {
    struct Case {
        QMessageBox::StandardButton focus;
        bool yes;
    };
    for (const Case c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
        onModal([&](QWidget* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_NE(box, nullptr);
            box->button(c.focus)->setFocus();
            QTest::keyClick(box->button(c.focus), Qt::Key_Return);
        });
        EXPECT_EQ(game->platform.askYesNo("Do you want to play again?", "Game Over"), c.yes);
    }
    bool closed = false;
    onModal([&](QWidget* d) {
        QAbstractButton* ok = qobject_cast<QMessageBox*>(d)->button(QMessageBox::Ok);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        closed = !d->isVisible();
    });
    game->platform.messageBox("Invalid File", "Skidpelt");
    EXPECT_TRUE(closed);
}

TEST_F(DialogTest, TheVictoryButtonsTakeTheFocusAndEnterAnswers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    game->winGame = std::make_unique<WinGameDialog>(*game);
    game->platform.showWinGame(*game->winGame);
    WinGameWindow* w = platform->winGameWindow();
    EXPECT_EQ(w->focusWidget(), nullptr) << "nothing to focus while the text is typed";
    game->winGame->showbuttons();
    platform->refresh();
    ASSERT_EQ(w->focusWidget(), child<QPushButton>(w, "Command1"));
    EXPECT_EXIT(
        {
            QTest::keyClick(w->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "")
        << "Enter on Yes ends the program";
}

// Each dialog and box the game opens, and how to answer it.
struct EveryDialog {
    explicit EveryDialog(Game& game) : select(game), report(game), cheat(game) {
        const auto on = [&game](auto f) { return [&game, f] { f(game.platform); }; };
        opens = {
            {"Select Car", on([this](Platform& p) { p.runModal(&select); })},
            {"the round report", on([this](Platform& p) { p.runModal(&report); })},
            {"About", on([this](Platform& p) { p.runModal(&about); })},
            {"the skill dialog", on([this](Platform& p) { p.runModal(&cheat); })},
            {"a message box", on([](Platform& p) { p.messageBox("Invalid File", "Skidpelt"); })},
            {"the play-again question",
             on([](Platform& p) { p.askYesNo("Do you want to play again?", "Game Over"); })},
        };
    }
    static void answer(QWidget* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d)) {
            (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok))->click();
        } else if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("Command1"))) {
            ok->click();
        } else {
            d->close();
        }
    }
    SelectCarDialog select;
    RoundOverDialog report;
    AboutDialog about;
    CheatDialog cheat;
    std::vector<std::pair<const char*, std::function<void()>>> opens;
};

// Every dialog and box gives the keyboard back to the window it was opened over:
// without a window manager nobody else would.
TEST_F(DialogTest, TheKeyboardGoesBackToTheMainWindowAfterEachDialog) {
    MainWindow& w = showMain();
    EveryDialog every(*game);
    for (const auto& [what, run] : every.opens) {
        QWidget* opened = nullptr;
        onModal([&](QWidget* d) {
            opened = d;
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 60000)) << what;
            EveryDialog::answer(d);
        });
        run();
        ASSERT_NE(opened, nullptr) << what;
        EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }, 60000))
            << "after " << what << " the keys go to " << QApplication::activeWindow();
    }
}

// The focused control as drawn after the d-pad, and with the focus taken away:
// the two differ only if the d-pad made the focus frame show. A default button
// (a box's only OK) is drawn with the same frame either way.
struct Drawn {
    QImage framed, plain;
    bool focusedNothing = true, alwaysFramed = false;
};
static Drawn drawnAfterTheDpad(InputHub& hub, QWidget* dialog) {
    Drawn out;
    hub.padFocus(PadDirection::Right);
    QWidget* focused = dialog->focusWidget();
    if (!focused || !focused->hasFocus()) return out;
    out.focusedNothing = false;
    out.framed = focused->grab().toImage();
    focused->clearFocus();
    out.plain = focused->grab().toImage();
    auto* button = qobject_cast<QPushButton*>(focused);
    out.alwaysFramed = button && button->isDefault();
    focused->setFocus();
    return out;
}

TEST_F(DialogTest, TheDpadShowsTheFocusFrameInEveryDialog) {
    showMain();
    EveryDialog every(*game);
    const auto check = [](const Drawn& d, const char* what) {
        ASSERT_FALSE(d.focusedNothing) << what << ": the d-pad focused nothing";
        if (!d.alwaysFramed) {
            EXPECT_NE(d.framed, d.plain) << what << ": the focus moved unseen";
        }
    };
    for (const auto& [what, run] : every.opens) {
        Drawn drawn;
        onModal([&](QWidget* d) {
            // Focus lands only in the active window, which a busy machine may make late.
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 60000)) << what;
            drawn = drawnAfterTheDpad(*hub, d);
            EveryDialog::answer(d);
        });
        run();
        check(drawn, what);
    }
    game->winGame = std::make_unique<WinGameDialog>(*game);
    game->platform.showWinGame(*game->winGame);
    game->winGame->showbuttons();
    platform->refresh();
    ASSERT_TRUE(QTest::qWaitForWindowActive(platform->winGameWindow(), 60000));
    check(drawnAfterTheDpad(*hub, platform->winGameWindow()), "the victory dialog");
}

TEST_F(DialogTest, InvalidFileKeepsItsWordsAndOffersWhyAsItsDetails) {
    std::filesystem::resize_file(folder + "/cars/testa.cfo", 300);  // cut inside the comments' record
    SelectCarDialog model(*game);
    QString text, title, details;
    onModal([&](QWidget* d) {
        auto* list = child<QListWidget>(d, "File1");
        // The box opens inside the click and runs its own loop.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll->deleteLater();
            text = box->text();
            title = box->windowTitle();
            details = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        poll->start(5);
        testing::internal::CaptureStderr();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        const std::string err = testing::internal::GetCapturedStderr();
        // The first line; the offscreen plugin may add its own after it.
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), "skidpelt: " + details.toStdString() + "\n")
            << "the same words on standard error";
        click(d, "cmdOK");
    });
    game->platform.runModal(&model);
    EXPECT_EQ(text, "Invalid File");
    EXPECT_EQ(title, "Skidpelt");
    EXPECT_EQ(details.toStdString(), "invalid car file " + folder + "/cars/testa.cfo: too short");
}

// The boxes are dressed as every other window of the game: the window grey,
// the dialog face and no icons; "Invalid File" keeps the button to its details.
TEST_F(DialogTest, EveryBoxWearsTheWindowGreyAndTheDialogFace) {
    const struct {
        const char* what;
        std::function<void()> open;
        bool details;
    } boxes[] = {
        {"Invalid File", [&] { game->platform.messageBoxWithDetails("Invalid File", "Skidpelt", "why it is invalid"); },
         true},
        {"Game Over", [&] { game->platform.askYesNo("Do you want to play again?", "Game Over"); }, false},
    };
    for (const auto& b : boxes) {
        bool seen = false;
        onModal([&](QWidget* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_NE(box, nullptr) << b.what;
            seen = true;
            EXPECT_EQ(box->palette().color(QPalette::Window), QColor(192, 192, 192)) << b.what;
            EXPECT_EQ(box->font().family(), classicFont(8).family()) << b.what;
            EXPECT_TRUE(box->iconPixmap().isNull()) << b.what;
            bool detailsButton = false;
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
                EXPECT_TRUE(button->icon().isNull()) << b.what << ": " << button->text().toStdString();
                EXPECT_EQ(button->font().family(), classicFont(8).family()) << b.what;
                detailsButton |= button->text().contains(QStringLiteral("Details"));
            }
            EXPECT_EQ(detailsButton, b.details) << b.what;
            EveryDialog::answer(d);
        });
        b.open();
        EXPECT_TRUE(seen) << b.what;
    }
}

TEST_F(DialogTest, SplashHandsOverToTheMainWindow) {
    game->Main();
    ASSERT_NE(platform->splashScreen(), nullptr);
    EXPECT_TRUE(platform->splashScreen()->isVisible());
    EXPECT_NE(platform->splashScreen()->findChild<QLabel*>("lblVersion")->text(), "");
    // The splash's two one-second ticks.
    QTRY_VERIFY_WITH_TIMEOUT(platform->mainWindow()->isVisible(), 60000);
    EXPECT_EQ(platform->splashScreen(), nullptr);
    EXPECT_TRUE(game->screen.banner.visible) << "the main window has run its load step";
}

}  // namespace
}  // namespace skidpelt::ui::test
