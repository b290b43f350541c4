#pragma once
// Each dialog's controls, in twips, as both editions lay them out: the Qt
// windows are built from these rows, and the page from the same rows, which
// the build writes into its generated module. What a control does when it is
// clicked, and what it shows, is each edition's own (its handlers and its
// model); where it lies and what it is called is said here only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameState.h"

namespace skidpelt::frontend {

enum class ControlKind : std::uint8_t {
    Label,       // text; `caption` the fixed text, if any
    Button,      // a push button with `caption` on it
    List,        // a list box; `caption` names it for screen readers
    Picture,     // a picture box that takes its picture's size; `caption` names it
    Image,       // the picture in `file`, fitted into the box; `caption` says what it shows
    Frame,       // a group box with `caption` on its edge; controls may lie in it
    TextBox,     // read-only text; `caption` names it
    StatusLine,  // a sunken status panel
    Sunken,      // a sunken box; what follows it lies on the window, over it
};

// How a label's text stands in its box (at the top on the left unless told),
// or an image's picture in its.
enum LabelStyle : unsigned {
    kStandsOnBottom = 1,  // a box one line high: the text keeps its descenders
    kCentred = 2,
    kWraps = 4,
    kFitsText = 8,   // as wide as its text, and never less high than its box
    kOwnSize = 16,   // a picture at its own size from the top left, not fitted
};

inline constexpr int kDialogPoints = 8;  // the dialogs' face size
inline constexpr int kBannerPoints = 18;  // the playfield's banner
// A point size on a 96-dpi screen in pixels, rounded half up as Windows rounds it.
constexpr int pixelsFor(int points) { return (points * 96 + 36) / 72; }

struct Control {
    ControlKind kind;
    const char* name;  // the desktop's object name; the page's id is `window-name` (or `name`, see `bare`)
    float left, top, width, height;
    const char* caption = "";
    unsigned style = 0;
    const char* parent = nullptr;  // the frame it lies in, by name; null for the window
    // A row of `count` like controls, each `step` twips below the one before,
    // named `name` followed by its number from `first`.
    int count = 1;
    float step = 0;
    int first = 0;
    bool bare = false;  // the page knows it by its name alone
    const char* file = nullptr;  // an Image's picture, in the data folder
    int points = kDialogPoints;
    float indent = 0;  // a label's text keeps this far from its box's left edge
};

struct DialogLayout {
    const char* name;          // the window's object name, which prefixes the page's ids
    const char* title;
    float width, height;       // of the client, in twips; of the whole window where it has no title bar
    bool closeBox;
    std::span<const Control> controls;  // a frame before what lies in it
};

// One control as it is built: a row's member with its own name and place.
struct PlacedControl {
    const Control* row;
    std::string name;
    std::string pageId;
    float left, top, width, height;
    int number;  // in its row; -1 for a control alone
};
std::vector<PlacedControl> placed(const DialogLayout& layout);

// The layout's row of that name (a row's name without its numbers).
constexpr const Control& row(const DialogLayout& layout, std::string_view name) {
    for (const Control& c : layout.controls)
        if (name == c.name) return c;
    throw "no such control";  // at compile time, a build error
}

namespace dialogs {
using enum ControlKind;

// What graphics/title.png shows, for those who cannot see it.
inline constexpr const char* kTitlePictureName = "Skidpelt: a car on a road among animals and traffic cones";

inline constexpr Control kSelectCarControls[] = {
    {.kind = List, .name = "File1", .left = 0, .top = 0, .width = 1935, .height = 2820, .caption = "Cars", .bare = true},
    {.kind = Picture, .name = "Image1", .left = 2040, .top = 60, .width = 1215, .height = 495, .caption = "Car picture"},
    {.kind = Label, .name = "Label1", .left = 3540, .top = 60, .width = 780, .height = 240, .caption = "Name:"},
    {.kind = Label, .name = "Label2", .left = 4320, .top = 60, .width = 2760, .height = 240},
    {.kind = Label, .name = "Label3", .left = 3540, .top = 300, .width = 780, .height = 240, .caption = "Accel:"},
    {.kind = Label, .name = "Label4", .left = 4320, .top = 300, .width = 2760, .height = 240},
    {.kind = Label, .name = "Label5", .left = 3540, .top = 540, .width = 780, .height = 240, .caption = "Braking:"},
    {.kind = Label, .name = "Label6", .left = 4320, .top = 540, .width = 2760, .height = 240},
    {.kind = Label, .name = "Label7", .left = 3540, .top = 780, .width = 780, .height = 240, .caption = "Coasting:"},
    {.kind = Label, .name = "Label8", .left = 4320, .top = 780, .width = 2760, .height = 240},
    {.kind = Label, .name = "Label9", .left = 3540, .top = 1020, .width = 780, .height = 240, .caption = "Damage:"},
    {.kind = Label, .name = "Label10", .left = 4320, .top = 1020, .width = 2760, .height = 240},
    {.kind = Frame, .name = "Frame1", .left = 3540, .top = 1320, .width = 3555, .height = 1515, .caption = "Comments"},
    {.kind = TextBox, .name = "Text1", .left = 60, .top = 180, .width = 3435, .height = 1275, .caption = "Comments",
     .parent = "Frame1"},
    {.kind = Button, .name = "cmdOK", .left = 2160, .top = 1860, .width = 1215, .height = 495, .caption = "OK", .bare = true},
    {.kind = Button, .name = "cmdCancel", .left = 2160, .top = 2340, .width = 1215, .height = 495, .caption = "Cancel",
     .bare = true},
};
inline constexpr DialogLayout kSelectCar{"frmSelectCar", "Select Car", 7125, 2850, true, kSelectCarControls};

inline constexpr Control kRoundOverControls[] = {
    {.kind = Label, .name = "Label1", .left = 60, .top = 120, .width = 4575, .height = 195,
     .style = kStandsOnBottom | kCentred},
    // One line high, like the bonus beside it, so the two share a baseline.
    {.kind = Label, .name = "Label4", .left = 2100, .top = 600, .width = 1020, .height = 195, .caption = "Time Bonus: ",
     .style = kStandsOnBottom},
    {.kind = Label, .name = "Label5", .left = 3120, .top = 600, .width = 975, .height = 195, .style = kStandsOnBottom},
    {.kind = Frame, .name = "Frame1", .left = 0, .top = 420, .width = 1995, .height = 3435,
     .caption = "Breakdown of Smites"},
    // A row for each species code, names and counts.
    {.kind = Label, .name = "Label2_", .left = 60, .top = 300, .width = 900, .height = 240, .parent = "Frame1",
     .count = kSpeciesCodes, .step = 240},
    {.kind = Label, .name = "Label3_", .left = 960, .top = 300, .width = 975, .height = 240, .parent = "Frame1",
     .count = kSpeciesCodes, .step = 240},
    {.kind = Button, .name = "Command1", .left = 3420, .top = 3780, .width = 1215, .height = 495, .caption = "OK"},
};
inline constexpr DialogLayout kRoundOver{"frmRoundOver", "Round Over", 4680, 4305, false, kRoundOverControls};

inline constexpr Control kCheatControls[] = {
    {.kind = Frame, .name = "Frame1", .left = 0, .top = 0, .width = 1395, .height = 1995, .caption = "Change Skill To:"},
    {.kind = Button, .name = "cmdSkill1", .left = 60, .top = 240, .width = 1275, .height = 435, .caption = "1",
     .parent = "Frame1", .bare = true},
    {.kind = Button, .name = "cmdSkill2", .left = 60, .top = 660, .width = 1275, .height = 435, .caption = "2",
     .parent = "Frame1", .bare = true},
    {.kind = Button, .name = "cmdSkill3", .left = 60, .top = 1080, .width = 1275, .height = 435, .caption = "3",
     .parent = "Frame1", .bare = true},
    {.kind = Button, .name = "cmdSkill4", .left = 60, .top = 1500, .width = 1275, .height = 435, .caption = "4",
     .parent = "Frame1", .bare = true},
    {.kind = StatusLine, .name = "StatusBar1", .left = 0, .top = 2310 - 285, .width = 1440, .height = 285},
};
inline constexpr DialogLayout kCheat{"frmCheat", "Cheater!!", 1440, 2310, true, kCheatControls};

inline constexpr Control kAboutControls[] = {
    {.kind = Label, .name = "lblVersion", .left = 45, .top = 45, .width = 2205, .height = 240, .indent = 45},
    // Spread evenly from 315 to 1665 twips down.
    {.kind = Label, .name = "lblCredit", .left = 0, .top = 315, .width = 2250, .height = 337.5f, .style = kWraps,
     .count = 5, .step = 337.5f, .first = 1, .indent = 90},
    // The lines stand at the window's very edge; their text keeps a margin from it.
    {.kind = Label, .name = "lblJoke", .left = 0, .top = 2295, .width = 4050, .height = 195, .style = kStandsOnBottom,
     .indent = 90},
    {.kind = Image, .name = "Image1", .left = 2250, .top = 0, .width = 2970, .height = 1605,
     .caption = kTitlePictureName, .file = "graphics/title.png"},
    {.kind = Button, .name = "Command1", .left = 4050, .top = 1980, .width = 1185, .height = 510, .caption = "OK"},
};
inline constexpr DialogLayout kAbout{"frmAbout", "About Skidpelt", 5265, 2490, false, kAboutControls};

// As wide as the challenge's box, which is 15 twips wider than the window was.
inline constexpr Control kWinGameControls[] = {
    {.kind = Label, .name = "Label1", .left = 0, .top = 0, .width = 4635, .height = 315, .style = kCentred},
    {.kind = Label, .name = "Label2", .left = 0, .top = 420, .width = 4695, .height = 1755, .style = kWraps},
    {.kind = Button, .name = "Command1", .left = 60, .top = 2280, .width = 1215, .height = 495, .caption = "Yes"},
    {.kind = Button, .name = "Command2", .left = 1380, .top = 2280, .width = 1215, .height = 495, .caption = "No"},
};
inline constexpr DialogLayout kWinGame{"frmWinGame", "You Won!!", 4695, 2835, false, kWinGameControls};

// The splash has no title bar nor frame of the system's: its size is the
// whole window's. Its lines sit on the window rather than in the sunken frame,
// so a long one is not cut at the frame's edge.
inline constexpr float kSplashFrameLeft = 150, kSplashFrameTop = 60;
inline constexpr Control kSplashControls[] = {
    {.kind = Sunken, .name = "Frame1", .left = kSplashFrameLeft, .top = kSplashFrameTop, .width = 7080, .height = 4050},
    {.kind = Label, .name = "lblTitle", .left = kSplashFrameLeft + 5340, .top = kSplashFrameTop + 120, .width = 1695,
     .height = 495, .style = kStandsOnBottom, .bare = true, .points = 24},
    {.kind = Label, .name = "lblVersion", .left = kSplashFrameLeft + 5355, .top = kSplashFrameTop + 600, .width = 1725,
     .height = 240, .style = kFitsText, .bare = true},
    {.kind = Image, .name = "Image1", .left = kSplashFrameLeft + 90, .top = kSplashFrameTop + 810, .width = 5955,
     .height = 3210, .caption = kTitlePictureName, .style = kOwnSize,
     .file = "graphics/title.png"},
    {.kind = Label, .name = "lblLoading", .left = kSplashFrameLeft + 6300, .top = kSplashFrameTop + 3780,
     .width = 7380 - kSplashFrameLeft - 6300, .height = 240, .style = kFitsText, .bare = true},
};
inline constexpr DialogLayout kSplash{"frmSplash", "", 7380, 4245, false, kSplashControls};

}  // namespace dialogs

}  // namespace skidpelt::frontend
