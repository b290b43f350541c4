// The game as a player starts it, under X: from exec to the splash's first
// pixels on screen, then what the process takes at the start screen with
// nothing to do, and with the car dialog open. Registered only when DISPLAY is set.
#include "StartBench.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace skidpelt::bench {
namespace {

constexpr double kGiveUpMs = 5000;
constexpr int kStarts = 5;
// The splash stays two seconds; the start screen is measured after it has settled.
constexpr double kIdleFromMs = 3500;
constexpr double kIdleForMs = 5000;

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The time every thread of a process has run, in ms, to the nanosecond.
double cpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream sched(tasks + "/" + e->d_name + "/schedstat");
        double run = 0;
        if (sched >> run) ns += run;
    }
    closedir(dir);
    return ns / 1e6;
}

extern "C" int XTestFakeKeyEvent(Display*, unsigned int keycode, Bool isPress, unsigned long delay);

// The top-level windows mapped on the display.
std::vector<Window> viewable(Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) out.push_back(children[i]);
    }
    if (children) XFree(children);
    return out;
}

// A window of the display mapped and showing more than one colour.
bool somethingShown(Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return false;
    bool shown = false;
    for (unsigned i = 0; i < n && !shown; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.width < 32 || a.height < 32)
            continue;
        XImage* image = XGetImage(d, children[i], 0, a.height / 2, unsigned(a.width), 1, AllPlanes, ZPixmap);
        if (!image) continue;
        const unsigned long first = XGetPixel(image, 0, 0);
        for (int x = 1; x < a.width && !shown; ++x) shown = XGetPixel(image, x, 0) != first;
        XDestroyImage(image);
    }
    if (children) XFree(children);
    return shown;
}

std::string gamePath() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, std::size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "skidpelt";
}

void startToSplash(benchmark::State& state) {
    std::vector<double> splash;
    double idlePct = 0, dialogPct = -1;
    for (auto _ : state) {
        Display* d = XOpenDisplay(nullptr);
        if (!d) {
            state.SkipWithError("no display");
            return;
        }
        if (somethingShown(d)) {
            XCloseDisplay(d);
            state.SkipWithError("the display already shows a window");
            return;
        }
        const std::string game = gamePath();
        // Started a few times: the first start after a build reads the program
        // from disk; the player's is usually one of the later ones.
        pid_t pid = 0;
        double t0 = 0;
        for (int start = 0; start < kStarts; ++start) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                while (somethingShown(d)) {
                }
            }
            t0 = nowMs();
            pid = fork();
            if (pid == 0) {
                setenv("QT_QPA_PLATFORM", "xcb", 1);
                if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
                freopen("/dev/null", "w", stderr);
                execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            while (!somethingShown(d) && nowMs() - t0 < kGiveUpMs) {
            }
            splash.push_back(nowMs() - t0);
        }
        const double splashMs = nowMs() - t0;
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>((kIdleFromMs - splashMs) * 1000)));
        auto idle = [&] {
            const double w0 = nowMs(), c0 = cpuMs(pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(kIdleForMs)));
            return 100.0 * (cpuMs(pid) - c0) / (nowMs() - w0);
        };
        idlePct = idle();
        // Ctrl+N at the start screen: the car dialog, left open.
        const auto windows = viewable(d);
        if (windows.size() == 1) {
            XSetInputFocus(d, windows[0], RevertToPointerRoot, CurrentTime);
            const KeyCode control = XKeysymToKeycode(d, XK_Control_L), n = XKeysymToKeycode(d, XK_n);
            XTestFakeKeyEvent(d, control, True, 0);
            XTestFakeKeyEvent(d, n, True, 0);
            XTestFakeKeyEvent(d, n, False, 0);
            XTestFakeKeyEvent(d, control, False, 0);
            XSync(d, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            if (viewable(d).size() == 2) dialogPct = idle();
        }
        XCloseDisplay(d);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (*std::max_element(splash.begin(), splash.end()) >= kGiveUpMs) {
            state.SkipWithError("no splash");
            return;
        }
    }
    std::sort(splash.begin(), splash.end());
    state.counters["exec_to_splash_median_ms"] = splash[splash.size() / 2];
    state.counters["exec_to_splash_max_ms"] = splash.back();
    state.counters["start_screen_cpu_pct"] = idlePct;
    if (dialogPct >= 0) state.counters["car_dialog_open_cpu_pct"] = dialogPct;
}

}  // namespace

void registerStartBenchmarks() {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) return;
    benchmark::RegisterBenchmark("BM_ExecToSplash/xcb", startToSplash)->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace skidpelt::bench
