#pragma once
// What a game controller's buttons and sticks mean to the game, whoever reads
// the controller (SDL on the desktop, the Gamepad API in the browser): the
// d-pad, the left stick, A/B and the triggers become the arrow keys' virtual
// key codes with the keyboard's auto-repeat, Start and Back the Pause and New
// Game commands; while a dialog is up they move its focus and press its
// buttons instead. No Qt and no SDL here.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace skidpelt::frontend {

enum class PadMenu { Pause, NewGame };
enum class PadDirection { Up, Down, Left, Right };

// Where a pad's input goes; the main window and the open dialog take it.
class GamepadSink {
public:
    virtual ~GamepadSink() = default;
    virtual void padKeyDown(int virtualKey, bool autoRepeat) = 0;
    virtual void padKeyUp(int virtualKey) = 0;
    virtual void padMenu(PadMenu command) = 0;
    // The d-pad in a dialog: through a list's rows where it goes up and down,
    // from one button to the next otherwise.
    virtual void padFocus(PadDirection direction) = 0;
    virtual void padActivate() = 0;
    virtual void padCancel() = 0;
    // While true the pad works the dialog rather than the car.
    virtual bool padInDialog() const = 0;
};

struct KeyRepeat {
    int delayMs = 500;
    int intervalMs = 33;
};

// The buttons and axes the game gives a meaning to, by their place on a
// standard pad; everything else is Other.
enum class PadButton { DpadUp, DpadDown, DpadLeft, DpadRight, A, B, Start, Back, Other };
enum class PadAxis { LeftX, LeftY, TriggerLeft, TriggerRight, Other };

class PadMapper {
public:
    using Warn = std::function<void(const std::string&)>;
    PadMapper(GamepadSink& sink, KeyRepeat repeat, Warn warn)
        : sink_(sink), repeat_(repeat), warn_(std::move(warn)) {}

    // Stick and trigger travel (of 32767) at which a direction counts as pressed,
    // and below which it counts as let go again.
    static constexpr int kStickPress = 12000, kStickRelease = 8000;
    static constexpr int kTriggerPress = 8000, kTriggerRelease = 4000;

    // `pad` is any id that stays the pad's while it is there; `now` any clock
    // in milliseconds that never goes back. Each call may reach the sink, and
    // the sink may call in again (a dialog's loop).
    void connected(int pad, const std::string& name);
    // A pad of the platform's own (the page's touch controls): there from the
    // start, and never announced as a gamepad.
    void adopt(int pad) { pads_.try_emplace(pad); }
    void disconnected(int pad, std::uint64_t now);
    void button(int pad, PadButton button, bool down, std::uint64_t now);
    // Sticks -32768 (left, up) to 32767; triggers 0 to 32767.
    void axis(int pad, PadAxis axis, int value, std::uint64_t now);
    // Brings the game's keys in line with what the pads hold; sends due repeats.
    void settle(std::uint64_t now);

    bool knows(int pad) const { return pads_.count(pad) != 0; }
    int padsConnected() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        std::string name;
        std::uint16_t held = 0;  // sources pressed as game keys
    };
    struct Key {
        bool down = false;       // as far as the game knows
        std::uint64_t due = 0;   // of the next auto-repeat
    };
    Pad* find(int pad);
    void press(int pad, std::uint16_t source, std::uint64_t now);
    void release(int pad, std::uint16_t source, std::uint64_t now);
    bool wanted(std::size_t key) const;

    GamepadSink& sink_;
    KeyRepeat repeat_;
    Warn warn_;
    std::map<int, Pad> pads_;
    std::array<Key, 4> keys_{};  // Left, Up, Right, Down
};

}  // namespace skidpelt::frontend
