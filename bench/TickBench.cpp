// The game tick with a full field, and what it costs besides time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/Game.h"
#include "game/GameInfo.h"
#include "support/FakePlatform.h"
#ifdef SKIDPELT_BENCH_PAINT
#include "BenchApp.h"
#include "RoundBench.h"
#include "StartBench.h"
#endif

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace skidpelt::test {
namespace {

// A field that stays full from tick to tick: every slot taken, every position
// put back after each tick so nothing leaves, nothing spawns and nothing is hit.
struct FullField {
    Harness h;
    struct Saved { float left, top; };
    std::array<Saved, 16> animals{}, cones{};
    bool withBlood;

    explicit FullField(bool blood) : withBlood(blood) {
        Game& g = h.game;
        g.Form_Load();
        g.state.carPicture = "car.gif";
        g.state.carDamageLimit = 30000;
        g.state.skill = 2;  // every species
        StartRound(g);
        g.state.speed = 60;
        ApplySpeed(g);
        g.screen.car.left = 990;  // far left, away from the field below
        const i16 species[] = {1, 2, 3, 4, 6, 7, 8, 9, 1, 2, 3, 4, 6, 9, 6};
        for (int i = 1; i <= 15; ++i) {
            AnimalSlot& a = g.state.animals[i];
            a.active = true;
            a.species = species[i - 1];
            a.level = 2;
            a.damage = 1;
            a.picture = g.paths.animalPicture[a.species];
            a.bloodPicture1 = g.paths.bloodPicture1;
            a.bloodPicture2 = g.paths.bloodPicture2;
            g.screen.picAnimals.create(i);
            Sprite& s = *g.screen.picAnimals.get(i);
            loadPicture(s, g.pictures.get(a.picture));
            s.left = 5200 + 180.0f * static_cast<float>(i % 8);
            s.top = 1300 + 250.0f * static_cast<float>(i);
            s.visible = true;
            animals[i] = {s.left, s.top};
        }
        for (int i = 1; i <= 10; ++i) {
            ObstacleSlot& o = g.state.obstacles[i];
            o = {1, 3, true, g.paths.cone};
            o.picture.reserve(128);
            g.screen.picObs.create(i);
            Sprite& s = *g.screen.picObs.get(i);
            loadPicture(s, g.pictures.get(o.picture));
            s.left = 6000 + 200.0f * static_cast<float>(i);
            s.top = 1300 + 300.0f * static_cast<float>(i);
            s.visible = true;
            cones[i] = {s.left, s.top};
        }
        g.pictures.get(g.paths.bloodPicture1);
        g.pictures.get(g.paths.bloodPicture2);
    }

    void restore() {
        Game& g = h.game;
        for (int i = 1; i <= 15; ++i) {
            Sprite& s = *g.screen.picAnimals.get(i);
            s.left = animals[i].left;
            s.top = animals[i].top;
            if (withBlood) {
                g.state.splats[i].active = true;
                g.state.splats[i].frame = static_cast<i16>(1 + (i % 2));
            }
        }
        for (int i = 1; i <= 10; ++i) {
            Sprite& s = *g.screen.picObs.get(i);
            s.left = cones[i].left;
            s.top = cones[i].top;
        }
    }
};

void runTick(benchmark::State& state, bool blood) {
    FullField field(blood);
    for (int i = 1; i <= 15 && blood; ++i) {
        field.h.game.state.splats[i].picture1 = field.h.game.paths.bloodPicture1;
        field.h.game.state.splats[i].picture2 = field.h.game.paths.bloodPicture2;
    }
    field.restore();
    const auto loadsBefore = field.h.platform.loads.size();
    long ticks = 0;
    const long allocsBefore = g_allocations.load();
    for (auto _ : state) {
        field.h.game.Timer1_Timer();
        field.restore();
        ++ticks;
    }
    const long allocs = g_allocations.load() - allocsBefore;
    state.counters["allocs/tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    state.counters["files/tick"] =
        static_cast<double>(field.h.platform.loads.size() - loadsBefore) / static_cast<double>(ticks);
    int live = 0;
    for (int i = 1; i <= 15; ++i) live += field.h.game.state.animals[i].active;
    state.counters["animals"] = live;
    state.counters["cones"] = field.h.game.screen.picObs.ubound();
}

void BM_TickFullField(benchmark::State& state) { runTick(state, false); }
void BM_TickFullFieldWithBlood(benchmark::State& state) { runTick(state, true); }

}  // namespace
}  // namespace skidpelt::test

BENCHMARK(skidpelt::test::BM_TickFullField);
BENCHMARK(skidpelt::test::BM_TickFullFieldWithBlood);

int main(int argc, char** argv) {
#ifdef SKIDPELT_BENCH_PAINT
    if (skidpelt::bench::isRoundChild()) return skidpelt::bench::runRoundChild(argc, argv);
    skidpelt::bench::registerRoundBenchmarks();
    skidpelt::bench::registerStartBenchmarks();
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef SKIDPELT_BENCH_PAINT
    skidpelt::test::endBenchApp();
#endif
    return 0;
}
