// Watching a replay in the window: the session at its recorded pace, and the
// keyboard good for nothing but Escape and F4.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "Steps.h"
#include "replay/Replayer.h"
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
    }
    QString title() const { return mainWindow() ? mainWindow()->windowTitle() : QString(); }
    int inputs = 0;
};

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    if (w) QTest::keyClick(w, k, mods);
}

TEST(ReplayWindow, ItPlaysAtItsPaceAndTakesOnlyEscapeAndF4) {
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
        QString running, paused, ended;
        Steps steps;
        if (c.stopEarly) {
            steps.then(3000, [&] { key(view.mainWindow(), Qt::Key_Escape); });
        } else {
            steps.then(2600,
                       [&] {
                           running = view.title();
                           key(view.mainWindow(), Qt::Key_F4);
                           paused = view.title();
                           inputsAtPause = view.inputs;
                       })
                .then(700,
                      [&] {
                          inputsAfterPause = view.inputs;
                          // None of the game's own keys does anything here.
                          key(view.mainWindow(), Qt::Key_N, Qt::ControlModifier);
                          key(view.mainWindow(), Qt::Key_F2);
                          key(view.mainWindow(), Qt::Key_Up);
                          dialogFromKeys = QApplication::activeModalWidget() != nullptr;
                          key(view.mainWindow(), Qt::Key_F4);
                      })
                .then(static_cast<int>(endAt) - 3300 + 1200,
                      [&] {
                          ended = view.title();
                          key(view.mainWindow(), Qt::Key_Escape);
                      });
        }
        QElapsedTimer watched;
        watched.start();
        const replay::Outcome out = replay::play(rec.bytes, view);
        const qint64 took = watched.elapsed();
        if (c.stopEarly) {
            EXPECT_TRUE(out.stopped);
            EXPECT_LT(static_cast<std::int64_t>(out.endMoment), endAt) << "stopped where Escape came";
            continue;
        }
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.state, rec.live);
        EXPECT_EQ(running, "Skidpelt - replay");
        EXPECT_EQ(paused, "Skidpelt - replay paused, F4 goes on");
        EXPECT_EQ(inputsAfterPause, inputsAtPause) << "nothing goes on while it is paused";
        EXPECT_FALSE(dialogFromKeys);
        EXPECT_EQ(ended, "Skidpelt - replay ended, Escape closes");
        EXPECT_GE(took, endAt + 700) << "no faster than it was played, and the pause on top";
        EXPECT_TRUE(steps.done());
    }
}

}  // namespace
}  // namespace skidpelt::ui::test
