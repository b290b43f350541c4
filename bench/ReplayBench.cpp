// Verifying a replay runs the whole recorded game headless; --verify promises
// milliseconds for a four-round game.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "replay/Replayer.h"
#include "support/RecordedBot.h"

namespace skidpelt::test {
namespace {

void BM_VerifyFourRounds(benchmark::State& state) {
    static const BotRecording game = recordBotSession(fourRoundsWon());
    if (game.live.ending != replay::Ending::Won || game.live.roundsPlayed != 4)
        throw std::runtime_error("the bot did not win four rounds: " + replay::describe(game.live));
    for (auto _ : state) {
        const replay::Outcome out = replay::verify(game.bytes);
        if (!out.ok) throw std::runtime_error(out.error);
        benchmark::DoNotOptimize(out.state);
    }
    state.counters["replay_KB"] = static_cast<double>(game.bytes.size()) / 1000.0;
    state.counters["played_min"] = game.played.playedMs / 60000.0;
}

}  // namespace
}  // namespace skidpelt::test

BENCHMARK(skidpelt::test::BM_VerifyFourRounds)->Unit(benchmark::kMillisecond);
