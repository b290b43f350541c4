#include "ui/QtPlatform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>

#include "disk/Files.h"
#include "game/Dialogs.h"
#include "ui/DialogWindows.h"
#include "ui/InputHub.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/PictureFile.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "ui/audio/Audio.h"
#include "ui/media/Media.h"

namespace skidpelt::ui {

// How long the splash's first drawing waits for the window to be shown.
constexpr int kSplashExposedWithinMs = 200;

namespace {

// Keys go back to the window a dialog was opened over. A window manager would
// see to it; without one the focus falls to the root window and stays there.
void giveFocusBack(QWidget* to) {
    if (to && to->isVisible()) to->activateWindow();
}

// A question only its buttons answer: Escape or the close box would say No, and No
// ends the program.
class ButtonsOnlyBox : public GameMessageBox {
public:
    ButtonsOnlyBox(const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
        : GameMessageBox(title, text, buttons, parent) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) return;
        GameMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

void QtPlatform::prepareApplication() {
    // With shared memory, repainting what the X server has not yet copied waits for
    // a round trip, and the dashes are repainted every frame. Their few kilobytes go
    // faster through the socket.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

QtPlatform::QtPlatform(std::string programFolder) : folder_(std::move(programFolder)) {
    static constexpr const char* kNames[kTimerCount] = {"Timer1", "Timer2", "Timer3", "WinGame", "Splash"};
    for (int i = 0; i < kTimerCount; ++i) {
        // One-shots armed for each deadline: a repeating QTimer restarts its count
        // whenever its interval changes.
        auto* t = new QTimer;
        t->setObjectName(QString::fromLatin1(kNames[i]));
        t->setTimerType(Qt::PreciseTimer);
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, [this, i] { onTimer(static_cast<TimerId>(i)); });
        timers_[static_cast<std::size_t>(i)] = t;
    }
}

QtPlatform::~QtPlatform() {
    for (QTimer* t : timers_) delete t;
    delete splash_;
    winGame_.reset();
    main_.reset();
    closeAudio();
}

void QtPlatform::attach(Game& game, InputHub& hub) {
    game_ = &game;
    hub_ = &hub;
    main_ = std::make_unique<MainWindow>(game, hub);
    if (audio_) hearDone();
}

void QtPlatform::startOpeningAudio() {
    if (audio_ || opening_.valid()) return;
    // On a thread of its own: the module's loading and the device's opening
    // would otherwise hold up the windows, and the loader's lock held by it
    // would hold up Qt's own plugins.
    opening_ = std::async(std::launch::async, [] {
        return media::openAudio([](std::function<void()> f) {
            QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
        });
    });
}

Audio& QtPlatform::audio() {
    if (!audio_) {
        startOpeningAudio();
        audio_ = opening_.get();
        if (hub_) hearDone();
    }
    return *audio_;
}

void QtPlatform::closeAudio() {
    // Never asked for, never opened: nothing of it to load only to close.
    if (audio_ || opening_.valid()) audio().close();
}

void QtPlatform::hearDone() {
    audio_->onMidiDone([this] { hub_->hand(replay::PlayerDone{replay::Player::Midi}); });
    audio_->onWavDone([this] { hub_->hand(replay::PlayerDone{replay::Player::Wav}); });
}

InputSink QtPlatform::sink() {
    return [this](const replay::Input& in) { hub_->hand(in); };
}

void QtPlatform::refresh() {
    if (main_) main_->refresh();
    // A copy: a refresh may finish a dialog, whose loop then unwinds later.
    const std::vector<DialogWindow*> open = open_;
    for (DialogWindow* d : open) d->refresh();
    if (winGame_) winGame_->refresh();
    if (splash_) splash_->refresh();
}

double QtPlatform::clockMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - epoch_).count();
}

void QtPlatform::arm(std::size_t i, double now) {
    QTimer* t = timers_[i];
    if (!phases_[i].running()) {
        t->stop();
        return;
    }
    // Milliseconds are all QTimer takes: to the nearest, so a firing is never more
    // than half of one off its deadline, and the deadlines themselves never drift.
    const double wait = phases_[i].due() - now;
    t->start(wait > 0 ? static_cast<int>(std::lround(wait)) : 0);
}

void QtPlatform::onTimer(TimerId id) {
    const auto i = static_cast<std::size_t>(id);
    TimerPhase& phase = phases_[i];
    if (!hub_ || !phase.running()) return;
    const double now = clockMs();
    if (now < phase.due() - 0.5) {
        arm(i, now);  // woke early: wait for the rest
        return;
    }
    phase.fired(now);
    arm(i, now);
    // A tick that opens a dialog is still running while that dialog's loop turns;
    // the hub keeps the same timer from starting its handler again underneath it.
    if (hub_->handFiring(id, now)) ++fired_[i];
}

PictureRef QtPlatform::loadPicture(const std::string& path) { return toPicture(readPictureFile(path)); }

FolderListing QtPlatform::listFolder(const std::string& path) { return files::listFolder(path); }

FileContents QtPlatform::readFile(const std::string& path, std::size_t maxBytes) {
    return files::readRegularFile(path, maxBytes);
}

void QtPlatform::timerChanged(TimerId id, bool enabled, int intervalMs) {
    const auto i = static_cast<std::size_t>(id);
    const double now = clockMs();
    if (enabled)
        phases_[i].setInterval(now, intervalMs);
    else
        phases_[i].stop();
    arm(i, now);
}

QWidget* QtPlatform::dialogParent() const {
    if (!open_.empty()) return open_.back();
    if (main_ && main_->isVisible()) return main_.get();
    return nullptr;
}

void QtPlatform::runModal(ModalDialog dialog) {
    refresh();  // what led to the dialog shows behind it
    const std::unique_ptr<DialogWindow> window = makeDialogWindow(dialog, programFolder(), sink(), dialogParent());
    window->refresh();
    if (window->modelClosed()) return;
    window->setModal(true);
    open_.push_back(window.get());
    window->exec();
    std::erase(open_, window.get());
    giveFocusBack(window->parentWidget());
}

void QtPlatform::showWinGame(WinGameDialog& dialog) {
    winGame_ = std::make_unique<WinGameWindow>(dialog, sink(), nullptr);
    winGame_->refresh();
    winGame_->show();
    winGame_->raise();
    winGame_->activateWindow();
}

void QtPlatform::showSplash(SplashWindow& splash) {
    delete splash_;
    splash_ = new SplashScreen(splash, programFolder());
    splash_->show();
    // Drawn as soon as the window is on screen, before the game decodes the
    // round's pictures and sounds: the player sees it that much sooner.
    QElapsedTimer waited;
    waited.start();
    const QWindow* window = splash_->windowHandle();
    while (window && !window->isExposed() && waited.elapsed() < kSplashExposedWithinMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    if (window && window->isExposed()) splash_->repaint();
    // The game's first sound is asked for once the splash is on screen.
    startOpeningAudio();
}

void QtPlatform::destroySplash() {
    if (!splash_) return;
    splash_->hide();
    splash_->deleteLater();
    splash_ = nullptr;
}

void QtPlatform::showMainWindow() {
    if (!main_) return;
    if (!main_->isVisible()) {
        main_->centreOnScreen();
        main_->show();
        // The load step centres the banner on the outer window.
        waitForWindowFrame(*main_);
    }
    main_->raise();
    main_->activateWindow();
    if (!loaded_) {
        loaded_ = true;
        game_->Form_Load();
    }
    refresh();
}

void QtPlatform::hideMainWindow() {
    if (main_) main_->hide();
}

void QtPlatform::messageBox(const std::string& text, const std::string& title) {
    messageBoxWithDetails(text, title, {});
}

void QtPlatform::messageBoxWithDetails(const std::string& text, const std::string& title,
                                       const std::string& details) {
    refresh();
    QWidget* over = dialogParent();
    GameMessageBox box(qs(title), qs(text), QMessageBox::Ok, over);
    if (!details.empty()) box.setDetailedText(qs(details));
    box.exec();
    giveFocusBack(over);
}

bool QtPlatform::askYesNo(const std::string& text, const std::string& title) {
    refresh();
    QWidget* over = dialogParent();
    ButtonsOnlyBox box(qs(title), qs(text), QMessageBox::Yes | QMessageBox::No, over);
    box.setDefaultButton(QMessageBox::Yes);
    const bool yes = box.exec() == QMessageBox::Yes;
    giveFocusBack(over);
    return yes;
}

MediaPlayer& QtPlatform::midiPlayer() { return audio().midi(); }
MediaPlayer& QtPlatform::wavPlayer() { return audio().wav(); }
void QtPlatform::playSound(const std::string& path) { audio().playSound(path); }
void QtPlatform::preloadSound(const std::string& path) { audio().preloadSound(path); }

float QtPlatform::timeOfDay() {
    // Reading the local time costs microseconds and a tick asks for it dozens of
    // times, so it is read once a second and followed on the monotonic clock between.
    const auto now = std::chrono::steady_clock::now();
    if (dayBaseSeconds_ < 0 || now - dayBase_ >= std::chrono::seconds(1)) {
        dayBase_ = now;
        dayBaseSeconds_ = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    }
    double s = dayBaseSeconds_ + std::chrono::duration<double>(now - dayBase_).count();
    if (s >= 86400.0) s -= 86400.0;
    return static_cast<float>(s);
}

std::string QtPlatform::programFolder() {
    if (!folder_.empty()) return folder_;
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string QtPlatform::userCarFolder() { return userCars_; }

WindowMetrics QtPlatform::windowMetrics() {
    if (!main_) return {};
    const QRect r = main_->frameGeometry();
    return {twips(r.width()), twips(r.height()), twips(r.top())};
}

TextSize QtPlatform::bannerTextSize(const std::string& text) {
    const QFontMetrics fm(bannerFont());
    return {twips(fm.horizontalAdvance(qs(text))), twips(fm.height())};
}

void QtPlatform::warn(const std::string& line) { std::cerr << line << std::endl; }

void QtPlatform::endProgram() {
    closeAudio();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(exitStatus_);
}

}  // namespace skidpelt::ui
