// The bot stands in for a player in the car benchmarks, so it must press keys
// the way a keyboard can, and it must really play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Bot.h"
#include "support/Drive.h"

namespace skidpelt::test {
namespace {

struct KeyEvent {
    double at;
    i16 key;
    bool down;
    bool operator==(const KeyEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const KeyEvent& e) {
    return os << (e.down ? "down " : "up ") << e.key << " at " << e.at;
}

// Runs the keyboard's own events up to `until`, as the bot's loop does.
void runUntil(Keyboard& k, double& now, double until) {
    while (k.nextEvent() <= until) {
        now = k.nextEvent();
        k.run(now);
    }
    now = until;
}

TEST(BotKeyboard, RepeatsOnlyTheLastKeyPressedAtTheKeyboardRate) {
    BotStyle style;
    style.repeatDelayMs = 350;
    style.repeatMs = 33;
    std::vector<KeyEvent> sent;
    double now = 0;
    Keyboard k([&](i16 key, bool down) { sent.push_back({now, key, down}); }, style);

    k.press(kLeft, now);
    runUntil(k, now, 420);
    k.press(kUp, now);  // Left stays held but stops repeating, as on a real keyboard
    runUntil(k, now, 800);
    k.release(kUp);
    runUntil(k, now, 1000);  // nothing repeats now, Left is still down
    k.release(kLeft);

    const std::vector<KeyEvent> want = {
        {0, kLeft, true},  {350, kLeft, true}, {383, kLeft, true}, {416, kLeft, true},
        {420, kUp, true},  {770, kUp, true},   {800, kUp, false},  {1000, kLeft, false},
    };
    EXPECT_EQ(sent, want);
}

TEST(BotKeyboard, TapsReleaseThemselvesAndCannotComeFasterThanAFinger) {
    BotStyle style;
    style.tapMs = 70;
    style.tapGapMs = 110;
    std::vector<KeyEvent> sent;
    double now = 0;
    Keyboard k([&](i16 key, bool down) { sent.push_back({now, key, down}); }, style);

    k.tap(kRight, now);
    runUntil(k, now, 100);
    EXPECT_FALSE(k.canPress(kRight, now));
    runUntil(k, now, 110);
    EXPECT_TRUE(k.canPress(kRight, now));
    const std::vector<KeyEvent> want = {{0, kRight, true}, {70, kRight, false}};
    EXPECT_EQ(sent, want);
}

// A car that survives anything, so only the bot's play decides the round.
TEST(Bot, WinsTheFirstRoundWithAForgivingCarByKeysAlone) {
    int won = 0;
    const int seeds[] = {11, 22, 33, 44, 55};
    for (int seed : seeds) {
        Harness h(static_cast<std::uint64_t>(seed) * 7919);
        h.platform.timeOfDayAtStart = static_cast<float>(1000 * seed);
        h.platform.onSelectCar = [&](SelectCarDialog& d) {
            giveCar(h.game, 12, 20, 3, 30000);
            d.cmdOK_Click();
        };
        Bot bot(h, standardPictureSizes());
        const BotResult r = bot.play(2.5 * 60 * 1000);  // round 1 and the countdown after it
        won += r.roundReached >= 2;
        // A player's hands: no more than a repeating key and a few taps a second.
        EXPECT_LT(r.keyDowns / (r.playedMs / 1000), 35) << "seed " << seed;
        EXPECT_GT(r.keyDowns, 0) << "seed " << seed;
    }
    EXPECT_GE(won, 4) << "of " << std::size(seeds);
}

}  // namespace
}  // namespace skidpelt::test
