// The real game as a separate process: its command line without a display, the
// signals that must end it as Exit does, and its replays written and read.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/VirtualKey.h"
#include "replay/Replay.h"
#include "support/RecordedBot.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as an empty string, so callers may ask before the file
// exists.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own for each run: the game's output, a data folder and a home.
struct Scratch {
    Scratch() {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("skidpelt-process-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // The process id and the counter keep folders apart within a run and between runs side by
        // side; a leftover from an earlier process with the same id is cleared first.
        fs::remove_all(path);
        fs::create_directories(path / "home");
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

class Game {
public:
    // `env` is added to a small environment of our own; a value of null unsets.
    Game(const Scratch& scratch, const std::vector<std::string>& args,
         const std::map<std::string, std::optional<std::string>>& env, const std::string& program = SKIDPELT_GAME)
        : out_(scratch.path / "stdout"), err_(scratch.path / "stderr") {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string kv(*e);
            const auto eq = kv.find('=');
            if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        vars["HOME"] = (scratch.path / "home").string();
        vars.erase("XDG_DATA_HOME");
        vars["SDL_AUDIODRIVER"] = "dummy";
        for (const auto& [k, v] : env) {
            if (v) vars[k] = *v;
            else vars.erase(k);
        }
        std::vector<std::string> envStrings, argStrings{program};
        for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> envp, argv;
        for (auto& s : envStrings) envp.push_back(s.data());
        for (auto& s : argStrings) argv.push_back(s.data());
        envp.push_back(nullptr);
        argv.push_back(nullptr);

        const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(err);
    }
    ~Game() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // The exit status, or nothing when it still runs after `limit`.
    std::optional<int> waitExit(std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        // WNOHANG makes this a poll, so the limit holds even when the game hangs. The status is
        // kept because a process can be reaped only once; a later call returns it at once.
        while (!status_ && Clock::now() < until) {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
            else std::this_thread::sleep_for(5ms);
        }
        if (!status_) return std::nullopt;
        // Death by a signal is given as a shell gives it: SIGTERM, number 15, becomes 143. It
        // cannot be mistaken for the statuses 0, 1 and 2 the tests expect.
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
    }

    // True once the game catches all three signals, so that a signal sent now
    // is the game's and not the default's.
    bool waitSignalsCaught(std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        // SigCgt in /proc is a hexadecimal mask in which signal n has bit n - 1. SIGHUP 1, SIGINT
        // 2 and SIGTERM 15 together make 0x4003, and all three bits must be set, whatever other
        // signals are caught.
        const unsigned long long want = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1));
        while (Clock::now() < until) {
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & want) == want)
                    return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Looks for the text first and pokes only when it is missing, then waits 100 ms, so the poke
    // is repeated until it takes effect. A text already written gives true without a poke.
    bool waitStderr(const std::string& text, std::chrono::milliseconds limit, const std::function<void()>& poke = {}) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            if (stderrText().find(text) != std::string::npos) return true;
            if (poke) poke();
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    void signal(int sig) const { ::kill(pid_, sig); }
    std::string stdoutText() const { return readAll(out_); }
    std::string stderrText() const { return readAll(err_); }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    // The raw status from waitpid, empty until the game has been reaped.
    std::optional<int> status_;
};

constexpr auto kLimit = 10s;  // generous: only a hang should fail

TEST(GameProcess, HelpAndVersionNeedNoDisplayAndNoDisplayIsOneLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // the start of standard output
        const char* err;  // the start of standard error
        const char* platform = "xcb";
    };
    const Case cases[] = {
        {{"--version"}, 0, "skidpelt 0.7.1\n", ""},
        {{"--help"}, 0, "Usage: skidpelt [options]\n", ""},
        {{"--scale", "9"}, 2, "", "skidpelt: --scale takes a whole number from 1 to 4, not '9'.\nUsage:"},
        {{"--no-such-option"}, 2, "", "skidpelt: Unknown option 'no-such-option'.\nUsage:"},
        {{}, 1, "", "skidpelt: cannot open a display: "},
        // Wayland's plugin says more than Qt does, in a category of its own:
        // while the screen is asked, and (at 1x, not asked) while the game starts.
        {{}, 1, "", "skidpelt: cannot open a display: ", "wayland"},
        {{"--scale", "1"}, 1, "", "skidpelt: cannot open a display: ", "wayland"},
    };
    for (const auto& c : cases) {
        Scratch s;
        // A display that is not there: the game must not need one for these.
        Game g(s, c.args,
               {{"QT_QPA_PLATFORM", c.platform},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", "skidpelt-no-such-display"},
                {"XDG_RUNTIME_DIR", s.path.string()}});
        EXPECT_EQ(g.waitExit(kLimit), c.status) << c.args.size();
        EXPECT_EQ(g.stdoutText().rfind(c.out, 0), 0u) << g.stdoutText();
        const std::string err = g.stderrText();
        EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        if (c.status == 1) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

TEST(GameProcess, WithoutItsDisplayPluginTheGameSaysWhatToInstall) {
    // A copy of the game whose qt.conf points Qt at a folder without plugins: a
    // system without the package, as Qt sees it.
    Scratch s;
    fs::create_directories(s.path / "bin" / "no-plugins");
    const fs::path game = s.path / "bin" / "skidpelt";
    fs::copy_file(SKIDPELT_GAME, game);
    std::ofstream(s.path / "bin" / "qt.conf") << "[Paths]\nPlugins = no-plugins\n";
    struct Case {
        std::map<std::string, std::optional<std::string>> env;
        const char* err;
    };
    const Case cases[] = {
        {{{"QT_QPA_PLATFORM", "wayland"}},
         "skidpelt: cannot open a display: Qt's display plugin \"wayland\" is not installed (install the package "
         "qt6-wayland)\n"},
        // A Wayland session picks Wayland's plugin by itself.
        {{{"QT_QPA_PLATFORM", std::nullopt}, {"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"},
          {"WAYLAND_DISPLAY", "wayland-0"}},
         "skidpelt: cannot open a display: Qt's display plugin \"wayland\" is not installed (install the package "
         "qt6-wayland)\n"},
        {{{"QT_QPA_PLATFORM", "xcb"}},
         "skidpelt: cannot open a display: Qt's display plugin \"xcb\" is not installed (install the package "
         "libqt6gui6)\n"},
        {{{"QT_QPA_PLATFORM", "no-such-platform"}},
         "skidpelt: cannot open a display: Could not find the Qt platform plugin \"no-such-platform\" in \"\"\n"},
    };
    for (const Case& c : cases) {
        Game g(s, {}, c.env, game.string());
        EXPECT_EQ(g.waitExit(kLimit), 1);
        EXPECT_EQ(g.stderrText(), c.err);
    }
}

TEST(GameProcess, WithoutItsSoundModuleTheGamePlaysSilentlyAndSaysSoOnce) {
    // A copy of the game with no module beside it or where an install puts it,
    // then with a file of that name that is no module.
    struct Case { const char* what; bool junk; };
    for (const Case c : {Case{"missing", false}, Case{"unloadable", true}}) {
        Scratch s;
        fs::create_directories(s.path / "bin");
        const fs::path game = s.path / "bin" / "skidpelt";
        fs::copy_file(SKIDPELT_GAME, game);
        fs::permissions(game, fs::perms::owner_all);
        if (c.junk) std::ofstream(s.path / "bin" / "skidpelt-media.so") << "not a module\n";
        Game g(s, {"--data-dir", SKIDPELT_TEST_DATA_DIR}, {{"QT_QPA_PLATFORM", "offscreen"}}, game.string());
        const std::string said = "skidpelt: no sound or gamepads, playing silently (";
        ASSERT_TRUE(g.waitStderr(said, kLimit)) << c.what << "\n" << g.stderrText();
        ASSERT_TRUE(g.waitSignalsCaught(kLimit)) << c.what;
        g.signal(SIGTERM);
        EXPECT_EQ(g.waitExit(kLimit), 0) << c.what << "\n" << g.stderrText();
        const std::string err = g.stderrText();
        const auto at = err.find(said);
        EXPECT_EQ(err.find(said, at + 1), std::string::npos) << err;
        // The pads go unsaid: the one line covers them.
        EXPECT_EQ(err.find("skidpelt: no gamepads"), std::string::npos) << err;
    }
}

TEST(GameProcess, EachSignalEndsTheGameAsExitDoes) {
    // Without data the game still comes up, says so once, and ends the same way.
    struct Case { int sig; bool withData; };
    for (const Case c : {Case{SIGINT, true}, Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGTERM, false}}) {
        Scratch s;
        // The folder "empty" is never created by the test; the game gets a path at which there is
        // nothing.
        const std::string data = c.withData ? std::string(SKIDPELT_TEST_DATA_DIR) : (s.path / "empty").string();
        Game g(s, {"--data-dir", data}, {{"QT_QPA_PLATFORM", "offscreen"}});
        // Without this wait the signal could arrive before the handlers are in place. Its default
        // action would then end the process, and waitExit would give 143 for SIGTERM instead of 0.
        ASSERT_TRUE(g.waitSignalsCaught(kLimit)) << strsignal(c.sig);
        g.signal(c.sig);
        EXPECT_EQ(g.waitExit(kLimit), 0) << strsignal(c.sig) << "\n" << g.stderrText();
        const std::string noData = "skidpelt: no data in " + data + " (each needs cars/ and graphics/)\n";
        // Two truth values are compared: the message must be there when the data is missing and
        // must be absent when it is present.
        EXPECT_EQ(g.stderrText().find(noData) != std::string::npos, !c.withData) << g.stderrText();
    }
}

// The offscreen platform takes no input from outside, so for a dialog the game
// runs on Qt's VNC platform (no display either) and gets its keys through it.
class Vnc {
public:
    // Binding to port 0 lets the system choose a free port, and getsockname tells which. The
    // socket is closed again so that the game can listen there.
    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        return ntohs(a.sin_port);
    }

    bool connect(int port, std::chrono::milliseconds limit) {
        // The game needs time before it listens, so refused attempts are repeated, each with a new
        // socket. Once a connection stands, the handshake decides the result and is not tried
        // again.
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<std::uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return handshake();
            ::close(fd_);
            // Marks the descriptor as closed, so the destructor does not close it a second time.
            fd_ = -1;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    ~Vnc() {
        if (fd_ >= 0) ::close(fd_);
    }

    void key(std::uint32_t keysym, bool down) {
        // An RFB key event: message type 4, the down flag, two bytes of padding and the keysym
        // with its highest byte first. Control_L pressed, 0xffe3, goes out as 4, 1, 0, 0, 0, 0,
        // 0xff, 0xe3.
        const unsigned char m[8] = {4, static_cast<unsigned char>(down), 0, 0,
                                    static_cast<unsigned char>(keysym >> 24), static_cast<unsigned char>(keysym >> 16),
                                    static_cast<unsigned char>(keysym >> 8), static_cast<unsigned char>(keysym)};
        // The game may have ended already, and then the key is simply lost. MSG_NOSIGNAL keeps
        // SIGPIPE from ending the test program in that case.
        [[maybe_unused]] const auto n = ::send(fd_, m, sizeof m, MSG_NOSIGNAL);
    }
    // Control goes down first and comes up last, so the n arrives while it is held.
    void ctrlN() {
        key(0xffe3, true);  // Control_L
        key('n', true);
        key('n', false);
        key(0xffe3, false);
    }

private:
    bool readExactly(void* buf, std::size_t n) {
        auto* p = static_cast<unsigned char*>(buf);
        // TCP may deliver a message in pieces, so reading goes on until n bytes are in. A closed
        // connection (0) or an error (negative) gives false.
        while (n > 0) {
            const ssize_t got = ::recv(fd_, p, n, 0);
            if (got <= 0) return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }
    // RFB 3.3 or 3.8 without a password, then the client and server init.
    bool handshake() {
        char version[12];
        // The version is always 12 bytes, such as "RFB 003.008" and a newline. Sending the
        // server's own version back accepts it.
        if (!readExactly(version, 12) || ::send(fd_, version, 12, MSG_NOSIGNAL) != 12) return false;
        unsigned char b4[4];
        if (std::strncmp(version, "RFB 003.003", 11) == 0) {
            // In 3.3 the server alone picks the security type and sends it as four bytes, highest
            // first. Type 1 means none, so the last byte is the one to test.
            if (!readExactly(b4, 4) || b4[3] != 1) return false;
        } else {
            unsigned char n = 0;
            unsigned char types[256];
            // Later versions send a count and then that many types. A count of 0 is a refusal, and
            // the array has room for the largest count a byte can hold, 255.
            if (!readExactly(&n, 1) || n == 0 || !readExactly(types, n)) return false;
            const unsigned char none = 1;
            // The client names its choice, type 1 for no password, and the server answers with a
            // four-byte result that has to be taken off the stream before the init messages.
            if (::send(fd_, &none, 1, MSG_NOSIGNAL) != 1 || !readExactly(b4, 4)) return false;
        }
        const unsigned char shared = 1;
        unsigned char init[24];
        if (::send(fd_, &shared, 1, MSG_NOSIGNAL) != 1 || !readExactly(init, 24)) return false;
        // The server's init is 24 bytes: width, height, pixel format, and in bytes 20 to 23 the
        // length of the desktop name, highest byte first. 0, 0, 0, 5 means five more bytes to
        // read. After them the class only sends.
        std::vector<unsigned char> name((std::size_t{init[20]} << 24) | (init[21] << 16) | (init[22] << 8) | init[23]);
        return name.empty() || readExactly(name.data(), name.size());
    }
    int fd_ = -1;
};

TEST(GameProcess, ASignalEndsTheGameWhileSelectCarIsOpen) {
    for (const int sig : {SIGTERM, SIGINT}) {
        Scratch s;
        // No cars: opening Select Car says so on standard error, which shows the dialog is up.
        fs::create_directories(s.path / "data" / "cars");
        // With both folders present, the data folder has what the game's "no data" message asks
        // for; what it lacks is a car.
        fs::create_directories(s.path / "data" / "graphics");
        const int port = Vnc::freePort();
        Game g(s, {"--data-dir", (s.path / "data").string()},
               {{"QT_QPA_PLATFORM", "vnc:size=1024x768:port=" + std::to_string(port)}});
        Vnc vnc;
        ASSERT_TRUE(vnc.connect(port, kLimit)) << g.stderrText();
        // Checked before the dialog is opened, so what remains to be shown is that the signal also
        // gets through while the dialog is up.
        ASSERT_TRUE(g.waitSignalsCaught(kLimit));
        // Ctrl+N does nothing until the splash has handed over to the main window.
        ASSERT_TRUE(g.waitStderr("skidpelt: no cars found in ", kLimit, [&] { vnc.ctrlN(); })) << g.stderrText();
        std::this_thread::sleep_for(300ms);  // into the dialog's own event loop
        g.signal(sig);
        EXPECT_EQ(g.waitExit(kLimit), 0) << strsignal(sig) << "\n" << g.stderrText();
    }
}


void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a game is started on it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// The header comes from the real Writer and is well formed; the bytes after it are appended raw,
// so they can be records the Writer would not produce. A format of 2 changes only the header.
std::vector<std::uint8_t> recordsAfterHeader(std::initializer_list<int> records, std::uint16_t format = 1) {
    skidpelt::replay::Header h;
    h.format = format;
    std::vector<std::uint8_t> b = skidpelt::replay::Writer(h).bytes();
    for (int r : records) b.push_back(static_cast<std::uint8_t>(r));
    return b;
}

TEST(GameProcess, AReplayThatCannotBeReadIsOneLineAndStatusTwo) {
    using skidpelt::test::recordBotSession;
    const std::vector<std::uint8_t> good = recordBotSession({"bot", 3, {"Hatch", "car.gif", "", 12, 20, 2, 300}, 20e3}).bytes;
    // The good one with a key pressed before the first firing of the splash's timer.
    std::vector<std::uint8_t> early;
    {
        using namespace skidpelt::replay;
        Reader r(good);
        Writer w(r.header());
        bool inserted = false;
        for (Event* e; (e = r.peek()); r.pop()) {
            if (!inserted && std::holds_alternative<TimerFired>(e->record)) {
                w.add(e->at, KeyDown{skidpelt::VirtualKey::Up, 0});
                inserted = true;
            }
            w.add(e->at, e->record);
        }
        early = w.bytes();
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;  // none: no such file
        const char* reason;
        bool window = false;  // without --verify
    };
    const Case cases[] = {
        {"no such file", {}, "no such file"},
        {"another kind of file", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a Skidpelt replay (wrong magic)"},
        {"a newer format", recordsAfterHeader({}, 4), "replay format 4 is newer than this Skidpelt reads (3)"},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "truncated"},
        {"corrupt", recordsAfterHeader({0x50}), "unknown record kind 80"},
        {"a huge length", recordsAfterHeader({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
         "(at most 65536)"},
        {"a key before there is a window", early, "a key press while the main window was not shown"},
        {"another kind of file, to watch", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
         "not a Skidpelt replay (wrong magic)", true},
        {"a key before there is a window, to watch", early, "a key press while the main window was not shown", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        const std::string file = (s.path / "game.skr").string();
        if (!c.bytes.empty()) writeBytes(file, c.bytes);
        std::vector<std::string> args{"--replay", file};
        if (!c.window) args.push_back("--verify");
        // Neither needs a display: watching refuses the file, even one that reads
        // well and goes otherwise, before it opens one.
        Game g(s, args, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", std::nullopt}});
        EXPECT_EQ(g.waitExit(kLimit), 2);
        EXPECT_EQ(g.stdoutText(), "");
        const std::string err = g.stderrText();
        const std::string start = "skidpelt: " + file + ": ";
        EXPECT_EQ(err.rfind(start, 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(GameProcess, ASignalEndsTheWatchingOfAReplay) {
    const std::vector<std::uint8_t> bytes =
        skidpelt::test::recordBotSession({"bot", 3, {"Hatch", "car.gif", "", 12, 20, 2, 300}, 20e3}).bytes;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Scratch s;
        const std::string file = (s.path / "game.skr").string();
        writeBytes(file, bytes);
        Game g(s, {"--data-dir", SKIDPELT_TEST_DATA_DIR, "--replay", file}, {{"QT_QPA_PLATFORM", "offscreen"}});
        ASSERT_TRUE(g.waitSignalsCaught(kLimit));
        g.signal(sig);
        EXPECT_EQ(g.waitExit(kLimit), 0) << g.stderrText();
    }
}

// "skidpelt: replay written to FILE: rounds played 1, ..." gives where the
// recorded run ended; --verify must end there too.
std::string writtenState(const std::string& err, const std::string& file) {
    const std::string line = "skidpelt: replay written to " + file + ": ";
    const auto at = err.find(line);
    // An empty result means that no replay was reported as written; callers test for it before
    // they compare.
    if (at == std::string::npos) return {};
    const auto from = at + line.size();
    // The text up to the end of the line, without the newline. If the line has none, the count is
    // larger than the rest and substr takes all that is left.
    return err.substr(from, err.find('\n', from) - from);
}

// Plays the file in a second process without a display and returns what it prints. The recording
// game must have ended before this is called, as its file may not be complete until then. EXPECT
// is used because ASSERT cannot stand in a function that returns a value.
std::string verified(const Scratch& s, const std::string& file) {
    Game v(s, {"--replay", file, "--verify"}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", std::nullopt}});
    EXPECT_EQ(v.waitExit(kLimit), 0) << v.stderrText();
    std::string out = v.stdoutText();
    // writtenState gives its text without a newline, so this one must lose its own to compare
    // equal.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(GameProcess, ARoundPlayedWithRecordVerifiesToWhereItEnded) {
    Scratch s;
    const std::string file = (s.path / "round.skr").string();
    const int port = Vnc::freePort();
    Game g(s, {"--data-dir", SKIDPELT_TEST_DATA_DIR, "--record", file},
           {{"QT_QPA_PLATFORM", "vnc:size=1024x768:port=" + std::to_string(port)}});
    Vnc vnc;
    ASSERT_TRUE(vnc.connect(port, kLimit)) << g.stderrText();
    ASSERT_TRUE(g.waitSignalsCaught(kLimit));
    // Keys as a keyboard gives them: past the splash, New Game, the first car and
    // OK, then through the countdown the car driven up the road a while.
    std::this_thread::sleep_for(4s);
    vnc.ctrlN();
    std::this_thread::sleep_for(1s);
    for (std::uint32_t key : {0xff54u /* Down */, 0xff09u /* Tab */, 0xff09u, 0x20u /* space */}) {
        vnc.key(key, true);
        vnc.key(key, false);
        std::this_thread::sleep_for(100ms);
    }
    // The countdown takes 2250 ms on the virtual clock of startFirstRound; here it runs in real
    // time, and the longer wait leaves room for a slow machine.
    std::this_thread::sleep_for(3500ms);
    vnc.key(0xff52, true);  // Up, held
    std::this_thread::sleep_for(1500ms);
    vnc.key(0xff52, false);
    vnc.key(0xff51, true);  // Left
    std::this_thread::sleep_for(300ms);
    vnc.key(0xff51, false);
    std::this_thread::sleep_for(1s);
    vnc.key(0xffe3, true);  // Ctrl+E: Exit
    vnc.key('e', true);
    vnc.key('e', false);
    vnc.key(0xffe3, false);
    // Waiting for the exit also makes sure the line about the replay is on standard error before
    // it is read.
    ASSERT_EQ(g.waitExit(kLimit), 0) << g.stderrText();

    const std::string recorded = writtenState(g.stderrText(), file);
    ASSERT_NE(recorded, "") << g.stderrText();
    // The comma belongs to the test: "rounds played 10, " would not match. It shows that the keys
    // really started a round, as an untouched game could verify just as well.
    EXPECT_EQ(recorded.rfind("rounds played 1, ", 0), 0u) << "the keys played a round: " << recorded;
    // Real time makes each run a little different, so the replay is compared with what this run
    // reported and not with a fixed text.
    EXPECT_EQ(verified(s, file), recorded);
}

// A game that ends before a car is picked leaves a replay that was there byte
// for byte as it was, however early it ends: no display at all, a signal
// before any window or on the splash. One that was not there is made empty.
TEST(GameProcess, BeforeACarIsPickedTheFileIsLeftAsItWas) {
    struct Case {
        const char* what;
        const char* file;  // under the scratch folder
        bool display;
        std::chrono::milliseconds after;  // once the signals are caught
    };
    const std::string older(24320, 'r');
    for (const Case c : {Case{"no display", "older.skr", false, 0ms}, Case{"before any window", "older.skr", true, 0ms},
                         Case{"on the splash", "older.skr", true, 500ms},
                         Case{"a new file, its name not UTF-8", "new\xff.skr", true, 500ms}}) {
        SCOPED_TRACE(c.what);
        Scratch s;
        const std::string file = (s.path / c.file).string();
        const bool existed = std::string(c.file) == "older.skr";
        if (existed) std::ofstream(file, std::ios::binary) << older;
        std::map<std::string, std::optional<std::string>> env{{"QT_QPA_PLATFORM", "offscreen"}};
        if (!c.display) env = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        Game g(s, {"--data-dir", SKIDPELT_TEST_DATA_DIR, "--record", file}, env);
        if (c.display) {
            ASSERT_TRUE(g.waitSignalsCaught(kLimit));
            std::this_thread::sleep_for(c.after);
            g.signal(SIGTERM);
        }
        EXPECT_EQ(g.waitExit(kLimit), c.display ? 0 : 1) << g.stderrText();
        EXPECT_EQ(readAll(file), existed ? older : "");
        if (c.display) {
            EXPECT_NE(g.stderrText().find("skidpelt: no car was picked, so the replay " + file + " is left as it was\n"),
                      std::string::npos)
                << g.stderrText();
        }
    }
}

// One game records to a file at a time: a second pointed at it is refused
// before any window and leaves the first's file alone.
TEST(GameProcess, OneGameRecordsToAFileAtATime) {
    Scratch s;
    const std::string file = (s.path / "game.skr").string();
    std::ofstream(file) << "the first game's";
    Game first(s, {"--data-dir", SKIDPELT_TEST_DATA_DIR, "--record", file}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(first.waitSignalsCaught(kLimit));  // the file is held by then
    Scratch t;
    Game second(t, {"--data-dir", SKIDPELT_TEST_DATA_DIR, "--record", file},
                {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(second.waitExit(kLimit), 2);
    EXPECT_EQ(second.stderrText(), "skidpelt: cannot write the replay " + file + ": another game is recording to it\n");
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitExit(kLimit), 0) << first.stderrText();
    EXPECT_EQ(readAll(file), "the first game's");
}

// Whatever is at FILE that is not a regular file is left as it was, and said
// so before any window: these run with no display to open.
TEST(GameProcess, RecordRefusesAnythingButARegularFileAtTheStart) {
    Scratch s;
    const fs::path dir = s.path;
    std::ofstream(dir / "target.skr") << "kept";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "target.skr", dir / "link");
    fs::create_symlink(dir / "nowhere.skr", dir / "dangling");
    fs::create_directory(dir / "folder");
    // A copy of a device node where we may make one, the system's own otherwise.
    const fs::path device = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 ? dir / "null"
                                                                                                    : fs::path("/dev/null");
    const struct {
        fs::path at;
        const char* reason;
    } cases[] = {
        {dir / "fifo", "a FIFO is not a regular file"},
        {dir / "link", "a symbolic link is not written through"},
        {dir / "dangling", "a symbolic link is not written through"},
        {device, "a device is not a regular file"},
        {dir / "folder", "a folder is not a regular file"},
        {dir / "gone" / "x.skr", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.string());
        struct stat before {};
        const bool existed = ::lstat(c.at.c_str(), &before) == 0;
        Game g(s, {"--data-dir", SKIDPELT_TEST_DATA_DIR, "--record", c.at.string()},
               {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
        EXPECT_EQ(g.waitExit(kLimit), 2);
        EXPECT_EQ(g.stderrText(), "skidpelt: cannot write the replay " + c.at.string() + ": " + c.reason + "\n");
        struct stat after {};
        if (existed) {
            ASSERT_EQ(::lstat(c.at.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
    EXPECT_EQ(readAll(dir / "target.skr"), "kept");
    EXPECT_FALSE(fs::exists(dir / "nowhere.skr"));
}

}  // namespace
