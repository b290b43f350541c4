// Whole games played by the bot with each sample car: how often a good player
// wins with it and how far it gets. Seeds and times of day differ per game but
// are fixed, so the figures repeat from run to run.
#include <benchmark/benchmark.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "BenchApp.h"
#include "support/Bot.h"

namespace skidpelt::test {
namespace {

constexpr int kGames = 50;

Picture decode(const std::filesystem::path& file) {
    const QImage img = QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_ARGB32);
    if (img.isNull()) throw std::runtime_error(file.string() + ": not a picture");
    Picture p{img.width(), img.height(), {}};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) p.argb.push_back(img.pixel(x, y));
    return p;
}

// The generated pictures, decoded once, with what the bot takes each for.
struct Data {
    std::string folder = SKIDPELT_BENCH_DATA_DIR;
    std::map<std::string, Picture> pictures;
    std::map<std::string, FakePlatform::Stored> carFiles;
    PictureSizes sizes;
    Data() {
        namespace fs = std::filesystem;
        for (const char* sub : {"graphics", "cars"})
            for (const auto& e : fs::recursive_directory_iterator(fs::path(folder) / sub)) {
                if (e.path().extension() == ".cfo") {
                    std::ifstream in(e.path(), std::ios::binary);
                    carFiles[e.path().string()] = {EntryKind::File, {std::istreambuf_iterator<char>(in), {}}, false};
                }
                if (e.path().extension() != ".gif") continue;
                Picture p = decode(e.path());
                const std::string name = e.path().filename().string();
                if (e.path().parent_path().filename() != "cars")
                    sizes[{p.width, p.height}] = name == "cone.gif"           ? Seen::Cone
                                                 : name.starts_with("rabblood") ? Seen::Blood
                                                                                : Seen::Animal;
                pictures[e.path().string()] = std::move(p);
            }
    }
};

const Data& data() {
    static const Data d;
    return d;
}

void BM_BotGames(benchmark::State& state, const std::string& carFile) {
    benchApp();
    const Data& d = data();
    int won = 0, games = 0, wrecked = 0;
    double rounds = 0, minutes = 0, hits = 0, cones = 0, speed = 0, keys = 0;
    for (auto _ : state) {
        won = games = wrecked = 0;
        rounds = minutes = hits = cones = speed = keys = 0;
        for (int game = 0; game < kGames; ++game) {
            Harness h(0xB07ull * 7919 + static_cast<std::uint64_t>(game) * 104729, d.folder);
            h.platform.files = d.pictures;
            h.platform.stored = d.carFiles;
            h.platform.timeOfDayAtStart = static_cast<float>(3600 + game * 1597 % 80000);
            h.platform.onSelectCar = [&](SelectCarDialog& dialog) {
                dialog.File1_Click(carFile);
                dialog.cmdOK_Click();
            };
            Bot bot(h, d.sizes);
            const BotResult r = bot.play();
            won += r.won;
            rounds += r.roundReached;
            minutes += r.playedMs / 60000.0;
            wrecked += h.game.state.wrecked;
            speed += r.meanSpeed;
            keys += static_cast<double>(r.keyDowns);
            hits += static_cast<double>(h.platform.sounds.size());
            cones += h.game.state.obstaclesHit;
            ++games;
        }
    }
    state.counters["won%"] = 100.0 * won / games;
    state.counters["round"] = rounds / games;
    state.counters["minutes"] = minutes / games;
    // How the bot plays, to judge it against a person: animals per minute of
    // play, cones per game, how many lost games ended in a wreck, the mean
    // speed and the key-downs (repeats included) per second.
    state.counters["hits/min"] = hits / minutes;
    state.counters["cones"] = cones / games;
    state.counters["wrecked%"] = 100.0 * wrecked / games;
    state.counters["speed"] = speed / games;
    state.counters["keys/s"] = keys / (minutes * 60);
}

BENCHMARK_CAPTURE(BM_BotGames, hatch, std::string("hatch.cfo"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BotGames, stinger, std::string("stinger.cfo"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BotGames, hauler, std::string("hauler.cfo"))->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace skidpelt::test
