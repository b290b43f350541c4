// The screen read straight from the X server must say what Qt says of it, on
// virtual displays set up as desktops are: a work area, a density in the X
// resources, a settings daemon, scaling asked in the environment. Where the
// server cannot be sure of Qt's answer it must not answer at all. Skipped
// where Xvfb is not installed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// A display of its own, on the first number the server finds free.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& size) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = size + "x24";
            execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        ssize_t got = 0, n;
        while (got < ssize_t(sizeof number) - 1 && (n = read(fds[0], number + got, 1)) == 1 && number[got] != '\n')
            ++got;
        close(fds[0]);
        if (got > 0) name_ = ":" + std::string(number, std::size_t(got));
    }
    ~VirtualDisplay() {
        if (c_) xcb_disconnect(c_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

    // The connection the desktop's own programs would set the root window up with.
    xcb_connection_t* connection() {
        if (!c_) c_ = xcb_connect(name_.c_str(), nullptr);
        return c_;
    }
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    void setResources(const std::string& text) {
        xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                            uint32_t(text.size()), text.data());
        xcb_aux_sync();
    }
    void setWorkArea(std::array<std::uint32_t, 4> area) {
        xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, root(), atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32,
                            4, area.data());
        xcb_aux_sync();
    }
    // A settings daemon holds its selection for as long as this connection lives.
    void ownSettings() {
        const xcb_window_t w = xcb_generate_id(connection());
        xcb_create_window(connection(), 0, w, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          0, nullptr);
        xcb_set_selection_owner(connection(), w, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
        xcb_aux_sync();
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr)); }

    pid_t pid_ = -1;
    std::string name_;
    xcb_connection_t* c_ = nullptr;
};

// The probe's line for one way of asking, on `display`, with `env` added.
std::string probe(const std::string& how, const std::string& display, int requested,
                  const std::map<std::string, std::string>& env, const std::vector<std::string>& qtArgs = {}) {
    std::string command = "env -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE DISPLAY=" + display;
    for (const auto& [k, v] : env) command += " " + k + "='" + v + "'";
    command += std::string(" ") + SKIDPELT_SCREEN_PROBE + " " + how + " " + std::to_string(requested);
    for (const auto& a : qtArgs) command += " " + a;
    command += " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(ScreenBeforeQt, TheServerSaysWhatQtSaysOrNothing) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no " << kXvfb;
    struct Case {
        const char* what;
        const char* size;
        std::string resources;
        std::optional<std::array<std::uint32_t, 4>> workArea;
        std::map<std::string, std::string> env;
        int requested;
        bool settingsDaemon;
        bool answered;  // by the server
    };
    const Case cases[] = {
        {"a plain screen", "2560x1600", "", {}, {}, 0, false, true},
        {"a panel at the bottom", "1920x1080", "", std::array<std::uint32_t, 4>{0, 0, 1920, 1040}, {}, 0, false, true},
        {"a work area past the screen", "1280x1024", "", std::array<std::uint32_t, 4>{40, 0, 4000, 1000}, {}, 3, false,
         true},
        {"96 dots an inch", "1920x1080", "Xft.antialias:\t1\nXft.dpi:\t96\n", {}, {}, 0, false, true},
        {"the desktop at 1.5x", "2560x1600", "Xft.dpi:\t144\n", {}, {}, 0, false, true},
        {"a density with a fraction", "2560x1600", "Xft.dpi:\t120.4\n", {}, {}, 0, false, true},
        {"a density without its tab", "2560x1600", "Xft.dpi: 192\n", {}, {}, 0, false, true},
        {"the desktop at 2x, a scale asked", "3840x2160", "Xft.dpi:\t192\n", {}, {}, 2, false, false},
        {"a settings daemon", "1920x1080", "", {}, {}, 0, true, false},
        {"QT_SCALE_FACTOR", "1920x1080", "", {}, {{"QT_SCALE_FACTOR", "2"}}, 0, false, false},
        {"QT_SCREEN_SCALE_FACTORS", "1920x1080", "", {}, {{"QT_SCREEN_SCALE_FACTORS", "1.5"}}, 0, false, false},
        {"QT_FONT_DPI", "1920x1080", "", {}, {{"QT_FONT_DPI", "192"}}, 0, false, false},
        {"another platform", "1920x1080", "", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualDisplay display(c.size);
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        if (!c.resources.empty()) display.setResources(c.resources);
        if (c.workArea) display.setWorkArea(*c.workArea);
        if (c.settingsDaemon) display.ownSettings();
        const std::string server = probe("x", display.name(), c.requested, c.env);
        const std::string qt = probe("qt", display.name(), c.requested, c.env);
        EXPECT_NE(qt, "") << "Qt's probe printed nothing";
        if (!c.answered) {
            EXPECT_EQ(server, "none") << "Qt says " << qt;
        } else if (qt.find(" 1.000000 ") != std::string::npos) {
            EXPECT_EQ(server, qt);
        } else {
            // Scaled by the desktop: the ratio and the choice, the size being Qt's rounding.
            EXPECT_EQ(server.substr(server.find(' ')), qt.substr(qt.find(' ')));
        }
    }
}

TEST(ScreenBeforeQt, QtsOwnPlatformOptionIsLeftToQt) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no " << kXvfb;
    VirtualDisplay display("1920x1080");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    EXPECT_EQ(probe("x", display.name(), 0, {}, {"-platform", "offscreen"}), "none");
    EXPECT_EQ(probe("x", display.name(), 0, {}, {"--display=" + display.name()}), "none");
    EXPECT_NE(probe("x", display.name(), 0, {}, {"-reverse"}), "none");
}

}  // namespace
