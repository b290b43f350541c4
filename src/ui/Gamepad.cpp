#include "ui/Gamepad.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <SDL.h>
#include <iostream>

#include "game/VirtualKey.h"

namespace skidpelt::ui {

namespace {

// What on a pad can stand for an arrow key.
enum Source : std::uint16_t {
    kDpadUp = 1 << 0,
    kDpadDown = 1 << 1,
    kDpadLeft = 1 << 2,
    kDpadRight = 1 << 3,
    kStickUp = 1 << 4,
    kStickDown = 1 << 5,
    kStickLeft = 1 << 6,
    kStickRight = 1 << 7,
    kButtonA = 1 << 8,
    kButtonB = 1 << 9,
    kRightTrigger = 1 << 10,
    kLeftTrigger = 1 << 11,
};

// keys_[i] is the arrow key VirtualKey::Left + i, held by any of these.
constexpr std::array<std::uint16_t, 4> kSourcesOf{
    kDpadLeft | kStickLeft,
    kDpadUp | kStickUp | kButtonA | kRightTrigger,
    kDpadRight | kStickRight,
    kDpadDown | kStickDown | kButtonB | kLeftTrigger,
};

int virtualKey(std::size_t key) { return VirtualKey::Left + static_cast<int>(key); }

std::uint16_t sourceOfButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kDpadRight;
        case SDL_CONTROLLER_BUTTON_A: return kButtonA;
        case SDL_CONTROLLER_BUTTON_B: return kButtonB;
        default: return 0;
    }
}

}  // namespace

KeyRepeat keyboardRepeat() {
    KeyRepeat r;
    // Qt gives the rate only; the delay stays at the usual desktop default.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const int rate = app->styleHints()->keyboardAutoRepeatRate();
        if (rate > 0 && rate <= 1000) r.intervalMs = 1000 / rate;
    }
    return r;
}

Gamepad::Gamepad(GamepadSink& sink, KeyRepeat repeat, Warn warn)
    : sink_(sink), repeat_(repeat), warn_(std::move(warn)) {
    if (!warn_) warn_ = [](const std::string& line) { std::cerr << line << std::endl; };
    // SDL would otherwise take Ctrl+C and the terminal's kill away from the program.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available_) warn_(std::string("skidpelt: no gamepads: ") + SDL_GetError());
}

Gamepad::~Gamepad() {
    if (!available_) return;
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepad::pump(std::uint64_t now) {
    if (!available_) return;
    SDL_PumpEvents();
    SDL_Event events[64];
    for (;;) {
        const int n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERAXISMOTION + 0xAF);
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = events[i];
            switch (e.type) {
                case SDL_CONTROLLERAXISMOTION:
                    queue_.push_back({static_cast<int>(e.type), e.caxis.which, e.caxis.axis, e.caxis.value});
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    queue_.push_back({static_cast<int>(e.type), e.cbutton.which, e.cbutton.button, 0});
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                case SDL_CONTROLLERDEVICEREMOVED:
                    queue_.push_back({static_cast<int>(e.type), e.cdevice.which, 0, 0});
                    break;
                default: break;
            }
        }
        if (n < 64) break;
    }
    // The same input once more at the joystick level; the controller events say it all.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERAXISMOTION - 1);

    // One event at a time, taken off the queue before it is handled: a sink call
    // may run a dialog whose loop pumps again and carries on with the rest.
    while (!queue_.empty()) {
        const PadEvent e = queue_.front();
        queue_.pop_front();
        handle(e, now);
    }
    settle(now);
}

void Gamepad::handle(const PadEvent& e, std::uint64_t now) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) return added(e.which);
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) return removed(e.which, now);
    if (!pads_.count(e.which)) return;
    if (e.type == SDL_CONTROLLERAXISMOTION) return axis(e.which, e.control, e.value, now);

    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    if (const std::uint16_t source = sourceOfButton(e.control)) {
        if (down) press(e.which, source, now);
        else release(e.which, source, now);
        return;
    }
    // Menus are out of reach while a dialog is up, as they are for the keyboard.
    if (!down || sink_.padInDialog()) return;
    if (e.control == SDL_CONTROLLER_BUTTON_START) sink_.padMenu(PadMenu::Pause);
    else if (e.control == SDL_CONTROLLER_BUTTON_BACK) sink_.padMenu(PadMenu::NewGame);
}

void Gamepad::added(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (pads_.count(id)) {
        SDL_GameControllerClose(c);  // SDL opens by reference count; one is enough
        return;
    }
    const char* name = SDL_GameControllerName(c);
    Pad& pad = pads_[id];
    pad.controller = c;
    pad.name = name ? name : "unnamed pad";
    warn_("skidpelt: gamepad connected: " + pad.name);
}

void Gamepad::removed(int instance, std::uint64_t now) {
    const auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    const std::string name = it->second.name;
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    warn_("skidpelt: gamepad removed: " + name);
    // Whatever it held is let go: a pad pulled out with the trigger down must
    // not leave the car accelerating.
    settle(now);
}

// Pads are looked up afresh each time: a sink call may pump, and the pad may be gone.
Gamepad::Pad* Gamepad::find(int instance) {
    const auto it = pads_.find(instance);
    return it == pads_.end() ? nullptr : &it->second;
}

void Gamepad::press(int instance, std::uint16_t source, std::uint64_t now) {
    Pad* pad = find(instance);
    if (!pad) return;
    if (sink_.padInDialog()) {
        switch (source) {
            case kDpadUp: sink_.padFocus(PadDirection::Up); break;
            case kDpadDown: sink_.padFocus(PadDirection::Down); break;
            case kDpadLeft: sink_.padFocus(PadDirection::Left); break;
            case kDpadRight: sink_.padFocus(PadDirection::Right); break;
            case kButtonA: sink_.padActivate(); break;
            case kButtonB: sink_.padCancel(); break;
            default: break;
        }
        return;
    }
    if (pad->held & source) return;
    pad->held = static_cast<std::uint16_t>(pad->held | source);
    settle(now);
}

void Gamepad::release(int instance, std::uint16_t source, std::uint64_t now) {
    Pad* pad = find(instance);
    if (!pad || !(pad->held & source)) return;
    pad->held = static_cast<std::uint16_t>(pad->held & ~source);
    settle(now);
}

void Gamepad::axis(int instance, int axis, int value, std::uint64_t now) {
    // A pair of directions on one axis, with a dead zone and some slack before
    // a direction counts as let go, so a stick resting near the edge does not chatter.
    const auto pair = [&](std::uint16_t negative, std::uint16_t positive, int pressAt, int releaseAt) {
        const auto follow = [&](std::uint16_t source, bool beyond, bool within) {
            const Pad* pad = find(instance);
            if (!pad) return;
            if (!(pad->held & source) && beyond) press(instance, source, now);
            else if ((pad->held & source) && within) release(instance, source, now);
        };
        follow(negative, value <= -pressAt, value > -releaseAt);
        if (positive) follow(positive, value >= pressAt, value < releaseAt);
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: pair(kStickLeft, kStickRight, kStickPress, kStickRelease); break;
        case SDL_CONTROLLER_AXIS_LEFTY: pair(kStickUp, kStickDown, kStickPress, kStickRelease); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pair(0, kRightTrigger, kTriggerPress, kTriggerRelease); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pair(0, kLeftTrigger, kTriggerPress, kTriggerRelease); break;
        default: break;
    }
}

bool Gamepad::wanted(std::size_t key) const {
    for (const auto& [id, pad] : pads_)
        if (pad.held & kSourcesOf[key]) return true;
    return false;
}

void Gamepad::settle(std::uint64_t now) {
    // While a dialog has the keyboard the game hears nothing from the pad: no
    // repeats, and a release waits until the dialog has gone.
    if (sink_.padInDialog()) return;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        Key& key = keys_[k];
        const bool want = wanted(k);
        // Each change is made before the sink hears of it: the sink may pump again.
        if (want && !key.down) {
            key.down = true;
            key.due = now + static_cast<std::uint64_t>(repeat_.delayMs);
            sink_.padKeyDown(virtualKey(k), false);
        } else if (!want && key.down) {
            key.down = false;
            sink_.padKeyUp(virtualKey(k));
        } else if (want && now >= key.due) {
            // On the repeat's own beat, not the pump's; after a stall, one repeat and on from now.
            key.due += static_cast<std::uint64_t>(repeat_.intervalMs);
            if (key.due <= now) key.due = now + static_cast<std::uint64_t>(repeat_.intervalMs);
            sink_.padKeyDown(virtualKey(k), true);
        }
    }
}

GamepadDriver::GamepadDriver(Gamepad& pad, QObject* parent)
    : QObject(parent), pad_(pad), timer_(new QTimer(this)), clock_(new QElapsedTimer) {
    clock_->start();
    timer_->setTimerType(Qt::PreciseTimer);
    // Re-armed before each pump: Qt never fires a timer again from inside its own
    // handler, and a pad's press may open a dialog whose loop must go on pumping.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    if (pad_.available()) timer_->start(pad_.pollIntervalMs());
}

GamepadDriver::~GamepadDriver() { delete clock_; }

void GamepadDriver::tick() {
    timer_->start(pad_.pollIntervalMs());
    pad_.pump(static_cast<std::uint64_t>(clock_->elapsed()));
    // A pad that has just come or gone changes the pace at once.
    if (timer_->remainingTime() > pad_.pollIntervalMs()) timer_->start(pad_.pollIntervalMs());
}

}  // namespace skidpelt::ui
