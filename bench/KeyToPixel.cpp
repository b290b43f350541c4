#include "KeyToPixel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <time.h>

#include <cstdint>
#include <thread>

// libXtst's own declaration; Debian ships the library without its header here.
extern "C" int XTestFakeKeyEvent(Display*, unsigned int keycode, Bool isPress, unsigned long delay);

namespace skidpelt::bench {
namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The window may close under the benchmark: an image of it then fails, which
// grab() says by its empty row, where Xlib's default handler would end the program.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> grab(Display* d, const WatchedRow& row) {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(d, row.window, row.left, row.y, unsigned(row.right - row.left), 1, AllPlanes, ZPixmap);
    if (!image) return out;
    out.reserve(std::size_t(row.right - row.left));
    for (int x = 0; x < row.right - row.left; ++x) {
        const int at = row.left + x;
        out.push_back(at >= row.skipLeft && at < row.skipRight ? 0 : XGetPixel(image, x, 0));
    }
    XDestroyImage(image);
    return out;
}

}  // namespace

KeyToPixel measureKeyToPixel(const WatchedRow& row, int presses) {
    KeyToPixel result;
    XSetErrorHandler(ignoreXError);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        result.error = "no_display";
        return result;
    }
    const KeyCode keys[] = {XKeysymToKeycode(d, XK_Left), XKeysymToKeycode(d, XK_Right)};
    XSetInputFocus(d, row.window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    std::uint32_t lcg = 12345;
    for (int i = 0; i < presses; ++i) {
        lcg = lcg * 1664525u + 1013904223u;
        std::this_thread::sleep_for(std::chrono::microseconds(150000 + (lcg >> 8) % 17000));
        const auto before = grab(d, row);
        const double t0 = nowMs();
        XTestFakeKeyEvent(d, keys[i % 2], True, 0);
        XFlush(d);
        bool seen = false;
        while (nowMs() - t0 < 250) {
            if (grab(d, row) != before) {
                seen = true;
                break;
            }
        }
        const double t1 = nowMs();
        XTestFakeKeyEvent(d, keys[i % 2], False, 0);
        XFlush(d);
        if (seen) result.ms.push_back(t1 - t0);
        else ++result.unseen;
    }
    XCloseDisplay(d);
    return result;
}

}  // namespace skidpelt::bench
