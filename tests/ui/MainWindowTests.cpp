#include <QAction>
#include <QPaintEvent>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "UiFixture.h"
#include "ui/NeedleGauge.h"
#include "ui/Twips.h"

#include <vector>

namespace skidpelt::ui::test {
namespace {

// Every paint of a widget, with the region it was asked to paint.
struct PaintSpy : QObject {
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
    std::vector<QRegion> regions;
};

PictureRef block(int w, int h, std::uint32_t argb) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->argb.assign(static_cast<std::size_t>(w * h), argb);
    return p;
}

class MainWindowTest : public UiTest {
protected:
    // A pixel of the client area, which starts below the menu bar.
    QRgb clientPixel(MainWindow& w, const QImage& shot, int x, int y) {
        const QPoint at = w.playfield()->mapTo(&w, QPoint(x, y));
        return shot.pixel(at) | 0xFF000000u;
    }
    void sendKey(QWidget* w, QEvent::Type type, Qt::Key key, bool autoRepeat = false) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(w, &e);
    }
    // Until the frame due is painted and what was posted has run: however long a
    // busy machine takes, not a set time.
    void settle(MainWindow& w) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.playfield()->framePending(); }, 10000)) << "no frame came";
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(MainWindowTest, StartScreenShowsTheRoadAndTheBanner) {
    MainWindow& w = showMain();
    const QImage shot = w.grab().toImage();
    ASSERT_EQ(w.playfield()->size(), QSize(657, 540));

    const struct {
        int x, y;
        QRgb colour;
        const char* what;
    } table[] = {
        {200, 300, 0xFF808080, "road"},
        {30, 300, 0xFF00C000, "left verge"},
        {620, 300, 0xFF00C000, "right verge"},
        {326, 120, 0xFFFFFFFF, "inside the second dash"},
        {321, 120, 0xFF000000, "the second dash's outline"},
        {326, 87 + 64, 0xFF000000, "the second dash's bottom edge"},
        {326, 438 + 30, 0xFFFFFFFF, "inside the last dash"},
    };
    for (const auto& row : table)
        EXPECT_EQ(clientPixel(w, shot, row.x, row.y), row.colour) << row.what;
    EXPECT_NE(clientPixel(w, shot, 600, 50), 0xFF808080u) << "the status frame lies in front of the road";
    EXPECT_NE(clientPixel(w, shot, 326, 20), 0xFFFFFFFFu) << "and of the first dash";

    const Banner& b = game->screen.banner;
    ASSERT_TRUE(b.visible);
    EXPECT_EQ(b.text, "Press Ctrl-N to start game");
    bool red = false;
    for (int y = px(b.top); y < px(b.top + b.height); ++y)
        for (int x = px(b.left); x < px(b.left + b.width); ++x) red |= clientPixel(w, shot, x, y) == 0xFFFF0000u;
    EXPECT_TRUE(red) << "red banner text";
    EXPECT_EQ(w.playfield()->accessibleName(), "Press Ctrl-N to start game");
    EXPECT_EQ(w.windowTitle(), "Skidpelt");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.panel(i)->text(), "");
}

TEST_F(MainWindowTest, ThePlayfieldPaintsOncePerDisplayFrameAndOnlyWhatChanged) {
    MainWindow& w = showMain();
    settle(w);  // the first show's paints are over
    PaintSpy spy(w.playfield());
    for (int i = 0; i < 20; ++i) platform->refresh();
    settle(w);
    EXPECT_TRUE(spy.regions.empty()) << "nothing changed, nothing painted";

    // The dashes move many times before each frame comes, faster than any display.
    constexpr int kFrames = 5;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int change = 0; change < 10; ++change) {
            for (float& top : game->screen.dashTops) top += 15;
            platform->refresh();
        }
        settle(w);
    }
    EXPECT_EQ(spy.regions.size(), std::size_t{kFrames}) << "one paint a frame, however many changes came before it";
    const QRect strip = pxRect(layout::kDashLeft, 0, layout::kDashWidth, layout::kClientHeight);
    for (const QRegion& r : spy.regions)
        EXPECT_TRUE(strip.contains(r.boundingRect())) << "only the dashes' strip is painted";
}

TEST_F(MainWindowTest, TheWindowShowsTheLatestFieldWithNoTrailsBehind) {
    MainWindow& w = showMain();
    settle(w);
    Screen& s = game->screen;
    for (int i = 1; i <= 3; ++i) {
        s.picAnimals.create(i);
        Sprite& sp = *s.picAnimals.get(i);
        sp.picture = block(12 * i, 10, 0xFF000000u | (0x400000u * static_cast<unsigned>(i)));
        sp.left = 1500.0f * static_cast<float>(i);
        sp.top = 2000;
        sp.visible = true;
        s.bringToFront(sp);
    }
    for (int step = 0; step < 30; ++step) {
        for (int i = 1; i <= 3; ++i) s.picAnimals.get(i)->top += 60.0f * static_cast<float>(i);
        platform->refresh();
        if (step % 3 == 0) settle(w);  // some steps share a frame, others get one each
    }
    settle(w);
    // A paint (an expose, say) that covers less than what moved since the last frame.
    s.picAnimals.get(2)->left += 900;
    w.playfield()->repaint(QRect(100, 200, 4, 4));
    settle(w);

    const QPoint at = w.playfield()->mapTo(&w, QPoint(0, 0));
    const QImage shown = w.screen()->grabWindow(w.winId(), at.x(), at.y(), w.playfield()->width(),
                                                w.playfield()->height()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = w.playfield()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    // The field between the status frame and the status bar, where things move: the
    // gauges' antialiased needles may blend a shade apart in a grab and on screen.
    int wrong = 0;
    for (int y = px(s.frameBottom()); y < px(s.statusBarTop()); ++y)
        for (int x = 0; x < shown.width(); ++x) wrong += shown.pixel(x, y) != fresh.pixel(x, y);
    EXPECT_EQ(wrong, 0) << "pixels on screen that a fresh paint does not show";
}

TEST_F(MainWindowTest, LettersReachTheGameButMenuShortcutsDoNot) {
    MainWindow& w = showMain();
    QTest::keyClick(&w, Qt::Key_G);
    ASSERT_EQ(game->typedCode, "G") << "a letter reaches the key handler";

    // Any key but the code's next letter would start the code afresh.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_FALSE(game->screen.musicChecked);
    EXPECT_FALSE(w.musicAction()->isChecked());
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_FALSE(game->screen.soundChecked);
    EXPECT_FALSE(w.soundAction()->isChecked());
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_FALSE(w.pauseAction()->isChecked()) << "no round to pause, and the mark follows the model";
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.musicAction()->isChecked());

    EXPECT_EQ(game->typedCode, "G") << "none of the function-key shortcuts reached the key handler";

    int dialogs = 0;
    onModal([&](QWidget* d) {
        dialogs += d->objectName() == "frmSelectCar";
        d->close();
    });
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);  // the dialog's loop runs inside
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 60000)) << "the main window has the keyboard again";

    // New Game starts the code afresh; the keyboard is the game's again once the dialog is gone.
    EXPECT_EQ(game->typedCode, "");
    QTest::keyClick(&w, Qt::Key_G);
    EXPECT_EQ(game->typedCode, "G");
}

TEST_F(MainWindowTest, NewGameThroughTheCarDialogStartsARound) {
    MainWindow& w = showMain();
    onModal([](QWidget* d) {
        auto* list = d->findChild<QListWidget*>("File1");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        // Picked with the keyboard, as a player without a mouse would.
        list->setFocus();
        EXPECT_EQ(d->findChild<QLabel*>("Label2")->text(), "") << "the dialog opens with no file read";
        EXPECT_TRUE(list->selectedItems().isEmpty());
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(d->findChild<QLabel*>("Label2")->text(), "Testa");
        QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(game->state.carName, "Testa");
    EXPECT_EQ(game->screen.car.surfaceWidth, kCarPictureWidth);

    QTRY_VERIFY_WITH_TIMEOUT(game->state.roundStarted, 60000);
    EXPECT_FALSE(game->screen.banner.visible);
    EXPECT_TRUE(game->Timer1.enabled());
    EXPECT_NE(w.panel(0)->text(), "") << "the status bar shows the round";

    const CarSprite& car = game->screen.car;
    const QImage shot = w.grab().toImage();
    const QPoint mid = w.playfield()->mapTo(&w, QPoint(px(car.left) + kCarPictureWidth / 2, px(car.top) + 5));
    EXPECT_EQ(shot.pixel(mid) | 0xFF000000u, kCarColour) << "the car is drawn where the model has it";

    // Held Up: every repeat accelerates, and only the real release stops it.
    const int before = game->state.speed;
    sendKey(&w, QEvent::KeyPress, Qt::Key_Up);
    sendKey(&w, QEvent::KeyRelease, Qt::Key_Up, true);
    sendKey(&w, QEvent::KeyPress, Qt::Key_Up, true);
    EXPECT_EQ(game->state.speed, before + 2 * testCar().accel);
    EXPECT_TRUE(game->state.accelerating);
    EXPECT_EQ(w.speedGauge()->value(), game->screen.speedGauge.value);
    sendKey(&w, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_FALSE(game->state.accelerating);
}

// Ctrl+N held down while the player picks a car and presses OK: the repeat that
// follows the dialog's close may come without its auto-repeat flag, and must
// not open a second car dialog over the round; a fresh press after the release does.
TEST_F(MainWindowTest, AShortcutHeldThroughADialogWaitsForItsRelease) {
    MainWindow& w = showMain();
    int dialogs = 0;
    // Closes a car dialog that the press opened, if any; gone with the scope.
    const auto pressClosingAnyDialog = [&](Qt::Key key) {
        QObject scope;
        QTimer::singleShot(50, &scope, [&] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                dialogs += d->objectName() == "frmSelectCar";
                d->close();
            }
        });
        QTest::keyPress(&w, key, Qt::ControlModifier);
    };

    onModal([&](QWidget* d) {
        ++dialogs;
        auto* list = d->findChild<QListWidget*>("File1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    QTest::keyPress(&w, Qt::Key_Control);
    QTest::keyPress(&w, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(dialogs, 1);
    ASSERT_EQ(game->state.carName, "Testa");

    pressClosingAnyDialog(Qt::Key_N);  // the repeat, with no flag
    QTRY_VERIFY_WITH_TIMEOUT(game->state.roundStarted, 60000);
    pressClosingAnyDialog(Qt::Key_N);  // still held over the started round
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(game->Timer1.enabled()) << "the round goes on";

    // A shortcut that was up when the dialog closed is not held back.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(game->state.paused);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_FALSE(game->state.paused);

    QTest::keyRelease(&w, Qt::Key_N, Qt::ControlModifier);
    pressClosingAnyDialog(Qt::Key_N);
    EXPECT_EQ(dialogs, 2) << "a fresh press after the release asks for a new car";
}

TEST_F(MainWindowTest, HeldUpKeepsTheTickFiringFromAStandstill) {
    // Each repeat gives the tick a new interval; the tick must keep its rhythm
    // through them rather than start counting afresh at every repeat.
    MainWindow& w = showMain();
    game->state.carAccel = 5;
    game->Timer1.setInterval(100);
    game->Timer1.setEnabled(true);
    const long before = platform->firings(TimerId::Timer1);
    QTimer repeat;
    repeat.setInterval(33);
    bool first = true;
    int sent = 0;
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        sendKey(&w, QEvent::KeyPress, Qt::Key_Up, !first);
        first = false;
        ++sent;
    });
    repeat.start();
    // Ticking afresh at every repeat, it would never fire at all; keeping its
    // rhythm, it fires however long the repeats take to come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent >= 24 && platform->firings(TimerId::Timer1) - before >= 4; }, 60000))
        << sent << " repeats, " << platform->firings(TimerId::Timer1) - before << " ticks";
    repeat.stop();
    EXPECT_GT(game->state.speed, 50);
}

TEST_F(MainWindowTest, MenusCallTheCoreAndMirrorItsCheckMarks) {
    MainWindow& w = showMain();
    w.soundAction()->trigger();
    EXPECT_FALSE(game->state.soundOn);
    EXPECT_FALSE(w.soundAction()->isChecked());

    // A mark the core refuses to set must not stay set by Qt's own toggling.
    w.pauseAction()->trigger();
    EXPECT_FALSE(game->screen.pauseChecked);
    EXPECT_FALSE(w.pauseAction()->isChecked());

    bool aboutSeen = false;
    onModal([&](QWidget* d) {
        aboutSeen = d->windowTitle() == "About Skidpelt";
        QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    w.aboutAction()->trigger();
    EXPECT_TRUE(aboutSeen);
}

}  // namespace
}  // namespace skidpelt::ui::test
