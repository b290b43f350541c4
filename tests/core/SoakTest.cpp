// Many rounds driven by random keys and menu commands, checking after every
// event that the field stays consistent and no value has wrapped.
// SKIDPELT_SOAK_GAMES=n plays n games instead of the quick default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "support/FakePlatform.h"

namespace skidpelt::test {
namespace {

int soakGames() {
    if (const char* env = std::getenv("SKIDPELT_SOAK_GAMES")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 12;
}

struct Soak {
    explicit Soak(std::uint64_t seed) : h(seed), rng(static_cast<std::uint32_t>(seed)) {
        h.platform.timeOfDayAtStart = static_cast<float>(rng() % 86000);
        h.platform.metrics.screenTop = static_cast<float>(static_cast<int>(rng() % 3000) - 1000);
        h.platform.onSelectCar = [this](SelectCarDialog& d) {
            GameState& s = h.game.state;
            s.carName = "Soak car";
            s.carPicture = "car.gif";
            s.carAccel = static_cast<i16>(3 + rng() % 40);
            s.carBraking = static_cast<i16>(3 + rng() % 60);
            s.carCoasting = static_cast<i16>(1 + rng() % 6);
            s.carDamageLimit = static_cast<i16>(5 + rng() % 200);
            maxLimit = std::max(maxLimit, s.carDamageLimit);
            d.cmdOK_Click();
        };
        h.platform.onCheat = [this](CheatDialog& d) { d.cmdSkill_Click(static_cast<i16>(1 + rng() % 4)); };
        h.platform.onYesNo = [this](const std::string&, const std::string&) { return rng() % 8 != 0; };
    }

    Harness h;
    std::mt19937 rng;
    std::map<std::string, int> picturesRead;
    std::string last;  // the event just run, for the failure message
    long hits = 0;
    i16 maxLimit = 0;  // a new car keeps the damage done to the last one
    std::size_t soundsSeen = 0;

    void check() {
        const Game& g = h.game;
        const GameState& s = g.state;
        for (int i = 1; i <= kAnimalSlots; ++i) {
            ASSERT_EQ(s.animals[i].active, g.screen.picAnimals.exists(i)) << "animal " << i << " after " << last;
            // A running splat must animate the body it came from, not a newcomer in its slot.
            if (s.splats[i].active && s.animals[i].active) {
                ASSERT_EQ(s.animals[i].species, 0) << "splat " << i << " after " << last;
            }
        }
        for (int i = 1; i <= kObstacleSlots; ++i)
            ASSERT_EQ(s.obstacles[i].active, g.screen.picObs.exists(i)) << "cone " << i << " after " << last;
        ASSERT_GE(s.speed, 0) << last;
        ASSERT_LE(s.speed, 200) << last;
        ASSERT_GE(s.carDamage, 0) << last;
        ASSERT_LE(s.carDamage, maxLimit + 10) << last;
        ASSERT_GE(s.animalsLeft, 0) << last;
        ASSERT_LE(s.animalsLeft, 100) << last;
        ASSERT_GE(s.obstaclesHit, 0) << last;
        ASSERT_GT(s.score, -10000) << last;
        ASSERT_LT(s.score, 10000) << last;
        for (i16 count : s.smiteCounts) ASSERT_GE(count, 0) << last;
    }

    // Pictures the ticks need are read once and then served from memory.
    void checkReads(std::size_t from) {
        const auto& loads = h.platform.loads;
        for (std::size_t i = from; i < loads.size(); ++i)
            ASSERT_EQ(++picturesRead[loads[i]], 1) << loads[i] << " read again in a tick after " << last;
    }

    void step() {
        Game& g = h.game;
        std::ostringstream what;
        const unsigned pick = rng() % 1000;
        if (pick < 500) {
            const double ms = 5 + rng() % 400;
            what << "advance " << ms;
            last = what.str();
            const std::size_t before = h.platform.loads.size();
            h.platform.advance(ms);
            checkReads(before);
            hits += static_cast<long>(h.platform.sounds.size() - soundsSeen);
            soundsSeen = h.platform.sounds.size();
        } else if (pick < 880) {
            static constexpr i16 kArrows[] = {VirtualKey::Left,  VirtualKey::Up,    VirtualKey::Up,
                                              VirtualKey::Up,    VirtualKey::Right, VirtualKey::Down};
            const i16 key = kArrows[rng() % std::size(kArrows)];
            const bool down = rng() % 4 != 0;
            what << (down ? "down " : "up ") << key;
            last = what.str();
            down ? g.Form_KeyDown(key, 0) : g.Form_KeyUp(key, 0);
        } else if (pick < 970) {
            const i16 letter = static_cast<i16>('A' + rng() % 26);
            what << "letter " << static_cast<char>(letter);
            last = what.str();
            g.Form_KeyDown(letter, 0);
            g.Form_KeyUp(letter, 0);
        } else if (pick < 990) {
            last = "pause";
            g.mnuPause_Click();
        } else if (pick < 995) {
            last = "new game";
            g.mnuNew_Click();
        } else {
            last = "skill code";
            for (char c : kSkillCode) g.Form_KeyDown(static_cast<i16>(c), 0);
        }
        if (h.platform.winGame) {
            last = "victory accepted";
            h.platform.winGame->Command1_Click();
        }
    }
};

TEST(SoakTest, RandomPlayKeepsTheFieldConsistent) {
    const int games = soakGames();
    long hits = 0, cones = 0;
    for (int game = 0; game < games; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        Soak soak(0xC0FFEEull + static_cast<std::uint64_t>(game) * 7919);
        Game& g = soak.h.game;
        try {
            g.Form_Load();
            soak.last = "first new game";
            g.mnuNew_Click();
            for (int e = 0; e < 6000; ++e) {
                soak.step();
                soak.check();
                if (::testing::Test::HasFatalFailure()) return;
            }
        } catch (const ProgramEnded&) {
            // Declined to play again, or accepted the victory: this game is over.
        }
        cones += g.state.obstaclesHit;
        hits += soak.hits;
    }
    // The random driver must really play, or the checks above prove nothing.
    EXPECT_GT(hits, 0);
    EXPECT_GT(cones, 0);
}

}  // namespace
}  // namespace skidpelt::test
