#pragma once
// Game controllers through SDL's game controller subsystem, driving the game as
// a second keyboard: the d-pad, the left stick, A/B and the triggers become the
// arrow keys' virtual key codes with the keyboard's auto-repeat, Start and Back
// the Pause and New Game commands; while a dialog is up they move its focus and
// press its buttons instead. Pads may come and go while the game runs.
#include <QObject>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

class QTimer;
class QElapsedTimer;
class QWidget;
struct _SDL_GameController;

namespace skidpelt::ui {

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

// The d-pad in a dialog stands for Tab: from now on the focused control shows
// its focus frame, as it does once Tab has moved the focus. Qt marks a window so
// only for the Tab key itself.
void showFocusFrame(QWidget* dialog);

struct KeyRepeat {
    int delayMs = 500;
    int intervalMs = 33;
};
// The desktop's keyboard repeat where Qt knows it. Needs a QGuiApplication.
KeyRepeat keyboardRepeat();

class Gamepad {
public:
    using Warn = std::function<void(const std::string&)>;
    // Without a warn function, lines go to standard error.
    Gamepad(GamepadSink& sink, KeyRepeat repeat = {}, Warn warn = {});
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // False when SDL's game controller subsystem would not start: no pads then.
    bool available() const { return available_; }
    // Takes what SDL has noticed (pads plugged in or out, buttons, sticks) and
    // sends the auto-repeats that are due. `nowMs` is any clock that never goes
    // back. Safe to call again from inside a call it makes to the sink, as a
    // dialog's event loop does.
    void pump(std::uint64_t nowMs);
    // How long until the next pump is worth making: short while a pad is
    // there, long enough otherwise to do no more than notice one arriving.
    int pollIntervalMs() const { return pads_.empty() ? kIdlePollMs : kPadPollMs; }
    int padsConnected() const { return static_cast<int>(pads_.size()); }

    static constexpr int kPadPollMs = 8;
    static constexpr int kIdlePollMs = 500;
    // Stick and trigger travel (of 32767) at which a direction counts as pressed,
    // and below which it counts as let go again.
    static constexpr int kStickPress = 12000, kStickRelease = 8000;
    static constexpr int kTriggerPress = 8000, kTriggerRelease = 4000;

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::string name;
        std::uint16_t held = 0;  // sources pressed as game keys
    };
    struct Key {
        bool down = false;       // as far as the game knows
        std::uint64_t due = 0;   // of the next auto-repeat
    };
    struct PadEvent {
        int type;
        int which;
        int control;
        int value;
    };

    void handle(const PadEvent& e, std::uint64_t now);
    void added(int deviceIndex);
    void removed(int instance, std::uint64_t now);
    Pad* find(int instance);
    void press(int instance, std::uint16_t source, std::uint64_t now);
    void release(int instance, std::uint16_t source, std::uint64_t now);
    void axis(int instance, int axis, int value, std::uint64_t now);
    // Brings the game's keys in line with what the pads hold; sends due repeats.
    void settle(std::uint64_t now);
    bool wanted(std::size_t key) const;

    GamepadSink& sink_;
    KeyRepeat repeat_;
    Warn warn_;
    bool available_ = false;
    std::map<int, Pad> pads_;  // by SDL instance id
    std::array<Key, 4> keys_{};  // Left, Up, Right, Down
    std::deque<PadEvent> queue_;
};

// Pumps a Gamepad from the Qt event loop at the pace it asks for.
class GamepadDriver : public QObject {
public:
    explicit GamepadDriver(Gamepad& pad, QObject* parent = nullptr);
    ~GamepadDriver() override;

private:
    void tick();

    Gamepad& pad_;
    QTimer* timer_;
    QElapsedTimer* clock_;
};

}  // namespace skidpelt::ui
