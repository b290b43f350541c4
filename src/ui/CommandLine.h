#pragma once
// The options of `skidpelt`. They are parsed before the QApplication exists, so
// that --help and --version answer without a display.
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace skidpelt::ui {

// How the program ends; --help, the man page and the README tell them alike.
enum ExitStatus : int {
    kExitDone = 0,
    kExitNoDisplay = 1,
    kExitRefused = 2,          // an option, a replay or a file to record into
    kExitReplayNotWritten = 3,
};

struct CommandLine {
    // Watch: a replay in the window; Verify: a replay run headless, its end printed.
    enum class Action { Play, Watch, Verify, ShowHelp, ShowVersion, Fail };
    Action action = Action::Play;
    std::optional<std::string> dataDir;  // the folder's name as the file system's bytes
    int scale = 0;                        // 1 to 4 as given; 0 when not given
    std::string recordTo;                 // Play: the replay to write at the end; empty for none
    std::string replay;                   // Watch and Verify: the replay to read
    // Help or version for standard output; for Fail, one line of error and the usage.
    QString text;

    int exitStatus() const { return action == Action::Fail ? kExitRefused : kExitDone; }
};

inline constexpr int kMaxScale = 4;

// `arguments` as argumentText gives them, the program first.
CommandLine parseCommandLine(const QStringList& arguments);

// An argument's bytes as text for the parser, UTF-8 where they are UTF-8 and
// each other byte kept as a lone surrogate, U+DC80 to U+DCFF: a file name need
// not be UTF-8, and must name the same file after parsing. argumentBytes gives
// the bytes back; it is also how any text the parser gave is written out.
QString argumentText(const char* bytes);
std::string argumentBytes(const QString& text);

// How large to draw the window: N device pixels to a pixel, or 0 to leave the
// desktop's own scaling alone. `note` is the one line for standard error when
// --scale had to be lowered.
struct ScaleChoice {
    int scale = 0;
    QString note;
    bool operator==(const ScaleChoice&) const = default;
};
// `requested` is --scale (0 when not given); `window` the main window at 1x
// without the desktop's frame; `available` the screen's available area in device
// pixels (empty when unknown); `devicePixelRatio` the desktop's own scaling.
// --scale is lowered to the largest that fits the screen, 1 at the least;
// without it, a desktop that does not scale by itself gets the largest of 3x
// and 2x that leaves room round the window.
ScaleChoice chooseScale(int requested, QSize window, QSize available, double devicePixelRatio);

// chooseScale for this screen, asked before the real application is made, which
// the scale must be set for. Says the note on standard error. `argv` is left as it is.
int screenScale(int requested, int argc, char** argv);

// What chooseScale needs of the primary screen: its available area in device
// pixels, and the desktop's own scaling.
struct ScreenSeen {
    QSize available;
    double ratio = 1;
};
// The main window at 1x without the desktop's frame, in pixels.
QSize unscaledWindow();
// Asked of a QGuiApplication that lives only for the question.
ScreenSeen screenThroughQt(int argc, char** argv);
// Asked of the X server directly, a few milliseconds sooner, where the answer is
// sure to be Qt's: Qt would take X, nothing in the environment scales it, one
// monitor, no settings daemon. Otherwise nothing. Where the desktop scales, the
// size is the native one, which Qt may round a pixel apart: chooseScale needs
// none then but for a scale asked, and for that the server is not asked.
std::optional<ScreenSeen> screenOverX(int requested, int argc, char** argv);

}  // namespace skidpelt::ui
