#include "ui/Gamepad.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace skidpelt::ui {

namespace {

PadButton buttonOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        default: return PadButton::Other;
    }
}

PadAxis axisOf(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
        default: return PadAxis::Other;
    }
}

// SDL reads the mapping file it is told of to the end, before any window: a
// FIFO would hold start-up until something wrote to it, a device might never
// end. Anything but a regular file is kept from SDL.
void keepOddMappingFileFromSdl(const Gamepad::Warn& warn) {
    const char* file = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
    if (!file || !*file) return;
    struct stat st {};
    std::string why = "not a regular file";
    if (::stat(file, &st) != 0) why = std::strerror(errno);
    else if (S_ISREG(st.st_mode)) return;
    warn(std::string("skidpelt: gamepad mappings not read from ") + file + ": " + why);
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
}

}  // namespace

namespace {

Gamepad::Warn orStandardError(Gamepad::Warn warn) {
    if (warn) return warn;
    return [](const std::string& line) { std::cerr << line << std::endl; };
}

}  // namespace

Gamepad::Gamepad(GamepadSink& sink, KeyRepeat repeat, Warn warn)
    : warn_(orStandardError(std::move(warn))), mapper_(sink, repeat, warn_) {
    // SDL would otherwise take Ctrl+C and the terminal's kill away from the program.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    keepOddMappingFileFromSdl(warn_);
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available_) warn_(std::string("skidpelt: no gamepads: ") + SDL_GetError());
}

Gamepad::~Gamepad() {
    if (!available_) return;
    for (auto& [id, controller] : pads_) SDL_GameControllerClose(controller);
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
    mapper_.settle(now);
}

void Gamepad::handle(const PadEvent& e, std::uint64_t now) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) return added(e.which);
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) return removed(e.which, now);
    if (e.type == SDL_CONTROLLERAXISMOTION) return mapper_.axis(e.which, axisOf(e.control), e.value, now);
    mapper_.button(e.which, buttonOf(e.control), e.type == SDL_CONTROLLERBUTTONDOWN, now);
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
    pads_[id] = c;
    mapper_.connected(id, name ? name : "unnamed pad");
}

void Gamepad::removed(int instance, std::uint64_t now) {
    const auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    mapper_.disconnected(instance, now);
}

}  // namespace skidpelt::ui
