#include "ui/WindowFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

#if SKIDPELT_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace skidpelt::ui {

#if SKIDPELT_HAVE_XCB
namespace {

// The window a window manager names on the root window, which names itself in
// turn; a name left behind by one that has gone points nowhere.
xcb_window_t supportingWindow(xcb_connection_t* c, xcb_atom_t check, xcb_window_t on) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, on, check, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

}  // namespace
#endif

bool windowManagerRunning() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
#if SKIDPELT_HAVE_XCB
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    static constexpr char kName[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t check = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t wm = supportingWindow(c, check, it.data->root);
        if (wm != XCB_WINDOW_NONE && supportingWindow(c, check, wm) == wm) return true;
    }
    return false;
#else
    return true;
#endif
}

void waitForWindowFrame(QWidget& window, int limitMs) {
    if (!windowManagerRunning()) return;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < limitMs && window.frameGeometry() == window.geometry())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}

}  // namespace skidpelt::ui
