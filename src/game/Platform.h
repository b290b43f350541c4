#pragma once
// Everything the game needs from the machine it runs on. The Qt/SDL window
// implements it for play; tests implement it with a fake and a virtual clock.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "files/PlatformFiles.h"
#include "game/Screen.h"

namespace skidpelt {

class SelectCarDialog;
class RoundOverDialog;
class CheatDialog;
class AboutDialog;
class WinGameDialog;
class SplashWindow;

// A modal dialog, by its model; each model says when it is `closed`.
using ModalDialog = std::variant<SelectCarDialog*, RoundOverDialog*, CheatDialog*, AboutDialog*>;

enum class TimerId {
    Timer1,     // the game tick
    Timer2,     // the round clock
    Timer3,     // the Ready/Set/Go countdown
    WinGame,    // the victory dialog's typewriter
    Splash,     // the splash window's one-second timer
};
inline constexpr int kTimerCount = 5;

// A multimedia player driven by properties and command strings:
// "open", "play", "stop", "Close". Outcomes are never reported back; a tune that
// finishes by itself comes back as the game's MMCMidiPlay_Done/MMCWavPlay_Done.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    virtual void setDeviceType(std::string_view type) = 0;
    virtual void setFileName(std::string_view file) = 0;
    virtual void setWait(bool wait) = 0;
    virtual void setNotify(bool notify) = 0;
    virtual void command(std::string_view cmd) = 0;
};

struct WindowMetrics {
    float outerWidth = 0;   // twips, frame, title and menu bar included
    float outerHeight = 0;
    float screenTop = 0;    // twips from the top of the screen; may be negative
};

struct TextSize {
    float width = 0;   // twips
    float height = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Reads and decodes a picture file; null when it is missing or not a picture.
    virtual PictureRef loadPicture(const std::string& path) = 0;

    // Files and folders, answered at once (PlatformFiles.h tells the paths).
    // A folder's entries, every kind of them.
    virtual FolderListing listFolder(const std::string& path) = 0;
    // A regular file's bytes, whole, if it holds no more than maxBytes. Anything
    // else under that name (a FIFO, a device) is refused without being opened
    // for long or read.
    virtual FileContents readFile(const std::string& path, std::size_t maxBytes) = 0;

    // A timer was enabled, disabled or given a new interval. Enabling starts its
    // count afresh. A new interval on an enabled timer keeps its phase: the next
    // firing comes one new interval after the last one was due (at once when that
    // moment has passed). Firings keep to their deadlines, each one interval after
    // the last was due, so a late one does not push back the rest; a moment missed
    // altogether is dropped. An interval of zero or less never fires. TimerPhase
    // does this arithmetic.
    virtual void timerChanged(TimerId id, bool enabled, int intervalMs) = 0;

    // A modal dialog (Select Car, the round report, the skill dialog, About):
    // returns when its model's `closed` is set. Enabled timers keep firing meanwhile.
    virtual void runModal(ModalDialog dialog) = 0;
    // Modeless: returns at once; the dialog lives until the program ends.
    virtual void showWinGame(WinGameDialog& dialog) = 0;
    // The splash window at start-up, and its hand-over to the main window.
    virtual void showSplash(SplashWindow& splash) = 0;
    virtual void destroySplash() = 0;
    // Showing the main window the first time runs its load step (Game::Form_Load).
    virtual void showMainWindow() = 0;
    virtual void hideMainWindow() = 0;

    virtual void messageBox(const std::string& text, const std::string& title) = 0;
    // The same box, offering `details` (why a file was refused, say) to a player
    // who asks for them; a platform with nowhere to show them shows the plain box.
    virtual void messageBoxWithDetails(const std::string& text, const std::string& title,
                                       const std::string& /*details*/) {
        messageBox(text, title);
    }
    // True for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;

    virtual MediaPlayer& midiPlayer() = 0;
    virtual MediaPlayer& wavPlayer() = 0;
    // Plays a wave file without waiting; a new sound cuts off the one still playing.
    virtual void playSound(const std::string& path) = 0;
    // Decodes a wave file now, so that its first playSound costs no decoding.
    virtual void preloadSound(const std::string& path) = 0;

    virtual float timeOfDay() = 0;  // seconds since midnight
    virtual std::string programFolder() = 0;
    // The player's own car folder, listed after the program's cars; empty when
    // there is none. The game only reads it and never creates it.
    virtual std::string userCarFolder() = 0;
    virtual WindowMetrics windowMetrics() = 0;
    virtual TextSize bannerTextSize(const std::string& text) = 0;
    // New Game's shortcut as the start banner names it: where the platform
    // keeps Ctrl+N for itself (a browser's new window), the key that works there.
    virtual std::string newGameKeyName() { return "Ctrl-N"; }

    // One line for the person who started the game (standard error), never a dialog.
    virtual void warn(const std::string& line) = 0;

    // Ends the program at once: closes the players, leaves no window behind and
    // never returns.
    [[noreturn]] virtual void endProgram() = 0;
};

}  // namespace skidpelt
