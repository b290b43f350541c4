#include "ui/ReplayView.h"
#include "frontend/VerifyReplay.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>

#include "disk/Files.h"
#include "game/Dialogs.h"
#include "ui/DialogWindows.h"
#include "ui/MessageBox.h"
#include "ui/PictureFile.h"
#include "ui/QuitSignals.h"
#include "ui/Twips.h"
#include "ui/audio/Audio.h"
#include "ui/media/Media.h"

namespace skidpelt::ui {

// The game names its tunes under the replay's own folder, which is not there;
// the tune is this machine's.
class ReplayView::Player : public MediaPlayer {
public:
    Player(MediaPlayer& real, const ReplayView& view) : real_(real), view_(view) {}
    void setDeviceType(std::string_view type) override { real_.setDeviceType(type); }
    // Accepts only the replay folder, a slash and at least one more character; that remainder is
    // looked up in the data folder. Any other name is passed on as an empty path, so the real
    // player does not keep the name of an earlier tune.
    void setFileName(std::string_view file) override {
        const std::string_view prefix = replay::kReplayFolder;
        std::string path;
        if (file.size() > prefix.size() + 1 && file.substr(0, prefix.size()) == prefix && file[prefix.size()] == '/')
            path = view_.dataPath(std::string(file.substr(prefix.size() + 1)));
        real_.setFileName(path);
    }
    void setWait(bool wait) override { real_.setWait(wait); }
    void setNotify(bool notify) override { real_.setNotify(notify); }
    void command(std::string_view cmd) override { real_.command(cmd); }

private:
    MediaPlayer& real_;
    const ReplayView& view_;
};

// A dialog as the replay shows it. Its window draws the view's own copy of the
// game's dialog, brought up to date after each input: the game's is a local of
// the call that opened it, and goes when a replay that went otherwise unwinds
// that call, while the last frame stays up.
struct ReplayView::Shown {
    std::shared_ptr<void> copy;
    std::function<void()> update;  // null once the game's dialog may be gone
    std::unique_ptr<QWidget> window;

    template <class Model, class Make>
    static std::unique_ptr<Shown> of(const replay::DialogModel& dialog, Make make) {
        auto s = std::make_unique<Shown>();
        const Model* live = std::get<Model*>(dialog);
        auto copy = std::make_shared<std::optional<Model>>(*live);
        // The window holds on to the object in `copy`, which emplace replaces in place.
        s->update = [copy, live] { copy->emplace(*live); };
        s->window = make(**copy);
        s->copy = std::move(copy);
        return s;
    }
};

namespace {

constexpr int kServeEveryMs = 20;

QString clockText(double ms) {
    const auto s = static_cast<std::int64_t>(std::max(0.0, ms) / 1000);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

ReplayView::ReplayView(std::string dataFolder, std::string file)
    : folder_(std::move(dataFolder)), file_(std::move(file)) {
    audio_ = media::openAudio([](std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); });
    // Its Done is the recording's, which the replayer hands the game at the recorded moment.
    midi_ = std::make_unique<Player>(audio_->midi(), *this);
    wav_ = std::make_unique<Player>(audio_->wav(), *this);
}

ReplayView::~ReplayView() {
    closeWindows();
    if (audio_) audio_->close();
}

void ReplayView::closeWindows() {
    // Innermost first: each dialog's window is its parent's child, and would go with it.
    while (!dialogs_.empty()) dialogs_.pop_back();
    winGame_.reset();
    splash_.reset();
    main_.reset();
}

// Judges the path by its text alone. "snd/hit.wav" is joined to the folder, while "/hit.wav" and
// "snd/../hit.wav" give an empty string. Whole steps are compared, so a name such as "a..b"
// passes. A root name is tested separately because on Windows "C:x" has one without being
// absolute.
std::string ReplayView::dataPath(const std::string& relativePath) const {
    const std::filesystem::path rel(relativePath);
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return {};
    for (const auto& step : rel)
        if (step == "..") return {};
    return folder_ + "/" + relativePath;
}

void ReplayView::gameCreated(Game& game) {
    main_ = std::make_unique<MainWindow>(game, *this);
    clock_.start();
    served_.start();
    at_ = since_ = 0;
    showClock();
}

void ReplayView::splashShown(SplashWindow& splash) {
    splash_ = std::make_unique<SplashScreen>(splash, folder_);
    splash_->show();
}

void ReplayView::splashGone() { splash_.reset(); }

void ReplayView::mainWindowShown() {
    main_->centreOnScreen();
    main_->show();
    main_->raise();
    main_->activateWindow();
}

void ReplayView::victoryShown(WinGameDialog& dialog) {
    refreshWindows();
    winGame_ = std::make_unique<WinGameWindow>(dialog, InputSink{}, nullptr);
    winGame_->refresh();
    winGame_->show();
    winGame_->raise();
}

double ReplayView::watchMs() const {
    if (paused_) return at_;
    return at_ + (static_cast<double>(clock_.nsecsElapsed()) / 1e6 - since_) * speed_;
}

void ReplayView::setPace(int speed, bool paused) {
    at_ = watchMs();
    since_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    speed_ = speed;
    paused_ = paused;
    showClock();
    wake();
}

void ReplayView::wake() {
    if (loop_) loop_->quit();
}

void ReplayView::serveEvents() {
    served_.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents, kServeEveryMs);
}

bool ReplayView::waitUntil(std::uint64_t momentMs) {
    const double due = static_cast<double>(momentMs);
    while (!stopped_) {
        if (served_.elapsed() >= kServeEveryMs) {
            serveEvents();
            continue;
        }
        const double now = watchMs();
        if (!paused_ && now >= due) {
            showClock();
            return true;
        }
        // The windows repaint and the keys come in while it waits, and the clock
        // in the caption goes on by the second.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (!paused_) {
            const double nextSecond = (std::floor(now / 1000) + 1) * 1000;
            const double wall = (std::min(due, nextSecond) - now) / speed_;
            timer.start(static_cast<int>(std::clamp(std::ceil(wall), 1.0, 1000.0)));
        }
        QEventLoop* outer = loop_;
        loop_ = &loop;
        loop.exec();
        loop_ = outer;
        served_.restart();
        showClock();
    }
    return false;
}

void ReplayView::refreshWindows() {
    if (main_) main_->refresh();
    for (const auto& d : dialogs_) {
        if (d->update) d->update();
        if (auto* w = qobject_cast<DialogWindow*>(d->window.get())) w->refresh();
    }
    if (winGame_) winGame_->refresh();
    if (splash_) splash_->refresh();
}

void ReplayView::handled() { refreshWindows(); }

void ReplayView::dialogOpened(replay::Modal kind, replay::DialogModel dialog, const std::string& text,
                              const std::string& title) {
    // What led to the dialog shows behind it: the field after the last hit, the
    // car clicked in Select Car before "Invalid File".
    refreshWindows();
    QWidget* parent = !dialogs_.empty()         ? dialogs_.back()->window.get()
                      : main_ && main_->isVisible() ? main_.get()
                                                    : nullptr;
    std::unique_ptr<Shown> shown;
    using replay::Modal;
    switch (kind) {
        case Modal::SelectCar:
            shown = Shown::of<SelectCarDialog>(
                dialog, [&](SelectCarDialog& m) { return std::make_unique<SelectCarWindow>(m, InputSink{}, parent); });
            break;
        case Modal::RoundOver:
            shown = Shown::of<RoundOverDialog>(
                dialog, [&](RoundOverDialog& m) { return std::make_unique<RoundOverWindow>(m, InputSink{}, parent); });
            break;
        case Modal::Cheat:
            shown = Shown::of<CheatDialog>(
                dialog, [&](CheatDialog& m) { return std::make_unique<CheatWindow>(m, InputSink{}, parent); });
            break;
        case Modal::About:
            shown = Shown::of<AboutDialog>(dialog, [&](AboutDialog& m) {
                return std::make_unique<AboutWindow>(m, folder_, InputSink{}, parent);
            });
            break;
        case Modal::MessageBox:
        case Modal::Question:
            shown = std::make_unique<Shown>();
            shown->window = std::make_unique<GameMessageBox>(
                qs(title), qs(text), kind == Modal::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                parent);
            break;
    }
    QWidget* w = shown->window.get();
    if (auto* d = qobject_cast<DialogWindow*>(w)) d->refresh();
    // Not modal: the close box of the main window must still stop the replay.
    w->setWindowModality(Qt::NonModal);
    w->show();
    w->raise();
    dialogs_.push_back(std::move(shown));
}

// The kind is not looked at: the innermost dialog is the one that goes, so closings must come in
// the reverse order of openings.
void ReplayView::dialogClosed(replay::Modal) {
    if (!dialogs_.empty()) dialogs_.pop_back();
    if (main_ && main_->isVisible()) main_->activateWindow();
}

PictureRef ReplayView::picture(const std::string& relativePath, int width, int height,
                               const std::vector<std::uint8_t>* bytes) {
    QImage img;
    // Bytes handed in take precedence, and the data folder is then not consulted. A refused path
    // leaves img null, which fails the size test below.
    if (bytes) img = readPictureBytes(*bytes);
    else if (const std::string path = dataPath(relativePath); !path.empty()) img = readPictureFile(path);
    // The game was played with a picture of this size; anything else would show
    // it otherwise than it was.
    if (!img.isNull() && img.width() == width && img.height() == height) return toPicture(img);
    return View::picture(relativePath, width, height, bytes);
}

MediaPlayer* ReplayView::midiPlayer() { return midi_.get(); }
MediaPlayer* ReplayView::wavPlayer() { return wav_.get(); }

void ReplayView::playSound(const std::string& relativePath) {
    if (const std::string path = dataPath(relativePath); !path.empty()) audio_->playSound(path);
}

void ReplayView::stopWatching() {
    // Set before waking, since the waiting code reads the flag once its loop has returned. With no
    // loop running, the flag still makes the next waitUntil return false at once.
    stopped_ = true;
    wake();
}

// Once the last frame is held there is nothing left to pause or hurry.
void ReplayView::pauseWatching() {
    if (!holding_) setPace(speed_, !paused_);
}

void ReplayView::speedUpWatching() {
    if (!holding_) setPace(speed_ >= 8 ? 1 : speed_ * 2, paused_);
}

void ReplayView::showClock() {
    QString note = QStringLiteral("replay ") + clockText(std::min(watchMs(), static_cast<double>(lengthMs_)));
    note += QStringLiteral(" / ") + clockText(static_cast<double>(lengthMs_));
    if (speed_ > 1) note += QStringLiteral(" at %1\u00D7").arg(speed_);
    if (paused_) note += QStringLiteral(" paused, F4 goes on");
    showNote(note);
}

void ReplayView::showNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    if (main_) main_->setTitleNote(note_);
}

void ReplayView::finished(Game&, const replay::Outcome& outcome) {
    // Every dialog still shown was opened by a call that has returned or unwound.
    for (const auto& d : dialogs_) d->update = nullptr;
    if (!outcome.stopped) {
        if (outcome.ok) {
            holdLastFrame(QStringLiteral("replay ended, Escape closes"));
        } else {
            // Said at once, while the frame where it went otherwise stays up.
            frontend::refuse(file_, outcome.error.empty() ? "the replay did not run to its end" : outcome.error);
            reported_ = true;
            holdLastFrame(QStringLiteral("replay stopped: it went otherwise than recorded"));
        }
    }
    audio_->midi().command("stop");
    closeWindows();
}

void ReplayView::holdLastFrame(const QString& note) {
    if (stopped_ || !main_) return;
    holding_ = true;
    showNote(note);
    refreshWindows();
    if (!main_->isVisible()) mainWindowShown();
    while (!stopped_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
}

int ReplayView::watch(std::span<const std::uint8_t> bytes, std::uint64_t lengthMs) {
    lengthMs_ = lengthMs;
    const replay::Outcome out = replay::play(bytes, *this);
    if (out.stopped || out.ok) return 0;
    if (reported_) return 2;
    return frontend::refuse(file_, out.error.empty() ? "the replay did not run to its end" : out.error);
}


int watchReplay(const std::string& file, const frontend::VerifiedReplay& replay, const std::string& dataFolder) {
    ReplayView view(dataFolder, file);
    // After the audio has started SDL, whose own handlers would swallow them.
    QuitSignals quit([&view](int) { view.stopWatching(); });
    return view.watch(replay.bytes, replay.outcome.endMoment);
}

}  // namespace skidpelt::ui
