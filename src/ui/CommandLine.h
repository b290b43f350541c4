#pragma once
// The options of `skidpelt`. They are parsed before the QApplication exists, so
// that --help and --version answer without a display.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace skidpelt::ui {

struct CommandLine {
    // Watch: a replay in the window; Verify: a replay run headless, its end printed.
    enum class Action { Play, Watch, Verify, ShowHelp, ShowVersion, Fail };
    Action action = Action::Play;
    std::optional<std::string> dataDir;  // the folder's name as the file system's bytes
    int scale = 0;                        // 1 to 4; 0 leaves the desktop's own scaling alone
    std::string recordTo;                 // Play: the replay to write at the end; empty for none
    std::string replay;                   // Watch and Verify: the replay to read
    // Help or version for standard output; for Fail, one line of error and the usage.
    QString text;

    int exitStatus() const { return action == Action::Fail ? 2 : 0; }
};

inline constexpr int kMaxScale = 4;

// `arguments` as QCoreApplication would give them, the program first.
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace skidpelt::ui
