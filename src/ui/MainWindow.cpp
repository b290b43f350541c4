#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "frontend/MainWindowLayout.h"
#include "ui/Accessible.h"
#include "ui/DialogWindows.h"
#include "ui/InputHub.h"
#include "ui/KeyMap.h"
#include "ui/NeedleGauge.h"
#include "ui/Twips.h"

namespace skidpelt::ui {

namespace {

QString text(const char* caption) { return QCoreApplication::translate("skidpelt", caption); }

}  // namespace

Playfield::Playfield(const Screen& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
    setObjectName(QStringLiteral("Playfield"));
    // Qt no longer erases the background first, so each paint has to cover its whole region; the
    // painter starts with the road's background for that reason.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(px(layout::kClientWidth), px(layout::kClientHeight));
    // One shot, since a frame is due only after a request; precise, as the waits are just a few
    // milliseconds long.
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &Playfield::frame);
}

// No screen, or a rate below 24 Hz, counts as 60 Hz, and faster screens are capped at 240. The
// result so lies between about 4.2 and 41.7 ms; 60 Hz gives 16.67.
double Playfield::frameIntervalMs() const {
    const QScreen* scr = screen();
    const double rate = scr && scr->refreshRate() >= 24 ? std::min(scr->refreshRate(), 240.0) : 60.0;
    return 1000.0 / rate;
}

void Playfield::scheduleFrame() {
    if (frameTimer_.isActive()) return;
    if (!clock_.isValid()) clock_.start();
    const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    // One beat after the last frame was due, not after it fired: the timer's whole
    // milliseconds and its lateness would otherwise add up frame after frame. A
    // change after a still spell shows at once, and the beat counts from there.
    nextBeat_ = std::max(lastBeat_ + frameIntervalMs(), now);
    // Painted a little ahead, so that the pixels are out by the beat.
    constexpr double kPaintAheadMs = 2;
    frameTimer_.start(static_cast<int>(std::lround(std::max(0.0, nextBeat_ - kPaintAheadMs - now))));
}

QRegion Playfield::uncovered() const {
    QRegion r(rect());
    for (const QObject* o : children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // Only a visible child that fills its own background hides the road; a hidden one leaves
        // its area to this widget.
        if (w && w->isVisible() && w->autoFillBackground()) r -= w->geometry();
    }
    return r;
}

void Playfield::frame() {
    lastBeat_ = nextBeat_;
    showNow();
}

void Playfield::showNow() {
    QRegion changes = painter_.takeChanges(screen_) + owed_;
    owed_ = QRegion();
    changes &= uncovered();
    // Painted and flushed now: update() would wait for the window's next update
    // request, which comes a few milliseconds later.
    if (!changes.isEmpty()) repaint(changes);
}

void Playfield::paintEvent(QPaintEvent* event) {
    // The model may have moved on since the last frame, and this paint (an expose,
    // a grab) shows it as it is now; what it changed outside this paint's region
    // is owed to the next frame.
    const QRegion late = painter_.takeChanges(screen_);
    QPainter p(this);
    painter_.paint(p, screen_, event->region());
    // The debt is the whole of late, including what this paint has just drawn. When the model has
    // not moved since frame(), late is empty and no further frame is asked for.
    if (!late.isEmpty()) {
        owed_ += late;
        scheduleFrame();
    }
}

MainWindow::MainWindow(const Game& game, InputHub& hub) : MainWindow(game, &hub, nullptr) {}

MainWindow::MainWindow(const Game& game, WatchControls& watch) : MainWindow(game, nullptr, &watch) {}

MainWindow::MainWindow(const Game& game, InputHub* hub, WatchControls* watch)
    : game_(game), hub_(hub), watch_(watch) {
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("frmSkidpelt"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    classicLook(this);

    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    for (const frontend::Menu& m : frontend::mainwindow::kMenus) {
        QMenu* menu = bar->addMenu(text(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const frontend::MenuItem& item : m.items) {
            QAction* a = addMenuAction(menu, text(item.caption), QKeySequence(QString::fromLatin1(item.shortcut)),
                                       item.command);
            a->setObjectName(QString::fromLatin1(item.name));
            a->setCheckable(item.checkable);
            actions_[static_cast<std::size_t>(item.command)] = a;
        }
    }

    playfield_ = new Playfield(game_.screen, this);
    setCentralWidget(playfield_);

    frame1_ = new CaptionFrame(text(frontend::mainwindow::kStatusCaption), playfield_);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setAutoFillBackground(true);
    frame1_->setGeometry(pxRect(layout::kFrame1));
    const auto gauge = [this](const frontend::mainwindow::GaugeFace& face) {
        QStringList marks;
        for (const char* m : face.marks) marks << QString::fromLatin1(m);
        return new NeedleGauge(text(face.caption), marks, frame1_);
    };
    gauge1_ = gauge(frontend::mainwindow::kSpeedFace);
    gauge1_->setObjectName(QStringLiteral("Gauge1"));
    gauge1_->setGeometry(pxRect(layout::kGauge1));
    gauge2_ = gauge(frontend::mainwindow::kDamageFace);
    gauge2_->setObjectName(QStringLiteral("Gauge2"));
    gauge2_->setGeometry(pxRect(layout::kGauge2));

    statusBar_ = new QWidget(playfield_);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setAutoFillBackground(true);
    statusBar_->setGeometry(pxRect(layout::kStatusBar));
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        auto* l = new QLabel(statusBar_);
        l->setObjectName(QString::fromLatin1(frontend::mainwindow::kPanelName) + QString::number(i + 1));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setIndent(2);
        l->setGeometry(px(static_cast<float>(i) * layout::kPanelWidth), 0, px(layout::kPanelWidth),
                       px(layout::kStatusBar.height));
        panels_[i] = l;
    }

    // A fixed client area below the menu bar; the window takes its size from it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    qApp->installEventFilter(this);
    refresh();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

QAction* MainWindow::addMenuAction(QMenu* menu, const QString& text, const QKeySequence& key,
                                   replay::MenuCommand command) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    // A held shortcut acts once: F4 held down must not flicker the pause, nor Ctrl+N
    // open one car dialog after another.
    a->setAutoRepeat(false);
    // A replay's menus only show what the recorded player had checked.
    a->setEnabled(hub_ != nullptr);
    // Menu click and shortcut both end here. The bare key, without modifiers, is looked up, as
    // trackHeldKeys() stores it: Ctrl+N is found as Key_N. While that key is still held from a
    // closed dialog the command is dropped, and refresh() undoes the toggled check mark.
    connect(a, &QAction::triggered, this, [this, a, command] {
        const QKeySequence key = a->shortcut();
        if (!hub_ || (!key.isEmpty() && heldOverDialog_.count(key[0].key()))) return refresh();
        // Qt has toggled the check mark by itself; the model says what it is.
        if (!hub_->hand(replay::Menu{command})) refresh();
    });
    return a;
}

void MainWindow::setTitleNote(const QString& note) {
    titleNote_ = note;
    showTitle();
}

void MainWindow::showTitle() {
    const QString caption = qs(shown_.caption);
    setWindowTitle(titleNote_.isEmpty() ? caption : caption + QStringLiteral(" - ") + titleNote_);
}

void MainWindow::refresh() {
    const Screen& s = game_.screen;
    // This runs after every tick and key, far more often than any text changes.
    if (s.caption != shown_.caption) {
        shown_.caption = s.caption;
        showTitle();
    }
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (s.panels[i] == shown_.panels[i]) continue;
        shown_.panels[i] = s.panels[i];
        panels_[i]->setText(qs(s.panels[i]));
    }
    gauge1_->setRange(s.speedGauge.minimum, s.speedGauge.maximum);
    gauge1_->setValue(s.speedGauge.value);
    gauge2_->setRange(s.damageGauge.minimum, s.damageGauge.maximum);
    gauge2_->setValue(s.damageGauge.value);
    musicAction()->setChecked(s.musicChecked);
    soundAction()->setChecked(s.soundChecked);
    pauseAction()->setChecked(s.pauseChecked);

    static const std::string kNoBanner;
    const std::string& banner = s.banner.visible ? s.banner.text : kNoBanner;
    if (banner != shown_.banner) {
        shown_.banner = banner;
        playfield_->setAccessibleName(qs(banner));
        playfield_->setAccessibleDescription(qs(banner));
    }
    playfield_->scheduleFrame();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watch_) return watchFilter(event);
    const QEvent::Type type = event->type();
    trackHeldKeys(watched, event);
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isActiveWindow()) return false;

    auto* ke = static_cast<QKeyEvent*>(event);
    const int vk = virtualKeyFor(*ke);
    const int shift = shiftStateFor(ke->modifiers());
    if (vk != 0) {
        // A release comes only for a press the hub passed on, so the release of
        // a menu shortcut stays out of the key handler.
        if (type == QEvent::KeyPress) hub_->keyDown(InputHub::Source::Keyboard, vk, shift);
        else if (!ke->isAutoRepeat()) hub_->keyUp(InputHub::Source::Keyboard, vk, shift);
        // What a key press moves is shown at once, off the beat: waiting for the
        // next beat would cost up to a whole frame. A held key's repeats keep to it.
        if (type == QEvent::KeyPress && !ke->isAutoRepeat()) playfield_->showNow();
    }
    // No control of this window has any use for keys.
    return true;
}

bool MainWindow::watchFilter(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Escape) watch_->stopWatching();
            else if (ke->key() == Qt::Key_F4 && !ke->isAutoRepeat()) watch_->pauseWatching();
            else if (ke->key() == Qt::Key_F5 && !ke->isAutoRepeat()) watch_->speedUpWatching();
            return true;
        }
        case QEvent::ShortcutOverride:
            // Taken, so that no shortcut or menu mnemonic acts on it.
            event->accept();
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

// Only observes, and never consumes an event. down_ is a set, so a press seen both as
// ShortcutOverride and as KeyPress counts once.
void MainWindow::trackHeldKeys(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:  // a press that may become a shortcut
        case QEvent::KeyPress:
            down_.insert(static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::KeyRelease:
            if (auto* ke = static_cast<QKeyEvent*>(event); !ke->isAutoRepeat()) {
                down_.erase(ke->key());
                heldOverDialog_.erase(ke->key());
            }
            break;
        case QEvent::Hide:
            // If Ctrl+N is held while a modal dialog closes, Key_Control and Key_N are both
            // copied, and the New Game shortcut stays dead until N is released.
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->isModal())
                heldOverDialog_.insert(down_.begin(), down_.end());
            break;
        case QEvent::ApplicationDeactivate:
            down_.clear();  // releases elsewhere are lost to us
            break;
        default:
            break;
    }
}

void MainWindow::changeEvent(QEvent* event) {
    // Releases that happen in another window are lost to us.
    if (hub_ && event->type() == QEvent::ActivationChange && !isActiveWindow()) hub_->keyboardLost();
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (watch_) {
        // The window stays open here; what becomes of it is left to whoever implements the watch
        // controls.
        watch_->stopWatching();
        event->ignore();
        return;
    }
    // The program ends here, unless the victory dialog outlives this window.
    if (hub_->closeBox()) event->accept();
    else event->ignore();
}

void MainWindow::centreOnScreen() {
    // The size must be final before the frame is centred. The centre is that of the available
    // area, which leaves out task bars and docks.
    adjustSize();
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!scr) return;
    QRect r = frameGeometry();
    r.moveCenter(scr->availableGeometry().center());
    move(r.topLeft());
}

}  // namespace skidpelt::ui
