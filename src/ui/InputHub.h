#pragma once
// The one way into the game from the desktop. Timer firings, keys, menu
// commands, dialog clicks, the players' Done and the close box all come here
// and go on to the recorder that stands in front of the game: it keeps out
// whatever the game could not have taken at that moment, gives the game its
// time of day, and writes the session down when a recording is asked for.
// The keyboard and the pads meet here too (HeldKeys).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "disk/Files.h"
#include "replay/ReplayRecorder.h"
#include "ui/Gamepad.h"
#include "frontend/HeldKeys.h"

class QTimer;
class QWidget;

namespace skidpelt {
class Game;
}

namespace skidpelt::ui {

using frontend::HeldKeys;

class QtPlatform;

class InputHub : public GamepadSink {
public:
    using Source = HeldKeys::Source;

    // With an empty `recordTo` nothing is kept and nothing is ever written;
    // otherwise the session goes into `file`, open on `recordTo`, as it is played.
    InputHub(QtPlatform& platform, std::uint64_t seed, std::string recordTo = {}, files::GrowingFile file = {});
    ~InputHub() override;
    InputHub(const InputHub&) = delete;
    InputHub& operator=(const InputHub&) = delete;

    // What the game is built on.
    Platform& gamePlatform() { return recorder_; }
    // The game built on gamePlatform(); the platform's windows are made now.
    void attach(Game& game);

    // Hands the input on, if the game can take it now, and brings the windows up
    // to date. False when it was kept out.
    bool hand(const replay::Input& in);

    // A press (or a repeat) and a release, from the keyboard or a pad.
    void keyDown(Source from, int virtualKey, int shift);
    void keyUp(Source from, int virtualKey, int shift);
    // The keyboard's releases now happen elsewhere, unseen.
    void keyboardLost();
    // The main window's close box. True when the window closes and the program
    // goes on: the victory dialog ends it later.
    bool closeBox();
    // A signal: the program ends as Exit ends it, whatever is open.
    void quit();

    // Writes the recording, if one was asked for and is not written yet, with
    // an end record where the session now stands. Once it has run no input
    // reaches the game: the program is ending.
    void writeRecording();
    // Brings the file up to the moment, a replay that ends here; it runs at the
    // end of each round and every few seconds, so that a crash or a kill leaves
    // the session until then. The file is left as it was until a car has been
    // picked: a game that ends before holds nothing worth a replay.
    void saveRecording();
    static constexpr int kSaveEveryMs = 2000;
    // kExitReplayNotWritten once the recording has ended without its file
    // holding it all, else 0.
    int exitStatus() const { return exitStatus_; }

    const replay::Recorder& recorder() const { return recorder_; }
    // The recording's clock: the platform's, in whole milliseconds.
    std::uint64_t now();
    // A timer's firing, stamped with the reading its phase was reckoned from:
    // the reader reckons the phase from the stamps, so a stamp read later,
    // after the thread was held up, would let the next firing look too soon.
    bool handFiring(TimerId id, double atMs);

    // A pad.
    void padKeyDown(int virtualKey, bool autoRepeat) override;
    void padKeyUp(int virtualKey) override;
    void padMenu(PadMenu command) override;
    void padFocus(PadDirection direction) override;
    void padActivate() override;
    void padCancel() override;
    bool padInDialog() const override;

private:
    // The dialog a pad works: the modal one, else the victory dialog once its
    // buttons show.
    QWidget* padDialog() const;

    QtPlatform& platform_;
    double firingAt_ = -1;  // for the next reading of the clock only
    replay::Recorder recorder_;
    Game* game_ = nullptr;
    std::string recordTo_;
    files::GrowingFile file_;
    std::unique_ptr<QTimer> saveTimer_;
    bool written_ = false;
    bool begun_ = false;         // a car has been picked: the file holds this session
    bool lastWriteFailed_ = false;
    bool toldFailure_ = false;   // said once; the next saves try again
    bool bySignal_ = false;      // ending on a signal: nobody to answer a box
    std::optional<std::uint64_t> savedAt_;  // the moment the file holds, once a save has worked
    std::string lastError_;
    int exitStatus_ = 0;

    bool somethingToSave();
    void noteWrite(const std::string& error);

    HeldKeys held_;
};

}  // namespace skidpelt::ui
