#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VirtualPad.h"
#include "support/Drive.h"
#include "ui/Gamepad.h"

namespace skidpelt::ui {
namespace {

using Log = std::vector<std::string>;

// Records what the pad asks for, in call order, so that one comparison checks the calls, their
// order and the absence of extra ones.
struct Sink : GamepadSink {
    Log log;
    bool dialog = false;
    // Runs inside padMenu, after the menu has been logged, so whatever a nested pump logs comes
    // behind it. Left empty, it is skipped.
    std::function<void()> onMenu;
    void padKeyDown(int vk, bool repeat) override { log.push_back((repeat ? "repeat " : "down ") + std::to_string(vk)); }
    void padKeyUp(int vk) override { log.push_back("up " + std::to_string(vk)); }
    void padMenu(PadMenu m) override {
        log.push_back(m == PadMenu::Pause ? "menu Pause" : "menu NewGame");
        if (onMenu) onMenu();
    }
    void padFocus(PadDirection d) override {
        // Indexed by the enumerator's value, so the names must stay in the order of PadDirection.
        static constexpr const char* kNames[] = {"focus up", "focus down", "focus left", "focus right"};
        log.push_back(kNames[static_cast<int>(d)]);
    }
    void padActivate() override { log.push_back("activate"); }
    void padCancel() override { log.push_back("cancel"); }
    bool padInDialog() const override { return dialog; }
    // Leaves the log empty, so the next take sees only what came after this one.
    Log take() { return std::exchange(log, {}); }
};

class GamepadTest : public ::testing::Test {
protected:
    // The pad is made before the device so that the idle poll rate can be seen first, and the
    // connection then arrives through pump as it would for a pad plugged in later. Every test
    // starts with one pad connected and an empty log.
    void SetUp() override {
        // A held key first repeats after 500 ms and then every 33 ms; the times in the tests below
        // are worked out from these two numbers.
        pad = std::make_unique<Gamepad>(sink, KeyRepeat{500, 33}, [this](const std::string& l) { lines.push_back(l); });
        ASSERT_TRUE(pad->available());
        EXPECT_EQ(pad->pollIntervalMs(), Gamepad::kIdlePollMs);
        device = std::make_unique<VirtualPad>();
        ASSERT_TRUE(device->ok()) << SDL_GetError();
        pump();
        ASSERT_EQ(pad->padsConnected(), 1);
        EXPECT_EQ(lines, Log{"skidpelt: gamepad connected: Test pad"});
        EXPECT_EQ(pad->pollIntervalMs(), Gamepad::kPadPollMs);
        EXPECT_EQ(sink.take(), Log{}) << "a pad at rest presses nothing";
    }
    void TearDown() override {
        device.reset();
        pad.reset();
    }
    // With no argument the pad reads its events without any time passing. Since time is only a
    // number here, a test can hold a key for a second without waiting for it.
    void pump(std::uint64_t ms = 0) {
        now += ms;
        pad->pump(now);
    }

    Sink sink;
    Log lines;
    // Shared by all pumps of a test, nested ones included, so time never runs backwards for the
    // pad.
    std::uint64_t now = 1000;
    std::unique_ptr<Gamepad> pad;
    std::unique_ptr<VirtualPad> device;
};

// An input as a pair of actions on the device, which lets buttons, sticks and triggers go through
// the same loop.
struct Control {
    const char* what;
    std::function<void(VirtualPad&)> press, release;
};

std::function<void(VirtualPad&)> button(int b, bool down) {
    // Captures by value, because the function returned outlives the arguments it was made from.
    return [=](VirtualPad& p) { p.button(b, down); };
}
std::function<void(VirtualPad&)> axis(int a, int v) {
    return [=](VirtualPad& p) { p.axis(a, v); };
}
Control buttonControl(const char* what, int b) { return {what, button(b, true), button(b, false)}; }
// A stick rests at 0 but a trigger at -32768, so trigger cases must pass their rest value;
// released to 0, a trigger would still be half pulled.
Control axisControl(const char* what, int a, int v, int rest = 0) { return {what, axis(a, v), axis(a, rest)}; }

}  // namespace

// Outside a dialog, several controls share one key: A, d-pad up, stick up and the right trigger
// all give 38. Menu buttons act on the press alone and log nothing on release.
TEST_F(GamepadTest, ButtonsSticksAndTriggersAreTheArrowKeysAndTheMenus) {
    struct Case {
        Control control;
        Log pressed, released;
    };
    // The two near misses guard the thresholds: a trigger at -20000 has gone about a fifth of its
    // travel, and a stick at -kStickPress + 1 is one step short of a press. In the swing case
    // "release" means hard right, so one pump must let go of 37 before it presses 39.
    const Case cases[] = {
        {buttonControl("A", SDL_CONTROLLER_BUTTON_A), {"down 38"}, {"up 38"}},
        {buttonControl("B", SDL_CONTROLLER_BUTTON_B), {"down 40"}, {"up 40"}},
        {buttonControl("d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP), {"down 38"}, {"up 38"}},
        {buttonControl("d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN), {"down 40"}, {"up 40"}},
        {buttonControl("d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT), {"down 37"}, {"up 37"}},
        {buttonControl("d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {"down 39"}, {"up 39"}},
        {axisControl("right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, -32768), {"down 38"}, {"up 38"}},
        {axisControl("left trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, -32768), {"down 40"}, {"up 40"}},
        {axisControl("a trigger barely touched", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000, -32768), {}, {}},
        {axisControl("stick left", SDL_CONTROLLER_AXIS_LEFTX, -32768), {"down 37"}, {"up 37"}},
        {axisControl("stick right", SDL_CONTROLLER_AXIS_LEFTX, 32767), {"down 39"}, {"up 39"}},
        {axisControl("stick up", SDL_CONTROLLER_AXIS_LEFTY, -32768), {"down 38"}, {"up 38"}},
        {axisControl("stick down", SDL_CONTROLLER_AXIS_LEFTY, 32767), {"down 40"}, {"up 40"}},
        {axisControl("stick inside its dead zone", SDL_CONTROLLER_AXIS_LEFTX, -Gamepad::kStickPress + 1), {}, {}},
        {axisControl("the right stick", SDL_CONTROLLER_AXIS_RIGHTX, 32767), {}, {}},
        {{"stick swung from left to right", axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)},
         {"down 37"},
         {"up 37", "down 39"}},
        {buttonControl("Start", SDL_CONTROLLER_BUTTON_START), {"menu Pause"}, {}},
        {buttonControl("Back", SDL_CONTROLLER_BUTTON_BACK), {"menu NewGame"}, {}},
        {buttonControl("X", SDL_CONTROLLER_BUTTON_X), {}, {}},
        {buttonControl("a shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), {}, {}},
    };
    // All cases share one pad, so a control left held would leak into the next case's log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.what);
        c.control.press(*device);
        // Ten milliseconds is far below the 500 ms delay, so no repeat can mix with the press.
        pump(10);
        EXPECT_EQ(sink.take(), c.pressed);
        c.control.release(*device);
        pump(10);
        EXPECT_EQ(sink.take(), c.released);
        // Back to rest, whatever the case left held.
        device->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        // After the swing case this pump produces "up 39", which the take below throws away; for
        // the other cases the stick is already at rest.
        pump(10);
        sink.take();
    }
}

// In a dialog each d-pad, A or B press gives one call and its release none, while sticks, triggers
// and the menu buttons give nothing at all.
TEST_F(GamepadTest, InADialogTheDpadMovesTheFocusAndAPressesBCancels) {
    sink.dialog = true;
    const std::pair<Control, Log> cases[] = {
        {buttonControl("d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP), {"focus up"}},
        {buttonControl("d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT), {"focus left"}},
        {buttonControl("d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN), {"focus down"}},
        {buttonControl("d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {"focus right"}},
        {buttonControl("A", SDL_CONTROLLER_BUTTON_A), {"activate"}},
        {buttonControl("B", SDL_CONTROLLER_BUTTON_B), {"cancel"}},
        {axisControl("right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, -32768), {}},
        {axisControl("stick", SDL_CONTROLLER_AXIS_LEFTX, -32768), {}},
        {buttonControl("Start", SDL_CONTROLLER_BUTTON_START), {}},
        {buttonControl("Back", SDL_CONTROLLER_BUTTON_BACK), {}},
    };
    for (const auto& [control, want] : cases) {
        SCOPED_TRACE(control.what);
        control.press(*device);
        pump(10);
        pump(1000);  // held: nothing repeats in a dialog
        control.release(*device);
        pump(10);
        // Taken once after press, hold and release together, so an extra call from any of the
        // three would show.
        EXPECT_EQ(sink.take(), want);
    }
}

// The clock stands still at the press, so the waits add up from there: nothing at 499 ms, a repeat
// at 500, nothing at 532, the next at 533.
TEST_F(GamepadTest, HeldKeysRepeatAtTheKeyboardRateUntilTheLastSourceLetsGo) {
    device->button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_EQ(sink.take(), Log{"down 38"});
    pump(499);
    EXPECT_EQ(sink.take(), Log{});
    pump(1);
    EXPECT_EQ(sink.take(), Log{"repeat 38"});
    pump(32);
    EXPECT_EQ(sink.take(), Log{});
    pump(1);
    EXPECT_EQ(sink.take(), Log{"repeat 38"});
    // Six intervals of 33 ms fit in these 200 ms, yet only one repeat may come out; the missed
    // ones are not made up.
    pump(200);
    EXPECT_EQ(sink.take(), Log{"repeat 38"}) << "a late pump repeats once, as a keyboard does";

    // The trigger joins the button on the same key: one key, held until both let go.
    device->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // The trigger gets a pump of its own before the button lets go, so key 38 has a source
    // throughout and neither an "up" nor a second "down" may appear.
    pump(1);
    device->button(SDL_CONTROLLER_BUTTON_A, false);
    pump(1);
    EXPECT_EQ(sink.take(), Log{});
    device->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pump(1);
    EXPECT_EQ(sink.take(), Log{"up 38"});
    // Twice the repeat delay, to show that a released key has stopped repeating.
    pump(1000);
    EXPECT_EQ(sink.take(), Log{});

    // Pumped every 8 ms, the repeats keep their own 33 ms beat: 500, 533, ... 995.
    device->button(SDL_CONTROLLER_BUTTON_B, true);
    pump();
    // 125 pumps cover 1000 ms. Repeats due at 500 + 33k up to 995 make 16, the last one seen by
    // the pump at 1000. Were each repeat timed from the pump that sent the one before, they would
    // fall 40 ms apart, at 504, 544 and so on to 984, and only 13 would come.
    for (int t = 0; t < 1000; t += 8) pump(8);
    const Log held = sink.take();
    EXPECT_EQ(std::count(held.begin(), held.end(), "repeat 40"), 16);
}

// A key pressed before the dialog opened must still get its release, or the game would go on
// believing it held.
TEST_F(GamepadTest, ADialogHoldsBackRepeatsAndReleasesUntilItCloses) {
    device->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pump();
    EXPECT_EQ(sink.take(), Log{"down 38"});
    sink.dialog = true;  // the round report opens with the trigger held
    // Past the 500 ms delay, so a repeat would be due here if the dialog did not hold it back.
    pump(600);
    device->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pump(10);
    EXPECT_EQ(sink.take(), Log{}) << "the game takes no key while the dialog is up";
    sink.dialog = false;
    // The device has not changed since the last pump, so this "up 38" has to come from the pad
    // noticing that the dialog has closed.
    pump(10);
    EXPECT_EQ(sink.take(), Log{"up 38"}) << "once it has gone, the car stops accelerating";
}

// An unplugged device can send no releases of its own, so the pad has to supply them for each key
// it still holds.
TEST_F(GamepadTest, PullingAPadOutLetsGoOfEverythingItHeld) {
    device->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    device->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    // The stick's key is expected first although the trigger was moved first.
    EXPECT_EQ(sink.take(), (Log{"down 37", "down 38"}));
    device->unplug();
    pump(5);
    EXPECT_EQ(sink.take(), (Log{"up 37", "up 38"}));
    EXPECT_EQ(lines.back(), "skidpelt: gamepad removed: Test pad");
    EXPECT_EQ(pad->padsConnected(), 0);
    EXPECT_EQ(pad->pollIntervalMs(), Gamepad::kIdlePollMs);
    pump(1000);
    EXPECT_EQ(sink.take(), Log{});

    // Plugged in again: taken again.
    device = std::make_unique<VirtualPad>();
    // The old VirtualPad is already unplugged, so its destructor finds no joystick and leaves the
    // new one alone.
    pump(5);
    EXPECT_EQ(pad->padsConnected(), 1);
    EXPECT_EQ(lines.back(), "skidpelt: gamepad connected: Test pad");
}

// Guards against a pump re-entered from a sink call: the inner pump must take the events still
// waiting, and the outer one must not handle them again when it resumes.
TEST_F(GamepadTest, ADialogsLoopPumpingFromInsideTheSinkTakesEachEventOnce) {
    // Back opens the car dialog, whose event loop pumps the pad before Back's
    // call returns; the d-pad press behind it belongs to the dialog alone.
    Log seenInside;
    sink.onMenu = [&] {
        sink.dialog = true;
        pump(8);
        // A copy rather than a take, so the log still shows the outer check whether anything was
        // added or repeated later.
        seenInside = sink.log;
        sink.dialog = false;  // closed again before Back's call returns
    };
    device->button(SDL_CONTROLLER_BUTTON_BACK, true);
    device->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    // Both buttons changed before this single pump, so the d-pad press is still waiting when
    // Back's call starts the inner one. The d-pad is also still held when the dialog flag drops,
    // and must not turn into "down 40".
    pump();
    EXPECT_EQ(seenInside, (Log{"menu NewGame", "focus down"}));
    EXPECT_EQ(sink.take(), (Log{"menu NewGame", "focus down"})) << "not steered by as well once the dialog has gone";
}

// A round driven with nothing but the pad, the way the window will connect it.
TEST_F(GamepadTest, DrivesARoundOfTheGame) {
    test::Harness h;
    Game& g = h.game;
    // Passes key calls straight to the form's handlers and ignores the dialog calls, since
    // padInDialog is false throughout.
    struct Driver : GamepadSink {
        Game& g;
        explicit Driver(Game& game) : g(game) {}
        void padKeyDown(int vk, bool) override { g.Form_KeyDown(static_cast<i16>(vk), 0); }
        void padKeyUp(int vk) override { g.Form_KeyUp(static_cast<i16>(vk), 0); }
        void padMenu(PadMenu m) override { m == PadMenu::NewGame ? g.mnuNew_Click() : g.mnuPause_Click(); }
        void padFocus(PadDirection) override {}
        void padActivate() override {}
        void padCancel() override {}
        bool padInDialog() const override { return false; }
    } driver(g);
    // The fixture's pad reports to the recording sink, so both are replaced: the old device goes
    // first, then a pad bound to the driver is made, then a device for it to discover.
    device.reset();
    pad = std::make_unique<Gamepad>(driver, KeyRepeat{500, 33}, [](const std::string&) {});
    device = std::make_unique<VirtualPad>();
    // Pumped every 8 ms while the game's clock runs alongside.
    const auto play = [&](int ms) {
        // Each step pumps before it advances the game, so input is in place when the game's timers
        // run. A time that is not a multiple of the step is rounded up.
        for (int t = 0; t < ms; t += Gamepad::kPadPollMs) {
            pump(Gamepad::kPadPollMs);
            h.platform.advance(Gamepad::kPadPollMs);
        }
    };
    play(8);

    g.Form_Load();
    test::giveCar(g, 10, 20, 5, 1000);
    // Answers the car dialog at once with OK; it has to be set before Back starts a new game.
    h.platform.onSelectCar = [](SelectCarDialog& d) { d.cmdOK_Click(); };
    device->button(SDL_CONTROLLER_BUTTON_BACK, true);
    play(16);
    device->button(SDL_CONTROLLER_BUTTON_BACK, false);
    play(2400);
    ASSERT_EQ(g.state.skill, 1) << "Back is New Game, and the round is on";

    device->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    play(1000);
    EXPECT_TRUE(g.state.accelerating);
    // The hold gives one press and then repeats from 500 ms on.
    EXPECT_GE(g.state.speed, 150) << "a held trigger accelerates press after press";
    const float left = g.screen.car.left;
    device->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    play(200);
    device->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_LT(g.screen.car.left, left) << "the stick steers";

    // Nothing sends the trigger back to rest here, so the release that stops the acceleration
    // comes from the removal alone.
    device->unplug();  // with the trigger still held
    play(16);
    EXPECT_FALSE(g.state.accelerating);
    const i16 speed = g.state.speed;
    play(2000);
    EXPECT_LT(g.state.speed, speed) << "the car coasts once the pad is gone";

    device = std::make_unique<VirtualPad>();
    play(16);
    device->button(SDL_CONTROLLER_BUTTON_START, true);
    play(16);
    EXPECT_TRUE(g.state.paused) << "Start is Pause";
}

// SDL reads the file SDL_GAMECONTROLLERCONFIG_FILE names before any window;
// a FIFO there would hold start-up for ever.
TEST(GamepadMappingFile, OnlyARegularFileIsHandedToSdl) {
    char folderName[] = "/tmp/skidpelt-pad-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::string folder = folderName;
    const std::string guid = "03000000fedcba987654000000000000";
    const std::string regular = folder + "/mappings.txt", fifo = folder + "/fifo", missing = folder + "/none";
    {
        std::FILE* f = std::fopen(regular.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%s,Mapped from a file,a:b0,b:b1,platform:%s,\n", guid.c_str(), SDL_GetPlatform());
        std::fclose(f);
    }
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        std::string file;
        Log lines;
        bool mapped;
    } cases[] = {
        {regular, {}, true},
        {fifo, {"skidpelt: gamepad mappings not read from " + fifo + ": not a regular file"}, false},
        {folder, {"skidpelt: gamepad mappings not read from " + folder + ": not a regular file"}, false},
        {missing, {"skidpelt: gamepad mappings not read from " + missing + ": No such file or directory"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ::setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.file.c_str(), 1);
        SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
        Sink sink;
        Log lines;
        {
            Gamepad pad(sink, {}, [&](const std::string& l) { lines.push_back(l); });
            EXPECT_TRUE(pad.available());
            char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
            EXPECT_EQ(mapping != nullptr, c.mapped);
            SDL_free(mapping);
        }
        EXPECT_EQ(lines, c.lines);
    }
    ::unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
    std::filesystem::remove_all(folder);
}

}  // namespace skidpelt::ui
