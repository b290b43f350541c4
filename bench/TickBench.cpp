// The game tick with a full field, and what it costs besides time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "FullField.h"
#ifdef SKIDPELT_BENCH_PAINT
#include "BenchApp.h"
#include "RoundBench.h"
#include "StartBench.h"
#endif

namespace {
std::atomic<long> g_allocations{0};

// The console's report, and a benchmark that fails fails the program.
class ErrorCountingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal, as the library's own choice does.
    ErrorCountingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    int errors = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) errors += run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

// Replaces the global operator new for the whole program, so containers and strings inside the
// game are counted without any change to them. A request for 0 bytes asks malloc for 1, because
// malloc(0) may return null and that would be taken for exhausted memory and throw.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace skidpelt::test {
namespace {

void runTick(benchmark::State& state, bool blood) {
    FullField field(blood);
    for (int i = 1; i <= 15 && blood; ++i) {
        // restore() renews only a splat's active flag and frame, so the pictures are set once
        // here, before the first restore() switches the splats on.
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
    // Read before the counters are filled in, since adding entries to that map allocates too.
    const long allocs = g_allocations.load() - allocsBefore;
    state.counters["allocs/tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    state.counters["files/tick"] =
        static_cast<double>(field.h.platform.loads.size() - loadsBefore) / static_cast<double>(ticks);
    // Counted after the run as a check on the field: 15 means that no animal slot was given up on
    // the way.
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
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
#ifdef SKIDPELT_BENCH_PAINT
    skidpelt::test::endBenchApp();
#endif
    if (reporter.errors) std::fprintf(stderr, "skidpelt-bench: %d benchmark(s) failed\n", reporter.errors);
    return reporter.errors ? 1 : 0;
}
