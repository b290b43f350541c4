// The game as a player starts it, under X: from exec to the splash's first
// pixels on screen, beside Debian's ri-li started the same way in the same run,
// then what the process takes at the start screen with nothing to do, and with
// the car dialog open. Registered only when DISPLAY is set.
#include "StartBench.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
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
// How long a program told to end may take before it is killed.
constexpr double kEndWithinMs = 3000;
constexpr const char* kYardstick = "/usr/games/ri-li";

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
// libXdamage's own declarations; Debian ships the library without its header here.
using Damage = XID;
struct XDamageNotifyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    Damage damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
};
extern "C" Bool XDamageQueryExtension(Display*, int* eventBase, int* errorBase);
extern "C" Damage XDamageCreate(Display*, Drawable, int level);
extern "C" void XDamageSubtract(Display*, Damage, XID repair, XID parts);
constexpr int kDamageReportNonEmpty = 3;

// A window the program closes between two requests about it makes the server
// answer BadWindow (or BadMatch, BadDrawable for an image of it); Xlib's
// default handler would end the benchmark. The requests' own results already
// say they failed.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// A program started with nothing of the benchmark's: its output to /dev/null,
// no descriptor inherited (not the X connection, not a pipe the benchmark's
// output goes into), and ended when this goes out of scope, however the
// benchmark leaves.
class Started {
public:
    Started() = default;
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() { end(); }

    bool start(const std::string& path) {
        end();
        pid_ = fork();
        if (pid_ == 0) {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
            const int null = open("/dev/null", O_RDWR);
            if (null < 0) _exit(127);
            for (int fd = 0; fd <= 2; ++fd)
                if (dup2(null, fd) < 0) _exit(127);
            closefrom(3);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid_ > 0;
    }
    pid_t pid() const { return pid_; }

    // SIGTERM, as a desktop session ends a program, then SIGKILL if it lingers.
    void end() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        const double t0 = nowMs();
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (nowMs() - t0 > kEndWithinMs) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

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

// Until the display shows nothing, or the limit.
bool waitBlank(Display* d, double limitMs) {
    const double t0 = nowMs();
    while (somethingShown(d))
        if (nowMs() - t0 > limitMs) return false;
    return true;
}

std::string gamePath() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, std::size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "skidpelt";
}

// From exec to the first window showing something, in ms; kGiveUpMs if none.
// The screen is looked at when the server says a window was mapped or drawn
// in (the DAMAGE extension), not in a loop: the server answers the program
// being started too, and would make it wait behind a stream of questions.
double execToShown(Display* d, Started& program, const std::string& path) {
    int damageEvent = 0, damageError = 0;
    const bool damage = XDamageQueryExtension(d, &damageEvent, &damageError);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    const double t0 = nowMs();
    if (!program.start(path)) return kGiveUpMs;
    double shownAt = -1;
    while (shownAt < 0 && nowMs() - t0 < kGiveUpMs) {
        pollfd x{ConnectionNumber(d), POLLIN, 0};
        // Without the extension, or should an event be missed: every few ms.
        bool look = ::poll(&x, 1, damage ? 5 : 1) == 0;
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && damage) {
                XDamageCreate(d, e.xmap.window, kDamageReportNonEmpty);
                look = true;
            } else if (damage && e.type == damageEvent) {
                // Reported again only once what was reported is taken away.
                XDamageSubtract(d, reinterpret_cast<const XDamageNotifyEvent&>(e).damage, None, None);
                look = true;
            }
        }
        if (look && somethingShown(d)) shownAt = nowMs();
    }
    XSelectInput(d, DefaultRootWindow(d), NoEventMask);
    return shownAt < 0 ? kGiveUpMs : std::min(kGiveUpMs, shownAt - t0);
}

struct OpenDisplay {
    Display* d = XOpenDisplay(nullptr);
    ~OpenDisplay() {
        if (d) XCloseDisplay(d);
    }
};

void startToSplash(benchmark::State& state) {
    std::vector<double> splash, yardstick;
    double idlePct = 0, dialogPct = -1;
    XSetErrorHandler(ignoreXError);
    const bool compare = access(kYardstick, X_OK) == 0;
    for (auto _ : state) {
        OpenDisplay display;
        Display* d = display.d;
        if (!d) {
            state.SkipWithError("no display");
            return;
        }
        if (somethingShown(d)) {
            state.SkipWithError("the display already shows a window");
            return;
        }
        const std::string game = gamePath();
        Started program;
        // Started a few times, each after the other program: the first start
        // after a build reads the program from disk; the player's is usually one
        // of the later ones.
        for (int start = 0; start < kStarts; ++start) {
            if (compare) {
                yardstick.push_back(execToShown(d, program, kYardstick));
                program.end();
                if (!waitBlank(d, kGiveUpMs)) {
                    state.SkipWithError("ri-li's window stays after it ended");
                    return;
                }
            }
            splash.push_back(execToShown(d, program, game));
            if (start + 1 < kStarts) {
                program.end();
                if (!waitBlank(d, kGiveUpMs)) {
                    state.SkipWithError("the game's window stays after it ended");
                    return;
                }
            }
        }
        if (*std::max_element(splash.begin(), splash.end()) >= kGiveUpMs) {
            state.SkipWithError("no splash");
            return;
        }
        const pid_t pid = program.pid();
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>((kIdleFromMs - splash.back()) * 1000)));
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
        program.end();
        waitBlank(d, kGiveUpMs);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["exec_to_splash_median_ms"] = median(splash);
    state.counters["exec_to_splash_max_ms"] = *std::max_element(splash.begin(), splash.end());
    if (!yardstick.empty() && *std::max_element(yardstick.begin(), yardstick.end()) < kGiveUpMs) {
        state.counters["ri_li_exec_to_window_median_ms"] = median(yardstick);
        state.counters["ri_li_exec_to_window_max_ms"] = *std::max_element(yardstick.begin(), yardstick.end());
    }
    state.counters["start_screen_cpu_pct"] = idlePct;
    if (dialogPct >= 0) state.counters["car_dialog_open_cpu_pct"] = dialogPct;
}

}  // namespace

void registerStartBenchmarks() {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) return;
    benchmark::RegisterBenchmark("BM_ExecToSplash/xcb", startToSplash)->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace skidpelt::bench
