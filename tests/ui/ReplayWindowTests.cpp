// Watching a replay in the window: the session at its recorded pace, the
// keyboard good for nothing but Escape, F4 and F5, and no recording, however
// damaged, that brings the window down.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Steps.h"
#include "game/Dialogs.h"
#include "replay/Replayer.h"
#include "ui/NeedleGauge.h"
#include "ui/Twips.h"
#include "support/RecordedBot.h"
#include "ui/ReplayView.h"

namespace skidpelt::ui::test {
namespace {

class Watching : public ReplayView {
public:
    using ReplayView::ReplayView;
    void handled() override {
        ++inputs;
        ReplayView::handled();
        if (onInput) onInput();
    }
    bool waitUntil(std::uint64_t ms) override {
        waitingFor = ms;
        return ReplayView::waitUntil(ms);
    }
    void finished(Game& game, const replay::Outcome& outcome) override {
        out = outcome;
        over = true;
        ReplayView::finished(game, outcome);
    }
    QString title() const { return mainWindow() ? mainWindow()->windowTitle() : QString(); }
    int inputs = 0;
    std::uint64_t waitingFor = 0;  // the moment of the input the replay waits for
    bool over = false;             // its last frame is up
    replay::Outcome out;
    std::function<void()> onInput;
};

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    if (w) QTest::keyClick(w, k, mods);
}

TEST(ReplayWindow, ItPlaysAtItsPaceAndTakesOnlyEscapeF4AndF5) {
    // Splash, New Game, the countdown and a few seconds of play, then Exit.
    const auto rec = skidpelt::test::recordBotSession({"short", 3, {"Hatch", "car.gif", "", 12, 20, 2, 300}, 3000});
    std::int64_t endAt = 0;
    for (replay::Reader r(rec.bytes); replay::Event* e = r.peek(); r.pop()) endAt = static_cast<std::int64_t>(e->at);
    ASSERT_GT(endAt, 4000);

    struct Case {
        const char* what;
        bool stopEarly;
    };
    for (const Case c : {Case{"watched to the end", false}, Case{"stopped with Escape", true}}) {
        SCOPED_TRACE(c.what);
        Watching view(SKIDPELT_TEST_DATA_DIR, "short.skr");
        int inputsAtPause = -1, inputsAfterPause = -1;
        bool dialogFromKeys = false;
        QString running, paused, ended, endedAfterKeys;
        QStringList speeds;
        // Each step at a moment of the replay, or once it is over: never at a time.
        Steps steps([&view] { key(view.mainWindow(), Qt::Key_Escape); });
        QElapsedTimer pausedFor;
        qint64 pause = 0;
        int turnsPaused = 0;
        if (c.stopEarly) {
            steps.when([&] { return view.waitingFor >= 3000; }, [&] { key(view.mainWindow(), Qt::Key_Escape); });
        } else {
            steps.when([&] { return view.waitingFor >= 2600; },
                       [&] {
                           running = view.title();
                           key(view.mainWindow(), Qt::Key_F4);
                           paused = view.title();
                           inputsAtPause = view.inputs;
                           pausedFor.start();
                       })
                // A while paused, counted in turns of the loop that waits.
                .when([&] { return ++turnsPaused >= 40; },
                      [&] {
                          inputsAfterPause = view.inputs;
                          // None of the game's own keys does anything here.
                          key(view.mainWindow(), Qt::Key_N, Qt::ControlModifier);
                          key(view.mainWindow(), Qt::Key_F2);
                          key(view.mainWindow(), Qt::Key_Up);
                          dialogFromKeys = QApplication::activeModalWidget() != nullptr;
                          for (int i = 0; i < 4; ++i) {
                              key(view.mainWindow(), Qt::Key_F5);
                              speeds.append(view.title().section(QStringLiteral(" / "), 1));
                          }
                          key(view.mainWindow(), Qt::Key_F4);
                          pause = pausedFor.elapsed();
                      })
                .when([&] { return view.over; },
                      [&] {
                          ended = view.title();
                          key(view.mainWindow(), Qt::Key_F4);
                          key(view.mainWindow(), Qt::Key_F5);
                          endedAfterKeys = view.title();
                          key(view.mainWindow(), Qt::Key_Escape);
                      });
        }
        QElapsedTimer watched;
        watched.start();
        const int status = view.watch(rec.bytes, static_cast<std::uint64_t>(endAt));
        const qint64 took = watched.elapsed();
        EXPECT_EQ(status, 0);
        if (c.stopEarly) {
            EXPECT_TRUE(view.out.stopped);
            EXPECT_LT(static_cast<std::int64_t>(view.out.endMoment), endAt) << "stopped where Escape came";
            continue;
        }
        EXPECT_TRUE(view.out.ok) << view.out.error;
        EXPECT_EQ(view.out.state, rec.live);
        // Where it stands depends on how soon the step ran; its length does not.
        const QString length = QStringLiteral("0:0%1").arg(endAt / 1000);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Skidpelt - replay 0:0\\d / ") + length + "$")
                        .match(running)
                        .hasMatch())
            << running.toStdString();
        EXPECT_EQ(paused, running + " paused, F4 goes on");
        const QString p = QStringLiteral(" paused, F4 goes on");
        const QChar times(0x00D7);
        EXPECT_EQ(speeds, QStringList({length + " at 2" + times + p, length + " at 4" + times + p,
                                       length + " at 8" + times + p, length + p}));
        EXPECT_EQ(inputsAfterPause, inputsAtPause) << "nothing goes on while it is paused";
        EXPECT_FALSE(dialogFromKeys);
        EXPECT_EQ(ended, "Skidpelt - replay ended, Escape closes");
        EXPECT_EQ(endedAfterKeys, ended) << "nothing to pause or hurry at the end";
        EXPECT_GE(took, endAt + pause) << "no faster than it was played, and the pause on top";
        EXPECT_TRUE(steps.done());
    }
}

TEST(ReplayWindow, EscapeIsServedAmongAnyNumberOfInputsAtOneMoment) {
    const auto rec = skidpelt::test::recordBotSession({"short", 3, {"Hatch", "car.gif", "", 12, 20, 2, 300}, 3000});
    // Presses and releases by the million at the moment of the first tick of play.
    constexpr int kFlood = 1'000'000;
    int before = 0;  // inputs up to the flood
    replay::Reader r(rec.bytes);
    replay::Writer w(r.header());
    bool flooded = false;
    for (replay::Event* e; (e = r.peek()); r.pop()) {
        w.add(e->at, e->record);
        if (flooded) continue;
        if (replay::isInput(e->record)) ++before;
        const auto* t = std::get_if<replay::TimerFired>(&e->record);
        if (!t || t->timer != TimerId::Timer1) continue;
        for (int i = 0; i < kFlood / 2; ++i) {
            w.add(e->at, replay::KeyDown{37, 0});
            w.add(e->at, replay::KeyUp{37, 0});
        }
        flooded = true;
    }
    ASSERT_TRUE(flooded);

    Watching view(SKIDPELT_TEST_DATA_DIR, "flood.skr");
    for (int i = 0; i < 3; ++i) view.speedUpWatching();  // to the flood at 8x
    view.onInput = [&view, before] {
        if (view.inputs == before + 1) QTimer::singleShot(0, [&view] { key(view.mainWindow(), Qt::Key_Escape); });
    };
    EXPECT_EQ(view.watch(w.bytes(), 0), 0);
    EXPECT_TRUE(view.out.stopped);
    EXPECT_LT(view.inputs, before + kFlood) << "stopped inside the flood";
}

// As fast as the game runs, with the last frame closed by Escape as soon as it
// has been shown.
class Hurried : public ReplayView {
public:
    using ReplayView::ReplayView;
    bool waitUntil(std::uint64_t) override {
        QCoreApplication::processEvents();
        return true;
    }
    void finished(Game& game, const replay::Outcome& outcome) override {
        QTimer::singleShot(20, [this] { key(mainWindow(), Qt::Key_Escape); });
        ReplayView::finished(game, outcome);
    }
};

using Bytes = std::vector<std::uint8_t>;

// Where the first record of a kind begins in `bytes`, found by writing the records before it again.
std::size_t offsetOf(const Bytes& bytes, const std::function<bool(const replay::Record&)>& is) {
    replay::Reader r(bytes);
    replay::Writer w(r.header());
    for (replay::Event* e; (e = r.peek()); r.pop()) {
        if (is(e->record)) return w.bytes().size();
        w.add(e->at, e->record);
    }
    ADD_FAILURE() << "no such record";
    return bytes.size();
}

template <class T>
bool isA(const replay::Record& r) {
    return std::holds_alternative<T>(r);
}

TEST(ReplayWindow, NoDamagedRecordingBringsItDown) {
    // Select Car with a car clicked, a round that ends in a wreck, its report and
    // the play-again question answered No.
    const Bytes good =
        skidpelt::test::recordBotSession({"wrecked", 9, {"Glass", "car.gif", "", 12, 20, 2, 3}, 10 * 60e3}).bytes;
    const std::size_t header = offsetOf(good, [](const replay::Record&) { return true; });
    const std::size_t carOK = offsetOf(good, isA<replay::CarOK>);
    const std::size_t reportOK = offsetOf(good, isA<replay::ReportOK>);
    const std::size_t answer = offsetOf(good, isA<replay::Answer>);
    const std::size_t clicked = offsetOf(good, isA<replay::CarClicked>);

    const auto cut = [&](std::size_t at) { return Bytes(good.begin(), good.begin() + static_cast<long>(at)); };
    const auto flip = [&](std::size_t at, std::uint8_t bits) {
        Bytes b = good;
        b[at] ^= bits;
        return b;
    };
    const auto insert = [&](std::size_t at, std::uint8_t byte) {
        Bytes b = good;
        b.insert(b.begin() + static_cast<long>(at), byte);
        return b;
    };
    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"as recorded", good},
        {"cut inside the header", cut(header / 2)},
        {"cut before Select Car's OK", cut(carOK)},
        {"cut before the report's OK", cut(reportOK)},
        {"cut before the last byte", cut(good.size() - 1)},
        // A tick from a stopped timer while each dialog is open: it goes otherwise
        // with the dialog up, whose call the replay then unwinds.
        {"a tick inserted before Select Car's OK", insert(carOK, 0x80)},
        {"a tick inserted before the report's OK", insert(reportOK, 0x80)},
        {"a tick inserted before the answer", insert(answer, 0x80)},
        {"a key inserted before the report's OK", insert(reportOK, 0x40)},
        {"Select Car's OK turned into its Cancel", flip(carOK, 0x01)},
        {"the report's OK turned into Select Car's", flip(reportOK, 0x02)},
        {"the click's car file renamed", flip(clicked + 3, 0x20)},
    };
    // And flipped bytes spread over the whole session.
    const std::size_t step = std::max<std::size_t>(1, (good.size() - header) / 40);
    for (std::size_t at = header; at < good.size(); at += step)
        cases.push_back({"byte " + std::to_string(at) + " flipped", flip(at, 0xFF)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hurried view(SKIDPELT_TEST_DATA_DIR, "damaged.skr");
        const int status = view.watch(c.bytes, 0);
        EXPECT_TRUE(status == 0 || status == 2) << status;
        if (c.bytes == good) {
            EXPECT_EQ(status, 0);
        }
    }
}

// What each dialog opens over, as the window shows it at that moment.
class LookingBehind : public Hurried {
public:
    using Hurried::Hurried;
    void gameCreated(Game& g) override {
        game = &g;
        Hurried::gameCreated(g);
    }
    void dialogOpened(replay::Modal kind, replay::DialogModel dialog, const std::string& text,
                      const std::string& title) override {
        Hurried::dialogOpened(kind, dialog, text, title);
        if (kind == replay::Modal::RoundOver) {
            damageShown = mainWindow()->damageGauge()->value();
            damageThen = game->screen.damageGauge.value;
            scoreShown = mainWindow()->panel(0)->text();
            scoreThen = qs(game->screen.panels[0]);
        }
        if (kind == replay::Modal::MessageBox) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                const auto* list = w->objectName() == "frmSelectCar" ? w->findChild<QListWidget*>("File1") : nullptr;
                if (list && list->currentItem()) carShown = list->currentItem()->text();
            }
        }
    }
    Game* game = nullptr;
    int damageShown = -1, damageThen = -2;
    QString scoreShown, scoreThen, carShown;
};

// Select Car, a click on a car file that is not one and its "Invalid File", then a good car.
Bytes refusedCar() {
    using skidpelt::test::FakePlatform;
    FakePlatform fake("/bot");
    fake.addStandardPictures();
    fake.storeCar("/bot/cars/good.cfo", {"Good", "car.gif", "", 12, 20, 2, 300});
    fake.store("/bot/cars/broken.cfo", "too short");
    replay::Recorder rec(fake, [&] { return static_cast<std::uint64_t>(fake.nowMs); }, 5);
    Game game(rec, 5);
    fake.game = &game;
    rec.attach(game);
    fake.fire = [&](TimerId id) { rec.hand(replay::TimerFired{id}); };
    fake.onSelectCar = [&](SelectCarDialog&) {
        rec.hand(replay::CarClicked{"broken.cfo"});
        rec.hand(replay::CarClicked{"good.cfo"});
        rec.hand(replay::CarOK{});
    };
    try {
        game.Main();
        fake.advance(2000);
        rec.hand(replay::Menu{replay::MenuCommand::NewGame});
        rec.hand(replay::Menu{replay::MenuCommand::Exit});
    } catch (const skidpelt::test::ProgramEnded&) {
    }
    return rec.finish();
}

TEST(ReplayWindow, EachDialogOpensOverWhatLedToIt) {
    {
        SCOPED_TRACE("the report of a round ended by a wreck");
        const Bytes wreck =
            skidpelt::test::recordBotSession({"wrecked", 9, {"Glass", "car.gif", "", 12, 20, 2, 3}, 10 * 60e3}).bytes;
        LookingBehind view(SKIDPELT_TEST_DATA_DIR, "wreck.skr");
        EXPECT_EQ(view.watch(wreck, 0), 0);
        EXPECT_EQ(view.damageShown, view.damageThen) << "the gauge after the last hit";
        EXPECT_EQ(view.scoreShown, view.scoreThen);
    }
    {
        SCOPED_TRACE("Invalid File over Select Car");
        LookingBehind view(SKIDPELT_TEST_DATA_DIR, "refused.skr");
        EXPECT_EQ(view.watch(refusedCar(), 0), 0);
        EXPECT_EQ(view.carShown, "broken.cfo") << "the car clicked, though refused";
    }
}

}  // namespace
}  // namespace skidpelt::ui::test
