#pragma once
// Game controllers through SDL's game controller subsystem, driving the game as
// a second keyboard with the meanings PadMapping.h gives their buttons. Pads
// may come and go while the game runs.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "frontend/PadMapping.h"

struct _SDL_GameController;

namespace skidpelt::ui {

using frontend::GamepadSink;
using frontend::KeyRepeat;
using frontend::PadAxis;
using frontend::PadButton;
using frontend::PadDirection;
using frontend::PadMapper;
using frontend::PadMenu;

// What the windows pump for pad input, whoever reads the pads.
class PadSource {
public:
    virtual ~PadSource() = default;
    virtual bool available() const = 0;
    virtual void pump(std::uint64_t nowMs) = 0;
    virtual int pollIntervalMs() const = 0;
};

class Gamepad final : public PadSource {
public:
    using Warn = std::function<void(const std::string&)>;
    // Without a warn function, lines go to standard error.
    Gamepad(GamepadSink& sink, KeyRepeat repeat = {}, Warn warn = {});
    ~Gamepad() override;
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // False when SDL's game controller subsystem would not start: no pads then.
    bool available() const override { return available_; }
    // Takes what SDL has noticed (pads plugged in or out, buttons, sticks) and
    // sends the auto-repeats that are due. `nowMs` is any clock that never goes
    // back. Safe to call again from inside a call it makes to the sink, as a
    // dialog's event loop does.
    void pump(std::uint64_t nowMs) override;
    // How long until the next pump is worth making: short while a pad is
    // there, long enough otherwise to do no more than notice one arriving.
    int pollIntervalMs() const override { return pads_.empty() ? kIdlePollMs : kPadPollMs; }
    int padsConnected() const { return static_cast<int>(pads_.size()); }

    static constexpr int kPadPollMs = 8;
    static constexpr int kIdlePollMs = 500;
    static constexpr int kStickPress = PadMapper::kStickPress, kStickRelease = PadMapper::kStickRelease;
    static constexpr int kTriggerPress = PadMapper::kTriggerPress, kTriggerRelease = PadMapper::kTriggerRelease;

private:
    struct PadEvent {
        int type;
        int which;
        int control;
        int value;
    };

    void handle(const PadEvent& e, std::uint64_t now);
    void added(int deviceIndex);
    void removed(int instance, std::uint64_t now);

    Warn warn_;
    PadMapper mapper_;
    bool available_ = false;
    std::map<int, _SDL_GameController*> pads_;  // by SDL instance id
    std::deque<PadEvent> queue_;
};

}  // namespace skidpelt::ui
