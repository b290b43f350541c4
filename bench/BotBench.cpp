// Whole games played by the bot with each sample car: how often a good player
// wins with it and how far it gets. Seeds and times of day differ per game but
// are fixed, so the figures repeat from run to run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/Bot.h"
#include "ui/PlayfieldPainter.h"

#include <QPainter>

namespace skidpelt::test {
namespace {

constexpr int kGames = 50;

QGuiApplication& app() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "skidpelt-bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication a(argc, argv);
    return a;
}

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
    PictureSizes sizes;
    Data() {
        namespace fs = std::filesystem;
        for (const char* sub : {"graphics", "cars"})
            for (const auto& e : fs::recursive_directory_iterator(fs::path(folder) / sub)) {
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
    app();
    const Data& d = data();
    int won = 0, games = 0, wrecked = 0;
    double rounds = 0, minutes = 0, hits = 0, cones = 0, speed = 0;
    for (auto _ : state) {
        won = games = wrecked = 0;
        rounds = minutes = hits = cones = speed = 0;
        for (int game = 0; game < kGames; ++game) {
            Harness h(0xB07ull * 7919 + static_cast<std::uint64_t>(game) * 104729, d.folder);
            h.platform.files = d.pictures;
            h.platform.timeOfDayAtStart = static_cast<float>(3600 + game * 1597 % 80000);
            h.platform.onSelectCar = [&](SelectCarDialog& dialog) {
                dialog.File1_Click(carFile);
                if (const char* e = std::getenv("BOT_LIMIT")) h.game.state.carDamageLimit = static_cast<i16>(std::atoi(e));
                dialog.cmdOK_Click();
            };
            BotStyle style;
            if (const char* e = std::getenv("BOT_CRUISE")) style.cruise = std::atoi(e);
            if (const char* e = std::getenv("BOT_REACT")) style.reactionMs = std::atof(e);
            Bot bot(h, d.sizes, style);
            double lastT = -1000;
            static ui::PlayfieldPainter painter;
            if (const char* dir = std::getenv("BOT_FRAMES"); dir && game == 0)
                bot.trace = [&, dir](double t, double x, double want, bool aim, std::size_t, std::size_t, double) {
                    if (t - lastT < 100 || t < 20000 || t > 26000) return;
                    lastT = t;
                    QImage target(layout::kClientWidth / 15, layout::kClientHeight / 15, QImage::Format_ARGB32);
                    QPainter p(&target);
                    painter.paint(p, h.game.screen);
                    p.setPen(QPen(aim ? Qt::yellow : Qt::cyan, 2));
                    p.drawLine(QPointF(x / 15, 420), QPointF(want / 15, 380));
                    p.drawText(10, 100, QString::number(t) + " v=" + QString::number(h.game.screen.speedGauge.value));
                    p.end();
                    for (int i = 1; i <= 15; ++i)
                        if (const Sprite* sp = h.game.screen.picAnimals.get(i))
                            std::fprintf(stderr, "[%d %.0f,%.0f v%d sp%d] ", i, sp->left, sp->top, sp->visible, h.game.state.animals[i].species);
                    std::fprintf(stderr, " t=%.0f speed=%d\n", t, h.game.state.speed);
                    target.save(QString(dir) + "/" + QString::number(static_cast<int>(t)).rightJustified(6, '0') + ".png");
                };
            if (std::getenv("BOT_TRACE") && game == 0)
                bot.trace = [&](double t, double x, double want, bool aim, std::size_t n, std::size_t c, double step) {
                    if (t - lastT < 100 || t > 60000) return;
                    lastT = t;
                    std::fprintf(stderr, "%7.0f v=%3d x=%5.0f want=%5.0f aim=%d targets=%zu cones=%zu step=%4.0f hits=%zu\n", t,
                                 h.game.screen.speedGauge.value, x, want, aim, n, c, step, h.platform.sounds.size());
                };
            const BotResult r = bot.play();
            if (std::getenv("BOT_DBG") && game < 3)
                std::fprintf(stderr, "ticks/s %.1f keys/s %.1f\n", h.platform.timers[0].fired / (r.playedMs / 1000), r.keyDowns / (r.playedMs / 1000));
            won += r.won;
            rounds += r.roundReached;
            minutes += r.playedMs / 60000.0;
            wrecked += h.game.state.wrecked;
            speed += r.meanSpeed;
            hits += static_cast<double>(h.platform.sounds.size());
            cones += h.game.state.obstaclesHit;
            ++games;
        }
    }
    state.counters["won%"] = 100.0 * won / games;
    state.counters["round"] = rounds / games;
    state.counters["minutes"] = minutes / games;
    // How the bot plays, to judge it against a person: animals per minute of
    // play, cones per game, and how many lost games ended in a wreck.
    state.counters["hits/min"] = hits / minutes;
    state.counters["cones"] = cones / games;
    state.counters["wrecked%"] = 100.0 * wrecked / games;
    state.counters["speed"] = speed / games;
}

BENCHMARK_CAPTURE(BM_BotGames, hatch, std::string("hatch.cfo"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BotGames, stinger, std::string("stinger.cfo"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BotGames, hauler, std::string("hauler.cfo"))->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace skidpelt::test
