#include "frontend/PadMapping.h"

#include "game/VirtualKey.h"

namespace skidpelt::frontend {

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

std::uint16_t sourceOf(PadButton button) {
    switch (button) {
        case PadButton::DpadUp: return kDpadUp;
        case PadButton::DpadDown: return kDpadDown;
        case PadButton::DpadLeft: return kDpadLeft;
        case PadButton::DpadRight: return kDpadRight;
        case PadButton::A: return kButtonA;
        case PadButton::B: return kButtonB;
        default: return 0;
    }
}

}  // namespace

void PadMapper::connected(int pad, const std::string& name) {
    if (pads_.count(pad)) return;
    pads_[pad].name = name;
    warn_("skidpelt: gamepad connected: " + name);
}

void PadMapper::disconnected(int pad, std::uint64_t now) {
    const auto it = pads_.find(pad);
    if (it == pads_.end()) return;
    const std::string name = it->second.name;
    pads_.erase(it);
    warn_("skidpelt: gamepad removed: " + name);
    // Whatever it held is let go: a pad pulled out with the trigger down must
    // not leave the car accelerating.
    settle(now);
}

void PadMapper::button(int pad, PadButton button, bool down, std::uint64_t now) {
    if (!pads_.count(pad)) return;
    if (const std::uint16_t source = sourceOf(button)) {
        if (down) press(pad, source, now);
        else release(pad, source, now);
        return;
    }
    // Menus are out of reach while a dialog is up, as they are for the keyboard.
    if (!down || sink_.padInDialog()) return;
    if (button == PadButton::Start) sink_.padMenu(PadMenu::Pause);
    else if (button == PadButton::Back) sink_.padMenu(PadMenu::NewGame);
}

// Pads are looked up afresh each time: a sink call may pump, and the pad may be gone.
PadMapper::Pad* PadMapper::find(int id) {
    const auto it = pads_.find(id);
    return it == pads_.end() ? nullptr : &it->second;
}

void PadMapper::press(int id, std::uint16_t source, std::uint64_t now) {
    Pad* pad = find(id);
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

void PadMapper::release(int id, std::uint16_t source, std::uint64_t now) {
    Pad* pad = find(id);
    if (!pad || !(pad->held & source)) return;
    pad->held = static_cast<std::uint16_t>(pad->held & ~source);
    settle(now);
}

void PadMapper::axis(int id, PadAxis axis, int value, std::uint64_t now) {
    // A pair of directions on one axis, with a dead zone and some slack before
    // a direction counts as let go, so a stick resting near the edge does not chatter.
    const auto pair = [&](std::uint16_t negative, std::uint16_t positive, int pressAt, int releaseAt) {
        const auto follow = [&](std::uint16_t source, bool beyond, bool within) {
            const Pad* pad = find(id);
            if (!pad) return;
            if (!(pad->held & source) && beyond) press(id, source, now);
            else if ((pad->held & source) && within) release(id, source, now);
        };
        follow(negative, value <= -pressAt, value > -releaseAt);
        if (positive) follow(positive, value >= pressAt, value < releaseAt);
    };
    switch (axis) {
        case PadAxis::LeftX: pair(kStickLeft, kStickRight, kStickPress, kStickRelease); break;
        case PadAxis::LeftY: pair(kStickUp, kStickDown, kStickPress, kStickRelease); break;
        case PadAxis::TriggerRight: pair(0, kRightTrigger, kTriggerPress, kTriggerRelease); break;
        case PadAxis::TriggerLeft: pair(0, kLeftTrigger, kTriggerPress, kTriggerRelease); break;
        default: break;
    }
}

bool PadMapper::wanted(std::size_t key) const {
    for (const auto& [id, pad] : pads_)
        if (pad.held & kSourcesOf[key]) return true;
    return false;
}

void PadMapper::settle(std::uint64_t now) {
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

}  // namespace skidpelt::frontend
