#include <gtest/gtest.h>

#include "game/TimerPhase.h"

namespace skidpelt {

TEST(TimerPhase, NewIntervalsKeepThePhase) {
    struct Case {
        const char* what;
        int startInterval;
        double changeAt;   // the timer last fired when it was started, at 0
        int newInterval;
        double due;
    };
    const Case cases[] = {
        {"shorter, its moment still ahead", 100, 30, 50, 50},
        {"shorter, its moment already passed: at once", 100, 70, 50, 70},
        {"longer", 100, 30, 150, 150},
        {"the same interval changes nothing", 100, 99, 100, 100},
    };
    for (const auto& c : cases) {
        TimerPhase p;
        p.start(0, c.startInterval);
        p.setInterval(c.changeAt, c.newInterval);
        EXPECT_TRUE(p.running()) << c.what;
        EXPECT_DOUBLE_EQ(p.due(), c.due) << c.what;
    }
}

TEST(TimerPhase, FiringsKeepToTheirDeadlines) {
    TimerPhase p;
    p.start(1000, 4);
    EXPECT_DOUBLE_EQ(p.due(), 1004);
    p.fired(1005.5);  // late, yet the next stays on the grid
    EXPECT_DOUBLE_EQ(p.due(), 1008);
    p.setInterval(1006, 10);  // counted from when the last firing was due
    EXPECT_DOUBLE_EQ(p.due(), 1014);
    p.fired(1031);  // two moments missed while busy: dropped, not run in a burst
    EXPECT_DOUBLE_EQ(p.due(), 1034);
    p.fired(1034);
    EXPECT_DOUBLE_EQ(p.due(), 1044);
}

TEST(TimerPhase, EnablingStartsAfreshAndNoIntervalNeverFires) {
    TimerPhase p;
    p.start(0, 100);
    p.stop();
    EXPECT_FALSE(p.running());
    p.setInterval(250, 100);  // enabled again: counted from now
    EXPECT_DOUBLE_EQ(p.due(), 350);
    p.setInterval(260, 0);
    EXPECT_FALSE(p.running());
    p.setInterval(270, 5);
    EXPECT_TRUE(p.running());
    EXPECT_DOUBLE_EQ(p.due(), 275);
}

}  // namespace skidpelt
