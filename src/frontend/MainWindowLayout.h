#pragma once
// The main window's menus, its status frame's caption and its gauges' faces,
// as both editions build them: the Qt window from these rows, the page from
// the same rows in its generated module. Where the parts lie is the core's
// screen layout (game/Screen.h); what is checked and what the gauges show, its
// screen model.
#include <array>
#include <span>

#include "replay/Replay.h"

namespace skidpelt::frontend {

struct MenuItem {
    const char* name;     // the page's id
    const char* caption;  // with & before the underlined letter
    replay::MenuCommand command;
    const char* shortcut = "";  // as Qt writes it: "Ctrl+N", "F2"
    bool checkable = false;
};

struct Menu {
    const char* name;
    const char* caption;
    std::span<const MenuItem> items;
};

namespace mainwindow {

using enum replay::MenuCommand;

inline constexpr MenuItem kFileItems[] = {
    {"mnuNew", "&New Game", NewGame, "Ctrl+N"},
    {"mnuExit", "E&xit", Exit, "Ctrl+E"},
};
inline constexpr MenuItem kOptionsItems[] = {
    {"mnuMusic", "&Music", Music, "F2", true},
    {"mnuSound", "&Sound", Sound, "F3", true},
    {"mnuPause", "&Pause", Pause, "F4", true},
};
inline constexpr MenuItem kHelpItems[] = {
    {"mnuAbout", "&About", About},
};
inline constexpr Menu kMenus[] = {
    {"mnuFile", "&File", kFileItems},
    {"mnuOptions", "&Options", kOptionsItems},
    {"mnuHelp", "&Help", kHelpItems},
};

// The menu item of a command.
constexpr const MenuItem& itemOf(replay::MenuCommand command) {
    for (const Menu& m : kMenus)
        for (const MenuItem& i : m.items)
            if (i.command == command) return i;
    throw "no menu item for the command";  // at compile time, a build error
}

inline constexpr const char* kStatusCaption = "Status";

// A gauge's caption below its dial and the five marks round it, left to right.
struct GaugeFace {
    const char* caption;
    std::array<const char*, 5> marks;
};
inline constexpr int kGaugePoints = 7;  // the caption's and the marks' face size
inline constexpr GaugeFace kSpeedFace{"Speed", {"0", "15", "30", "45", "60"}};
inline constexpr GaugeFace kDamageFace{"Damage", {"0%", "25%", "50%", "75%", "100%"}};

// The status bar's panels are named this, numbered from 1.
inline constexpr const char* kPanelName = "Panel";

}  // namespace mainwindow

}  // namespace skidpelt::frontend
