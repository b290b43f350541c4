#pragma once
// What the page does for the core, as the page's script (library.js) provides
// it. Texts go out as UTF-8; sizes and positions in CSS pixels or twips as named.
#include <cstdint>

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

// Sound: player 0 the music, 1 the waves; op 0 load (returns whether it can
// sound), 1 unload, 2 start, 3 pause, 4 resume, 5 halt, 6 sounding?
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

// A picture file's bytes decoded by the browser, waiting for it: RGBA in a
// block the caller frees, its size in size[0..1]; null when it is no picture.
std::uint8_t* sk_decode_picture(const std::uint8_t* bytes, int length, std::int32_t* size);

// The program has ended: the page shows so, with the session's replay.
void sk_program_ended(const std::uint8_t* replay, int bytes, const char* summary);
}

namespace skidpelt::web {

enum class WindowKind { Splash = 1, Main, SelectCar, RoundOver, Cheat, About, WinGame };

// Event kinds from the page, as sk_wait_event reports them.
enum class EventKind {
    Timer = 1,        // a: timer id
    KeyDown,          // a: virtual key, b: shift, c: source (1 keyboard, 2 pad)
    KeyUp,            // a, b, c as KeyDown
    KeyboardLost,     // the page lost the focus
    Menu,             // a: replay::MenuCommand
    PlayerDone,       // a: 0 music, 1 wave
    CarClicked,       // a: index in the list
    CarOK,
    CarCancel,
    CarCloseBox,
    ReportOK,
    SkillChosen,      // a: 1..4
    CheatCloseBox,
    AboutOK,
    VictoryButton,    // a: 1 yes
    MessageAnswer,    // a: 1 OK or Yes, 0 No
    Hidden,           // the tab went out of sight
    PadConnected,     // a: pad id; text: its name
    PadDisconnected,  // a: pad id
    PadButton,        // a: pad id, b: frontend::PadButton, c: 1 down
    PadAxis,          // a: pad id, b: frontend::PadAxis, c: -32768..32767
    PadPoll,          // the pads were read: the moment for due repeats
};

}  // namespace skidpelt::web
