// What the players cost the UI thread, with the device running in real time
// (SDL's disk driver into /dev/null at its own pace): a round start's "open"
// and "play" of the round's tune, for each soundfont installed, and a hit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/audio/Audio.h"

namespace {

namespace fs = std::filesystem;
using skidpelt::ui::Audio;

const fs::path kData = SKIDPELT_BENCH_DATA_DIR;

std::unique_ptr<Audio> openAudio(const char* soundFont) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_SOUNDFONTS", soundFont, 1);
    auto audio = Audio::open([](std::function<void()>) {});
    audio->awaitSoundFont();  // done at start-up, long before the first round
    return audio;
}

// StartRound's part: file name, "open", "play" of the next round's tune, over
// the tune of the round before, still playing.
void roundStart(benchmark::State& state, const char* soundFont) {
    if (!fs::exists(soundFont)) {
        state.SkipWithError("soundfont not installed");
        return;
    }
    auto audio = openAudio(soundFont);
    auto& midi = audio->midi();
    int round = 0;
    for (auto _ : state) {
        midi.setFileName((kData / "music" / (std::to_string(round % 4 + 1) + ".mid")).string());
        midi.command("open");
        midi.command("play");
        ++round;
    }
    audio->close();
}
BENCHMARK_CAPTURE(roundStart, TimGM6mb, "/usr/share/sounds/sf2/TimGM6mb.sf2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(roundStart, FluidR3, "/usr/share/sounds/sf2/FluidR3_GM.sf2")->Unit(benchmark::kMillisecond);

// A hit inside a tick, its sound decoded ahead.
void preloadedHit(benchmark::State& state) {
    auto audio = openAudio("/usr/share/sounds/sf2/TimGM6mb.sf2");
    const std::string hit = (kData / "sounds/tornoff2.wav").string();
    audio->preloadSound(hit);
    for (auto _ : state) audio->playSound(hit);
    audio->close();
}
BENCHMARK(preloadedHit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
