// A round at full speed in the real main window, as a player drives it: the
// slowest car to wind up chosen in the car dialog, Up held from the countdown's "Go!!" with a 33 ms key
// repeat, and ten seconds measured once the speed is 200. It reports the tick's
// pace against its interval, the frames painted, the CPU the process and its UI
// thread take, how long a frame takes, and the longest time the UI thread spent
// away from its event loop, the round start and the start-up on their own.
#include "RoundBench.h"

#include "KeyToPixel.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <atomic>
#include <thread>
#include <vector>

#include "game/Game.h"
#include "ui/MainWindow.h"
#include "ui/Program.h"
#include "ui/QtPlatform.h"
#include "ui/Twips.h"

namespace skidpelt::bench {
namespace {

constexpr const char* kChildVariable = "SKIDPELT_ROUND_BENCH";
constexpr double kMeasureMs = 10000;
constexpr int kKeyRepeatMs = 33;
// Under X, after the ten seconds: presses read back from the screen, then the
// game paused (the tune plays on) for a while with nothing else to do.
constexpr int kPresses = 80;
constexpr int kPausedSettleMs = 1000;
constexpr int kPausedMeasureMs = 5000;
// A round the ten seconds cannot end: round 4's quota of 100 and a car that does
// not wreck. The damage limit is the only value changed from the car file.
constexpr i16 kRoundBefore = 3;
constexpr i16 kDamageLimit = 30000;

double ms(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
double wallMs() { return ms(CLOCK_MONOTONIC); }
double threadCpuMs() { return ms(CLOCK_THREAD_CPUTIME_ID); }
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto tv = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return tv(u.ru_utime) + tv(u.ru_stime);
}

// Nanoseconds each thread of this process has run, by the thread's name ("ui"
// for the main thread); threads of one name (a pool) add up.
std::map<std::string, double> threadRunNs() {
    std::map<std::string, double> out;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(task + "/comm"), sched(task + "/schedstat");
        std::string name;
        double ns = 0;
        if (!std::getline(comm, name) || !(sched >> ns)) continue;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        if (std::atol(e->d_name) == static_cast<long>(getpid())) name = "ui";
        out[name] += ns;
    }
    closedir(dir);
    return out;
}

// The resident set now and at its highest, and of it now what the process
// wrote (the heap, stacks, relocated tables) and what is mapped from files
// (mostly the libraries' code), in MB.
struct Resident {
    double now = 0, peak = 0, anonymous = 0, files = 0;
};
Resident residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    Resident r;
    const std::pair<const char*, double*> fields[] = {
        {"VmRSS:", &r.now}, {"VmHWM:", &r.peak}, {"RssAnon:", &r.anonymous}, {"RssFile:", &r.files}};
    while (std::getline(status, line))
        for (const auto& [name, value] : fields)
            if (line.rfind(name, 0) == 0) *value = std::atof(line.c_str() + std::strlen(name)) / 1024;
    return r;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

enum class Phase { StartUp, NewGame, Countdown, Accelerating, Measuring, KeyToPixel, Paused };

// Times every event the UI thread handles. What the thread does between two
// waits of its event loop adds up to one stretch away from the loop.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    Phase phase = Phase::StartUp;
    Game* game = nullptr;
    QWidget* mainWindow = nullptr;
    QWidget* playfield = nullptr;

    std::vector<double> frames;  // one top-level window update: paint and flush
    std::vector<double> ticks;   // from the first tick of the round
    long paints = 0;             // playfield paints
    std::vector<double> paintGaps;  // from one playfield paint's start to the next's
    double lastPaint = 0;
    double startUpMax = 0, countdownMax = 0, playMax = 0;
    double roundStartStretch = 0, roundStartEvent = 0;
    double showMain = 0;  // the splash's last tick, which shows the main window
    // While Up is held from a standstill, the longest wait for the next tick.
    double accelTickGap = 0;
    const ui::QtPlatform* platform = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        // The receiver may be deleted by its own event, so look at it first.
        const QEvent::Type type = event->type();
        const bool frame = type == QEvent::UpdateRequest && mainWindow && receiver == mainWindow;
        const bool paint = type == QEvent::Paint && playfield && receiver == playfield;
        const bool outer = depth_ == 0;
        const bool startedBefore = game && game->state.roundStarted;
        const bool shownBefore = mainWindow && mainWindow->isVisible();
        const long ticksBefore = platform ? platform->firings(TimerId::Timer1) : 0;
        const double t0 = wallMs();
        ++depth_;
        const bool result = QApplication::notify(receiver, event);
        --depth_;
        const double dt = wallMs() - t0;
        if (phase == Phase::Measuring) {
            if (frame) frames.push_back(dt);
            if (paint) {
                ++paints;
                if (lastPaint > 0) paintGaps.push_back(t0 - lastPaint);
                lastPaint = t0;
            }
        }
        // A tick, with the window brought up to date after it.
        if (platform && platform->firings(TimerId::Timer1) != ticksBefore &&
            (phase == Phase::Accelerating || phase == Phase::Measuring))
            ticks.push_back(dt);
        if (outer && phase == Phase::Accelerating && platform) {
            const long ticks = platform->firings(TimerId::Timer1);
            if (ticks != ticks_) {
                if (ticks_ >= 0) accelTickGap = std::max(accelTickGap, t0 + dt - lastTick_);
                ticks_ = ticks;
                lastTick_ = t0 + dt;
            }
        }
        if (outer) {
            stretch_ += dt;
            if (!shownBefore && mainWindow && mainWindow->isVisible()) showMain = dt;
            if (!startedBefore && game && game->state.roundStarted) {
                roundStartEvent = dt;
                roundStartPending_ = true;
            }
        }
        return result;
    }

    // The event loop is about to wait: the stretch since the last wait ends.
    void endStretch() {
        switch (phase) {
            case Phase::StartUp: startUpMax = std::max(startUpMax, stretch_); break;
            case Phase::Countdown: countdownMax = std::max(countdownMax, stretch_); break;
            case Phase::Measuring: playMax = std::max(playMax, stretch_); break;
            default: break;
        }
        if (roundStartPending_) {
            roundStartStretch = stretch_;
            roundStartPending_ = false;
        }
        stretch_ = 0;
    }

private:
    int depth_ = 0;
    double stretch_ = 0;
    bool roundStartPending_ = false;
    long ticks_ = -1;
    double lastTick_ = 0;
};

[[noreturn]] void fail(const std::string& why) {
    std::printf("ROUND error=%s\n", why.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

// Picks the car in the car dialog once its loop runs, as a player would.
void chooseCarWhenAsked(const QString& file) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, file] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("frmSelectCar")) return;
        poll->stop();
        poll->deleteLater();
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("File1"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        if (!list || !ok) fail("no_car_list");
        const auto found = list->findItems(file, Qt::MatchExactly);
        if (found.isEmpty()) fail("car_file_missing");
        list->setCurrentItem(found.front());
        ok->click();
    });
    poll->start();
}

}  // namespace

bool isRoundChild() { return std::getenv(kChildVariable) != nullptr; }

int runRoundChild(int argc, char** argv) {
    ui::QtPlatform::prepareApplication();
    TimedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app,
            [&app] { app.endStretch(); });

    // Wired as the program wires it, the input hub in front of the game.
    ui::Program program(ui::PlayOptions{{}, {}, 20240611, {}});
    ui::QtPlatform& platform = program.platform();
    Game& game = program.game();
    app.game = &game;
    app.platform = &platform;
    ui::MainWindow* main = platform.mainWindow();
    app.mainWindow = main;
    app.playfield = main->playfield();

    // Nothing here may run for ever: a round that ends opens a dialog.
    QTimer::singleShot(60000, [] { fail("timed_out"); });

    QTimer::singleShot(0, [&] { game.Main(); });

    // Seldom enough to add nothing to what is measured.
    auto* watch = new QTimer(&app);
    watch->setInterval(50);
    double measureStart = 0, cpuStart = 0, uiCpuStart = 0;
    std::map<std::string, double> threadsStart;
    long ticksStart = 0;
    std::uint32_t roundsEndedStart = 0;
    std::string report;
    auto finish = [&] {
        std::printf("%s\n", report.c_str());
        std::fflush(stdout);
        std::_Exit(0);
    };
    auto* key = new QTimer(&app);
    // With the game paused and nothing else running: what the process takes
    // while the tune plays on.
    auto measurePaused = [&] {
        app.phase = Phase::Paused;
        key->stop();
        watch->stop();
        main->pauseAction()->trigger();
        QTimer::singleShot(kPausedSettleMs, [&] {
            const double wall0 = wallMs(), cpu0 = processCpuMs();
            QTimer::singleShot(kPausedMeasureMs, [&, wall0, cpu0] {
                if (!game.state.paused) fail("not_paused");
                char more[128];
                std::snprintf(more, sizeof more, " paused_cpu_pct=%.3f",
                              100.0 * (processCpuMs() - cpu0) / (wallMs() - wall0));
                report += more;
                finish();
            });
        });
    };
    // The row through the car's middle, from one press's reach left of it to
    // one right, in the window's device pixels.
    auto watchKeys = [&] {
        const CarSprite& car = game.screen.car;
        const double dpr = main->devicePixelRatioF();
        const QPoint at = main->playfield()->mapTo(main, QPoint(0, 0));
        const float step = game.state.scrollStep;
        const float road0 = layout::kRoad.left, road1 = layout::kRoad.left + layout::kRoad.width;
        auto dev = [&](float twipsX, int offset) { return static_cast<int>(std::lround((ui::px(twipsX) + offset) * dpr)); };
        WatchedRow row;
        row.window = main->winId();
        row.y = dev(car.top + car.height / 2, at.y());
        row.left = dev(std::max(road0, car.left - step - 60), at.x());
        row.right = dev(std::min(road1, car.left + car.width + step + 60), at.x());
        row.skipLeft = dev(layout::kDashLeft, at.x()) - 1;
        row.skipRight = dev(layout::kDashLeft + layout::kDashWidth, at.x()) + 1;
        auto* done = new QTimer(&app);
        auto result = std::make_shared<KeyToPixel>();
        auto ready = std::make_shared<std::atomic<bool>>(false);
        std::thread([row, result, ready] {
            *result = measureKeyToPixel(row, kPresses);
            *ready = true;
        }).detach();
        done->setInterval(100);
        QObject::connect(done, &QTimer::timeout, [&, done, result, ready] {
            if (!*ready) return;
            done->stop();
            if (!result->error.empty()) fail(result->error);
            char more[256];
            std::snprintf(more, sizeof more, " key_to_pixel_p50_ms=%.2f key_to_pixel_p99_ms=%.2f key_to_pixel_max_ms=%.2f key_presses_unseen=%d",
                          percentile(result->ms, 0.5), percentile(result->ms, 0.99), percentile(result->ms, 1.0),
                          result->unseen);
            report += more;
            measurePaused();
        });
        done->start();
    };
    QObject::connect(watch, &QTimer::timeout, [&] {
        switch (app.phase) {
            case Phase::StartUp:
                if (!main->isVisible()) return;
                app.phase = Phase::NewGame;
                QApplication::setActiveWindow(main);
                chooseCarWhenAsked(QStringLiteral("hauler.cfo"));
                QTimer::singleShot(0, main->newGameAction(), &QAction::trigger);
                return;
            case Phase::NewGame:
                if (!game.Timer3.enabled()) return;
                game.state.carDamageLimit = kDamageLimit;
                game.state.skill = kRoundBefore;
                app.phase = Phase::Countdown;
                return;
            case Phase::Countdown:
                if (!game.state.roundStarted) return;
                app.phase = Phase::Accelerating;
                return;
            case Phase::Accelerating:
                if (game.state.speed < 200) return;
                app.phase = Phase::Measuring;
                measureStart = wallMs();
                cpuStart = processCpuMs();
                uiCpuStart = threadCpuMs();
                threadsStart = threadRunNs();
                ticksStart = platform.firings(TimerId::Timer1);
                roundsEndedStart = game.roundsEnded;
                return;
            case Phase::Measuring: {
                const double wall = wallMs() - measureStart;
                if (wall < kMeasureMs) return;
                if (game.roundsEnded != roundsEndedStart) fail("the_round_ended");
                const double ticks = static_cast<double>(platform.firings(TimerId::Timer1) - ticksStart);
                const double nominal = 1000.0 / game.Timer1.interval();
                std::string byThread;
                for (const auto& [name, ns] : threadRunNs()) {
                    const auto was = threadsStart.find(name);
                    const double pct = 100.0 * (ns - (was == threadsStart.end() ? 0 : was->second)) / 1e6 / wall;
                    if (pct >= 0.005) byThread += " cpu_pct_" + name + "=" + std::to_string(pct);
                    // The renderer works ahead, before the ten seconds: what it took in all.
                    if (name == "skidpelt_music") byThread += " music_cpu_ms_since_start=" + std::to_string(ns / 1e6);
                }
                const Resident resident = residentMb();
                char line[4096];
                std::snprintf(line, sizeof line,
                    "ROUND rss_mb=%.1f rss_peak_mb=%.1f rss_anon_mb=%.1f rss_file_mb=%.1f%s ticks_per_s=%.2f nominal_ticks_per_s=%.2f tick_pace_pct=%.2f frames_per_s=%.2f "
                    "frames_painted_per_s=%.2f cpu_pct=%.2f ui_cpu_pct=%.2f frame_p50_ms=%.4f frame_p99_ms=%.4f "
                    "frame_max_ms=%.4f away_max_ms=%.4f round_start_ms=%.4f round_start_event_ms=%.4f "
                    "countdown_away_max_ms=%.4f start_up_away_max_ms=%.4f accel_tick_gap_max_ms=%.4f show_main_ms=%.4f tick_p99_ms=%.4f tick_max_ms=%.4f",
                    resident.now, resident.peak, resident.anonymous, resident.files, byThread.c_str(), ticks * 1000.0 / wall, nominal, 100.0 * ticks * 1000.0 / wall / nominal,
                    static_cast<double>(app.frames.size()) * 1000.0 / wall,
                    static_cast<double>(app.paints) * 1000.0 / wall, 100.0 * (processCpuMs() - cpuStart) / wall,
                    100.0 * (threadCpuMs() - uiCpuStart) / wall, percentile(app.frames, 0.5),
                    percentile(app.frames, 0.99), percentile(app.frames, 1.0), app.playMax,
                    app.roundStartStretch, app.roundStartEvent, app.countdownMax, app.startUpMax,
                    app.accelTickGap, app.showMain, percentile(app.ticks, 0.99), percentile(app.ticks, 1.0));
                report = line;
                // How far a frame came after the display's beat: the gaps between
                // paints against the beat, which Qt reports for the screen.
                const double beat = 1000.0 / main->screen()->refreshRate();
                char gaps[256];
                std::snprintf(gaps, sizeof gaps, " beat_ms=%.3f paint_gap_min_ms=%.3f paint_gap_p50_ms=%.3f paint_gap_max_ms=%.3f frame_late_max_ms=%.3f",
                              beat, percentile(app.paintGaps, 0.0), percentile(app.paintGaps, 0.5),
                              percentile(app.paintGaps, 1.0), std::max(0.0, percentile(app.paintGaps, 1.0) - beat));
                report += gaps;
                if (QGuiApplication::platformName() != QLatin1String("xcb")) finish();
                app.phase = Phase::KeyToPixel;
                watchKeys();
                return;
            }
            case Phase::KeyToPixel:
            case Phase::Paused: return;
        }
    });
    watch->start();

    // Up held from the start of the round, as a keyboard repeats it.
    key->setInterval(kKeyRepeatMs);
    int presses = 0;
    QObject::connect(key, &QTimer::timeout, [&] {
        if (app.phase != Phase::Accelerating && app.phase != Phase::Measuring && app.phase != Phase::KeyToPixel) return;
        QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(),
                                                        presses++ > 0));
    });
    key->start();

    QApplication::exec();
    return 1;
}

namespace {

std::map<std::string, double> runChild(const std::string& platform, int scale, std::string& error) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        error = "cannot find the benchmark program";
        return {};
    }
    self[n] = '\0';
    std::string command = std::string("env ") + kChildVariable + "=1 QT_QPA_PLATFORM=" + platform +
                          " QT_SCALE_FACTOR=" + std::to_string(scale) + " SDL_AUDIODRIVER=" +
                          (std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy") + " '";
    for (const char* c = self; *c; ++c) command += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    command += "' 2>/dev/null";

    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        error = "cannot start the round";
        return {};
    }
    std::string line, all;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, out)) all += buf;
    pclose(out);
    std::istringstream lines(all);
    while (std::getline(lines, line))
        if (line.rfind("ROUND ", 0) == 0) break;
    std::map<std::string, double> values;
    std::istringstream fields(line.substr(std::min<std::size_t>(line.size(), 6)));
    std::string field;
    while (fields >> field) {
        const auto eq = field.find('=');
        if (eq == std::string::npos) continue;
        if (field.compare(0, eq, "error") == 0) {
            error = field.substr(eq + 1);
            return {};
        }
        values[field.substr(0, eq)] = std::atof(field.c_str() + eq + 1);
    }
    if (values.empty()) error = "the round printed nothing";
    return values;
}

void roundAtFullSpeed(benchmark::State& state, const std::string& platform, int scale) {
    std::map<std::string, double> values;
    for (auto _ : state) {
        std::string error;
        values = runChild(platform, scale, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    for (const auto& [name, value] : values) state.counters[name] = value;
}

}  // namespace

void registerRoundBenchmarks() {
    std::vector<std::string> platforms{"offscreen"};
    if (const char* display = std::getenv("DISPLAY"); display && *display) platforms.push_back("xcb");
    for (const std::string& platform : platforms)
        for (int scale : {1, 2})
            benchmark::RegisterBenchmark(("BM_RoundAtFullSpeed/" + platform + "/" + std::to_string(scale) + "x").c_str(),
                                         [platform, scale](benchmark::State& s) { roundAtFullSpeed(s, platform, scale); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
}

}  // namespace skidpelt::bench
