#include "ui/ReplayView.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "disk/Files.h"
#include "game/Dialogs.h"
#include "ui/DialogWindows.h"
#include "ui/PictureFile.h"
#include "ui/QuitSignals.h"
#include "ui/Twips.h"
#include "ui/audio/Audio.h"

namespace skidpelt::ui {

// The game names its tunes under the replay's own folder, which is not there;
// the tune is this machine's.
class ReplayView::Player : public MediaPlayer {
public:
    Player(MediaPlayer& real, const ReplayView& view) : real_(real), view_(view) {}
    void setDeviceType(std::string_view type) override { real_.setDeviceType(type); }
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

namespace {

int refuse(const std::string& file, const std::string& why) {
    std::cerr << "skidpelt: " << file << ": " << why << std::endl;
    return 2;
}

}  // namespace

ReplayView::ReplayView(std::string dataFolder, std::string file)
    : folder_(std::move(dataFolder)), file_(std::move(file)) {
    audio_ = Audio::open([](std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); });
    // Its Done is the recording's, which the replayer hands the game at the recorded moment.
    midi_ = std::make_unique<Player>(audio_->midi(), *this);
    wav_ = std::make_unique<Player>(audio_->wav(), *this);
}

ReplayView::~ReplayView() {
    closeWindows();
    if (audio_) audio_->close();
}

void ReplayView::closeWindows() {
    dialogs_.clear();
    winGame_.reset();
    splash_.reset();
    main_.reset();
}

std::string ReplayView::dataPath(const std::string& relativePath) const {
    const std::filesystem::path rel(relativePath);
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return {};
    for (const auto& step : rel)
        if (step == "..") return {};
    return folder_ + "/" + relativePath;
}

void ReplayView::gameCreated(Game& game) {
    main_ = std::make_unique<MainWindow>(game, *this);
    note_ = QStringLiteral("replay");
    showNote();
    clock_.start();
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
    winGame_ = std::make_unique<WinGameWindow>(dialog, InputSink{}, nullptr);
    winGame_->refresh();
    winGame_->show();
    winGame_->raise();
}

std::int64_t ReplayView::watchMs() const {
    const std::int64_t now = pausedAt_ >= 0 ? pausedAt_ : clock_.elapsed();
    return now - pausedFor_;
}

void ReplayView::wake() {
    if (loop_) loop_->quit();
}

bool ReplayView::waitUntil(std::uint64_t momentMs) {
    const auto due = static_cast<std::int64_t>(std::min<std::uint64_t>(momentMs, INT64_MAX / 2));
    while (!stopped_) {
        const std::int64_t now = watchMs();
        const bool paused = pausedAt_ >= 0;
        if (!paused && now >= due) return true;
        // The windows repaint and the keys come in while it waits.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (!paused) timer.start(static_cast<int>(std::min<std::int64_t>(due - now, 1000)));
        QEventLoop* outer = loop_;
        loop_ = &loop;
        loop.exec();
        loop_ = outer;
    }
    return false;
}

void ReplayView::handled() {
    if (main_) main_->refresh();
    for (const auto& w : dialogs_)
        if (auto* d = qobject_cast<DialogWindow*>(w.get())) d->refresh();
    if (winGame_) winGame_->refresh();
    if (splash_) splash_->refresh();
}

void ReplayView::dialogOpened(replay::Modal kind, replay::DialogModel dialog, const std::string& text, const std::string& title) {
    QWidget* parent = !dialogs_.empty() ? dialogs_.back().get() : main_ && main_->isVisible() ? main_.get() : nullptr;
    std::unique_ptr<QWidget> w;
    using replay::Modal;
    switch (kind) {
        case Modal::SelectCar:
            w = std::make_unique<SelectCarWindow>(*std::get<SelectCarDialog*>(dialog), InputSink{}, parent);
            break;
        case Modal::RoundOver:
            w = std::make_unique<RoundOverWindow>(*std::get<RoundOverDialog*>(dialog), InputSink{}, parent);
            break;
        case Modal::Cheat:
            w = std::make_unique<CheatWindow>(*std::get<CheatDialog*>(dialog), InputSink{}, parent);
            break;
        case Modal::About:
            w = std::make_unique<AboutWindow>(*std::get<AboutDialog*>(dialog), folder_, InputSink{}, parent);
            break;
        case Modal::MessageBox:
        case Modal::Question:
            w = std::make_unique<QMessageBox>(QMessageBox::NoIcon, qs(title), qs(text),
                                              kind == Modal::Question ? QMessageBox::Yes | QMessageBox::No
                                                                      : QMessageBox::Ok,
                                              parent);
            break;
    }
    if (auto* d = qobject_cast<DialogWindow*>(w.get())) d->refresh();
    // Not modal: the close box of the main window must still stop the replay.
    w->setWindowModality(Qt::NonModal);
    w->show();
    w->raise();
    dialogs_.push_back(std::move(w));
}

void ReplayView::dialogClosed(replay::Modal) {
    if (!dialogs_.empty()) dialogs_.pop_back();
    if (main_ && main_->isVisible()) main_->activateWindow();
}

PictureRef ReplayView::picture(const std::string& relativePath, int width, int height,
                               const std::vector<std::uint8_t>* bytes) {
    QImage img;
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
    stopped_ = true;
    wake();
}

void ReplayView::pauseWatching() {
    if (pausedAt_ >= 0) {
        pausedFor_ += clock_.elapsed() - pausedAt_;
        pausedAt_ = -1;
        note_ = QStringLiteral("replay");
    } else {
        pausedAt_ = clock_.elapsed();
        note_ = QStringLiteral("replay paused, F4 goes on");
    }
    showNote();
    wake();
}

void ReplayView::showNote() {
    if (main_) main_->setTitleNote(note_);
}

void ReplayView::finished(Game&, const replay::Outcome& outcome) {
    if (!outcome.stopped) {
        if (outcome.ok) {
            holdLastFrame(QStringLiteral("replay ended, Escape closes"));
        } else {
            // Said at once, while the frame where it went otherwise stays up.
            refuse(file_, outcome.error.empty() ? "the replay did not run to its end" : outcome.error);
            reported_ = true;
            holdLastFrame(QStringLiteral("replay stopped: it went otherwise than recorded"));
        }
    }
    audio_->midi().command("stop");
    closeWindows();
}

void ReplayView::holdLastFrame(const QString& note) {
    if (stopped_ || !main_) return;
    note_ = note;
    showNote();
    handled();
    if (!main_->isVisible()) mainWindowShown();
    while (!stopped_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
}

std::optional<std::vector<std::uint8_t>> readReplay(const std::string& file) {
    files::ReadOutcome f = files::readRegularFile(file, replay::kMaxReplayBytes);
    std::string error = f.error == files::ReadError::TooLarge ? "larger than a replay can be"
                        : !f.ok()                             ? files::describe(f.error)
                                                              : replay::check(f.bytes);
    if (!error.empty()) {
        refuse(file, error);
        return std::nullopt;
    }
    return std::move(f.bytes);
}

int watchReplay(const std::string& file, const std::vector<std::uint8_t>& bytes, const std::string& dataFolder) {
    ReplayView view(dataFolder, file);
    // After the audio has started SDL, whose own handlers would swallow them.
    QuitSignals quit([&view](int) { view.stopWatching(); });
    const replay::Outcome out = replay::play(bytes, view);
    if (out.stopped || out.ok) return 0;
    if (view.reported()) return 2;
    return refuse(file, out.error.empty() ? "the replay did not run to its end" : out.error);
}

int verifyReplay(const std::string& file) {
    const auto bytes = readReplay(file);
    if (!bytes) return 2;
    const replay::Outcome out = replay::verify(*bytes);
    if (!out.ok) return refuse(file, out.error.empty() ? "the replay did not run to its end" : out.error);
    std::cout << replay::describe(out.state) << std::endl;
    return 0;
}

}  // namespace skidpelt::ui
