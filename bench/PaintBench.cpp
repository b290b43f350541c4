// One full repaint of the playfield into an offscreen image at 1x.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "game/GameInfo.h"
#include "support/FakePlatform.h"
#include "ui/PlayfieldPainter.h"
#include "ui/QtPlatform.h"

namespace skidpelt::test {
namespace {

QGuiApplication& app() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "skidpelt-bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication a(argc, argv);
    return a;
}

void BM_RepaintPlayfield(benchmark::State& state) {
    app();
    Harness h;
    Game& g = h.game;
    g.Form_Load();
    g.state.carPicture = "car.gif";
    g.screen.car.load(h.platform.loadPicture(h.platform.folder + "/cars/car.gif"));
    for (int i = 1; i <= 15; ++i) {
        g.screen.picAnimals.create(i);
        Sprite& s = *g.screen.picAnimals.get(i);
        loadPicture(s, g.pictures.get(g.paths.animalPicture[i % 2 ? 1 : 9]));
        s.left = 1000 + 500.0f * static_cast<float>(i % 14);
        s.top = 1300 + 400.0f * static_cast<float>(i);
        s.visible = true;
        g.screen.bringToFront(s);
    }
    for (int i = 1; i <= 10; ++i) {
        g.screen.picObs.create(i);
        Sprite& s = *g.screen.picObs.get(i);
        s.picture = g.pictures.get(g.paths.cone);
        s.width = 300;
        s.height = 360;
        s.left = 1200 + 700.0f * static_cast<float>(i);
        s.top = 2000 + 450.0f * static_cast<float>(i % 5);
        s.visible = true;
        g.screen.bringToFront(s);
    }
    ui::PlayfieldPainter painter;
    QImage target(layout::kClientWidth / kTwipsPerPixel, layout::kClientHeight / kTwipsPerPixel,
                  QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (float& top : g.screen.dashTops) top = top > 7000 ? 0 : top + 35;  // the road moves
        QPainter p(&target);
        painter.paint(p, g.screen);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The tick re-seeds from the time of day dozens of times, so asking must be cheap.
void BM_TimeOfDayOnTheDesktop(benchmark::State& state) {
    app();
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    ui::QtPlatform platform;
    for (auto _ : state) benchmark::DoNotOptimize(platform.timeOfDay());
}

}  // namespace
}  // namespace skidpelt::test

BENCHMARK(skidpelt::test::BM_TimeOfDayOnTheDesktop);
BENCHMARK(skidpelt::test::BM_RepaintPlayfield)->Unit(benchmark::kMicrosecond);
