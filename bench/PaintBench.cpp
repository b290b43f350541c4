// Painting the playfield into an offscreen image: all of it, as the first show
// does, and a frame at full speed, which paints only what four ticks moved.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "game/GameInfo.h"
#include "BenchApp.h"
#include "support/FakePlatform.h"
#include "ui/PlayfieldPainter.h"
#include "ui/QtPlatform.h"

namespace skidpelt::test {
namespace {

// A full field: 15 animals and 10 cones spread over the road, and the car.
struct PaintField {
    PaintField() {
        benchApp();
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
            loadPicture(s, g.pictures.get(g.paths.cone));
            s.left = 1200 + 700.0f * static_cast<float>(i);
            s.top = 2000 + 450.0f * static_cast<float>(i % 5);
            s.visible = true;
            g.screen.bringToFront(s);
        }
    }
    // The road and everything on it moves down by `step` twips, wrapping at the bottom.
    void move(float step) {
        Screen& s = h.game.screen;
        for (float& top : s.dashTops) top = top > 7000 ? 0 : top + step;
        for (int i = 1; i <= 15; ++i) {
            Sprite& a = *s.picAnimals.get(i);
            a.top = a.top > 7000 ? 1300 : a.top + step;
            a.left -= 20;
        }
        for (int i = 1; i <= 10; ++i) {
            Sprite& c = *s.picObs.get(i);
            c.top = c.top > 7000 ? 1300 : c.top + step;
        }
    }
    Harness h;
};

QImage target(qreal dpr) {
    QImage img(static_cast<int>(layout::kClientWidth / kTwipsPerPixel * dpr),
               static_cast<int>(layout::kClientHeight / kTwipsPerPixel * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    return img;
}

void BM_RepaintPlayfield(benchmark::State& state) {
    PaintField f;
    const qreal dpr = static_cast<qreal>(state.range(0));
    ui::PlayfieldPainter painter;
    QImage img = target(dpr);
    for (auto _ : state) {
        f.move(35);
        QPainter p(&img);
        painter.paint(p, f.h.game.screen);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_PaintOneFrameAtFullSpeed(benchmark::State& state) {
    PaintField f;
    const qreal dpr = static_cast<qreal>(state.range(0));
    ui::PlayfieldPainter painter;
    QImage img = target(dpr);
    painter.takeChanges(f.h.game.screen);
    double pixels = 0;
    for (auto _ : state) {
        f.move(4 * 700);  // four 4 ms ticks at 700 twips each make one 60 Hz frame
        const QRegion changes = painter.takeChanges(f.h.game.screen);
        QPainter p(&img);
        painter.paint(p, f.h.game.screen, changes);
        p.end();
        for (const QRect& r : changes) pixels += r.width() * r.height();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["px_per_frame"] = pixels / static_cast<double>(state.iterations());
}

// The tick re-seeds from the time of day dozens of times, so asking must be cheap.
void BM_TimeOfDayOnTheDesktop(benchmark::State& state) {
    benchApp();
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    ui::QtPlatform platform;
    for (auto _ : state) benchmark::DoNotOptimize(platform.timeOfDay());
}

}  // namespace
}  // namespace skidpelt::test

BENCHMARK(skidpelt::test::BM_TimeOfDayOnTheDesktop);
BENCHMARK(skidpelt::test::BM_RepaintPlayfield)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(skidpelt::test::BM_PaintOneFrameAtFullSpeed)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
