#pragma once
// SIGINT, SIGTERM and SIGHUP reach the game as an event of the Qt event loop, so
// that it ends the way Exit does, from any state, even with a modal dialog open.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace skidpelt::ui {

class QuitSignals : public QObject {
public:
    // `onSignal` runs in the event loop, once per signal that arrives. Only one
    // QuitSignals may exist at a time.
    explicit QuitSignals(std::function<void(int signal)> onSignal);
    // Catches the signals from now on, before there is any event loop: one that
    // comes early waits for the first QuitSignals. Called by it too, to put the
    // handlers back in place should a library have taken them meanwhile.
    static void catchNow();
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void drain();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace skidpelt::ui
