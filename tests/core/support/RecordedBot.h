#pragma once
// The bot playing a whole session through a recorder, as the window plays one:
// the game is built on the recorder in front of the fake platform, and every
// firing, key and dialog answer goes through it. Everything runs on the fake's
// virtual clock, so a session is the same recording every time.
#include <cstdint>
#include <string>
#include <vector>

#include "carfiles/CarFile.h"
#include "replay/ReplayRecorder.h"
#include "support/Bot.h"

namespace skidpelt::test {

struct BotSession {
    const char* name;
    std::uint64_t seed;
    carfiles::CarRecord car;  // its picture is car.gif, 50 x 80
    double limitMs;           // of play; the bot stops at the victory or a lost round
};

struct BotRecording {
    std::vector<std::uint8_t> bytes;
    replay::FinalState live;  // where the game stood when the program ended
    BotResult played;
};

inline BotRecording recordBotSession(const BotSession& session) {
    FakePlatform fake("/bot");
    fake.addStandardPictures();
    fake.storeCar("/bot/cars/bot.cfo", session.car);
    replay::Recorder rec(fake, [&] { return static_cast<std::uint64_t>(fake.nowMs); }, session.seed);
    Game game(rec, session.seed);
    fake.game = &game;
    rec.attach(game);
    fake.fire = [&](TimerId id) { rec.hand(replay::TimerFired{id}); };
    fake.onSelectCar = [&](SelectCarDialog&) {
        rec.hand(replay::CarClicked{"bot.cfo"});
        rec.hand(replay::CarOK{});
    };

    Bot bot(fake, game, standardPictureSizes());
    bot.through = [&](const replay::Input& in) { rec.hand(in); };
    BotRecording out;
    try {
        game.Main();
        fake.advance(2000);  // the splash hands over to the main window
        out.played = bot.play(session.limitMs);
        if (fake.winGame) {
            fake.advance(4000);  // the victory text types itself out
            rec.hand(replay::VictoryButton{true});
        } else if (!fake.ended) {
            rec.hand(replay::Menu{replay::MenuCommand::Exit});  // still playing at the limit
        }
    } catch (const ProgramEnded&) {
    }
    out.live = rec.state();
    out.bytes = rec.finish();
    return out;
}

// A car the bot wins four rounds with at the seed below: quick, and too strong to wreck.
inline BotSession fourRoundsWon() { return {"four rounds won", 0xB07ull, {"Tank", "car.gif", "", 12, 20, 2, 30000}, 30 * 60e3}; }

}  // namespace skidpelt::test
