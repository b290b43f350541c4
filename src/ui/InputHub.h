#pragma once
// The one way into the game from the desktop. Timer firings, keys, menu
// commands, dialog clicks, the players' Done and the close box all come here
// and go on to the recorder that stands in front of the game: it keeps out
// whatever the game could not have taken at that moment, gives the game its
// time of day, and writes the session down when a recording is asked for.
// The keyboard and the pads meet here too (HeldKeys).
#include <QElapsedTimer>
#include <cstdint>
#include <memory>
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
    // an end record where the session now stands.
    void writeRecording();
    // Brings the file up to the moment, a replay that ends here; it runs at the
    // end of each round and every few seconds, so that a crash or a kill leaves
    // the session until then.
    void saveRecording();
    static constexpr int kSaveEveryMs = 2000;

    const replay::Recorder& recorder() const { return recorder_; }
    // Milliseconds since the hub was made: the recording's clock.
    std::uint64_t now() const { return static_cast<std::uint64_t>(clock_.elapsed()); }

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
    QElapsedTimer clock_;
    replay::Recorder recorder_;
    Game* game_ = nullptr;
    std::string recordTo_;
    files::GrowingFile file_;
    std::unique_ptr<QTimer> saveTimer_;
    bool written_ = false;
    bool saveFailed_ = false;  // said once; the next saves try again

    HeldKeys held_;
};

}  // namespace skidpelt::ui
