#pragma once
// What the page does for the core, as the page's script (library.js) provides
// it. Texts go out as UTF-8; sizes and positions in CSS pixels or twips as named.
#include <cstdint>

#include "frontend/PadMapping.h"

extern "C" {

// The next event for the core, waiting for one if none is queued: the only
// place where the core's stack stands still while the browser runs. Fills
// out[0..3] (kind, a, b, c) and returns a UTF-8 text the caller frees, or null.
char* sk_wait_event(std::int32_t* out);

// Timer `id` fires once, `delayMs` from now; a negative delay disarms it.
void sk_arm_timer(int id, double delayMs);

// The page's elements by id: text, visibility, check marks, a gauge's needle.
void sk_set_text(const char* id, const char* text);
void sk_set_shown(const char* id, int shown);
void sk_set_checked(const char* id, int checked);
void sk_set_gauge(int which, int minimum, int maximum, int value);
void sk_set_caption(const char* text);
void sk_place(const char* id, int left, int top);

// Windows: kind is one of WindowKind.
void sk_open_window(int kind);
void sk_close_window(int kind);
void sk_add_car(int index, const char* name);
// Picture `id` (a car's, in Select Car), or 0 for the empty box.
void sk_set_car_image(int id);
void sk_message_box(const char* text, const char* title, int yesNo);
void sk_close_message_box();

// Banner text measured in the banner's font, in CSS pixels.
double sk_text_width(const char* text);
double sk_text_height();
// The main window's outer box and its top on the page, in CSS pixels.
void sk_window_metrics(double* out);

double sk_time_of_day();
double sk_random32();
void sk_warn(const char* line);

// Sound: player 0 the music, 1 the waves; op one of MediaOp (Load returns
// whether it can sound, Sounding whether it still does).
int sk_media(int player, int op, const char* file);
void sk_play_sound(const char* path);
void sk_preload_sound(const char* path);

// A picture decoded by the browser, as RGBA into `rgba` (w*h*4 bytes), which
// the core allocates after sk_picture_size has told the size. Returns 0 when
// the path holds no picture the page could decode.
int sk_picture_size(const char* path, std::int32_t* size);
void sk_picture_pixels(const char* path, std::uint8_t* rgba);

// The pad in a dialog: focus moves in direction (frontend::PadDirection), the focused
// control is pressed, or the dialog's Cancel.
void sk_pad_focus(int direction);
void sk_pad_activate();
void sk_pad_cancel();

// Watching a replay: the page gives the core only F4 and Escape, then hears how
// it came out; start_afresh reloads the page into a game of its own.
void sk_watching();
void sk_watched(int ok, int stopped, const char* summary);
void sk_start_afresh();

// The player's own file at `path` (in the user's car folder), read from the
// browser's storage into the file system if it is not there yet, and decoded
// as a picture too when `picture`, waiting for it. 0 when the browser keeps
// no such file.
int sk_fetch_own_file(const char* path, int picture);

// A picture file's bytes decoded by the browser, waiting for it: RGBA in a
// block the caller frees, its size in size[0..1]; null when it is no picture.
std::uint8_t* sk_decode_picture(const std::uint8_t* bytes, int length, std::int32_t* size);

// The program has ended: the page shows so, with the session's replay.
void sk_program_ended(const std::uint8_t* replay, int bytes, const char* summary);
}

namespace skidpelt::web {

// The lists below are the page's numbers too: the build writes them into the
// page's generated module (PageTables.cpp), so each is written here only.

#define SKIDPELT_WINDOW_KINDS(X) \
    X(Splash, 1)                 \
    X(Main, 2)                   \
    X(SelectCar, 3)              \
    X(RoundOver, 4)              \
    X(Cheat, 5)                  \
    X(About, 6)                  \
    X(WinGame, 7)

// Event kinds from the page, as sk_wait_event reports them.
#define SKIDPELT_EVENT_KINDS(X)                                                      \
    X(Timer, 1)            /* a: timer id */                                         \
    X(KeyDown, 2)          /* a: virtual key, b: shift, c: source (1 keyboard, 2 pad) */ \
    X(KeyUp, 3)            /* a, b, c as KeyDown */                                  \
    X(KeyboardLost, 4)     /* the page lost the focus */                             \
    X(Menu, 5)             /* a: replay::MenuCommand */                              \
    X(PlayerDone, 6)       /* a: 0 music, 1 wave */                                  \
    X(CarClicked, 7)       /* a: index in the list */                                \
    X(CarOK, 8)                                                                      \
    X(CarCancel, 9)                                                                  \
    X(CarCloseBox, 10)                                                               \
    X(ReportOK, 11)                                                                  \
    X(SkillChosen, 12)     /* a: 1..4 */                                             \
    X(CheatCloseBox, 13)                                                             \
    X(AboutOK, 14)                                                                   \
    X(VictoryButton, 15)   /* a: 1 yes */                                            \
    X(MessageAnswer, 16)   /* a: 1 OK or Yes, 0 No */                                \
    X(Hidden, 17)          /* the tab went out of sight */                           \
    X(PadConnected, 18)    /* a: pad id; text: its name */                           \
    X(PadDisconnected, 19) /* a: pad id */                                           \
    X(PadButton, 20)       /* a: pad id, b: frontend::PadButton, c: 1 down */        \
    X(PadAxis, 21)         /* a: pad id, b: frontend::PadAxis, c: -32768..32767 */   \
    X(PadPoll, 22)         /* the pads were read: the moment for due repeats */

// What sk_media asks of a player.
#define SKIDPELT_MEDIA_OPS(X) \
    X(Load, 0)                \
    X(Unload, 1)              \
    X(Start, 2)               \
    X(Pause, 3)               \
    X(Resume, 4)              \
    X(Halt, 5)                \
    X(Sounding, 6)

#define SKIDPELT_ENUMERATOR(name, value) name = value,
enum class WindowKind { SKIDPELT_WINDOW_KINDS(SKIDPELT_ENUMERATOR) };
enum class EventKind { SKIDPELT_EVENT_KINDS(SKIDPELT_ENUMERATOR) };
enum class MediaOp { SKIDPELT_MEDIA_OPS(SKIDPELT_ENUMERATOR) };
#undef SKIDPELT_ENUMERATOR
#define SKIDPELT_COUNT(name, value) +1
inline constexpr int kWindowKinds = 0 SKIDPELT_WINDOW_KINDS(SKIDPELT_COUNT);
#undef SKIDPELT_COUNT

// The standard gamepad layout's button numbers (the Gamepad API's), and what
// the game makes of each; the triggers are read as axes.
struct StandardButton {
    int index;
    frontend::PadButton button;
};
inline constexpr StandardButton kStandardButtons[] = {
    {12, frontend::PadButton::DpadUp}, {13, frontend::PadButton::DpadDown}, {14, frontend::PadButton::DpadLeft},
    {15, frontend::PadButton::DpadRight}, {0, frontend::PadButton::A}, {1, frontend::PadButton::B},
    {9, frontend::PadButton::Start}, {8, frontend::PadButton::Back}};
inline constexpr int kStandardLeftTrigger = 6, kStandardRightTrigger = 7;

// The page's touch controls are a pad of the page's own, under an id no
// Gamepad API pad has: its d-pad drives the car with the pad's repeat.
inline constexpr int kTouchPad = -1;

}  // namespace skidpelt::web
