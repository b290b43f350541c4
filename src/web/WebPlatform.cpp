#include "web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "disk/Files.h"
#include "frontend/MainWindowLayout.h"
#include "game/Dialogs.h"

namespace skidpelt::web {

namespace {

// The page's ids of the controls the core writes.
const std::array<std::string, std::tuple_size_v<decltype(Screen::panels)>>& panelIds() {
    static const auto ids = [] {
        std::array<std::string, std::tuple_size_v<decltype(Screen::panels)>> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = frontend::mainwindow::kPanelName + std::to_string(i + 1);
        return out;
    }();
    return ids;
}
constexpr std::array<const char*, 5> kCarValues{"frmSelectCar-Label2", "frmSelectCar-Label4", "frmSelectCar-Label6",
                                                "frmSelectCar-Label8", "frmSelectCar-Label10"};

int op(MediaOp o) { return static_cast<int>(o); }

// The most firings of one timer taken together: two display frames' worth of
// the tick at full speed.
constexpr int kFiringsAtOnce = 8;

}  // namespace

// --- players ---

PagePlayer::PagePlayer(int which) : CommandPlayer([](std::function<void()> f) { f(); }), which_(which) {}
bool PagePlayer::load(const std::string& file) { return sk_media(which_, op(MediaOp::Load), file.c_str()) != 0; }
void PagePlayer::unload() { sk_media(which_, op(MediaOp::Unload), ""); }
void PagePlayer::start() { sk_media(which_, op(MediaOp::Start), ""); }
void PagePlayer::pause() { sk_media(which_, op(MediaOp::Pause), ""); }
void PagePlayer::resume() { sk_media(which_, op(MediaOp::Resume), ""); }
void PagePlayer::halt() { sk_media(which_, op(MediaOp::Halt), ""); }
bool PagePlayer::sounding() { return sk_media(which_, op(MediaOp::Sounding), "") != 0; }

std::vector<std::uint32_t> argbOf(const std::uint8_t* rgba, std::size_t pixels) {
    std::vector<std::uint32_t> argb(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &rgba[4 * i];
        argb[i] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                  static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    return argb;
}

// --- the platform ---

WebPlatform::WebPlatform(std::string programFolder, std::string userCarFolder, std::uint64_t seed)
    : folder_(std::move(programFolder)),
      userCars_(std::move(userCarFolder)),
      recorder_(*this, [this] { return static_cast<std::uint64_t>(clockMs()); }, seed, true),
      pads_(*this, frontend::KeyRepeat{}, [](const std::string& line) { sk_warn(line.c_str()); }) {
    pads_.adopt(kTouchPad);
}

void WebPlatform::attach(Game& game) {
    game_ = &game;
    recorder_.attach(game);
    midi_.onDone([this] { hand(replay::PlayerDone{replay::Player::Midi}); });
    wav_.onDone([this] { hand(replay::PlayerDone{replay::Player::Wav}); });
}

double WebPlatform::clockMs() const { return moment_ >= 0 ? moment_ : emscripten_get_now(); }

WebPlatform::Event WebPlatform::next() {
    std::int32_t f[4] = {0, 0, 0, 0};
    char* text = sk_wait_event(f);
    Event e;
    e.kind = static_cast<EventKind>(f[0]);
    e.a = f[1];
    e.b = f[2];
    e.c = f[3];
    if (text) {
        e.text = text;
        std::free(text);
    }
    return e;
}

void WebPlatform::run() {
    for (;;) dispatch(next());
}

void WebPlatform::loopUntil(const std::function<bool()>& done) {
    // A dialog a firing opened runs on the page's own time, not the firing's.
    const double held = moment_;
    moment_ = -1;
    while (!done()) dispatch(next());
    moment_ = held;
}

bool WebPlatform::hand(const replay::Input& in) {
    lastHanded_ = std::max(lastHanded_, clockMs());
    return recorder_.hand(in);
}

void WebPlatform::dispatch(const Event& e) {
    if (ended_) return;
    if (watching_.on) {
        watchEvent(e);
        refresh();
        return;
    }
    using frontend::HeldKeys;
    const auto source = [&] { return e.c == 2 ? HeldKeys::Source::Pad : HeldKeys::Source::Keyboard; };
    const auto now = [this] { return static_cast<std::uint64_t>(clockMs()); };
    switch (e.kind) {
        case EventKind::Timer:
            if (e.a >= 0 && e.a < kTimerCount) onTimer(static_cast<TimerId>(e.a));
            break;
        case EventKind::KeyDown: keyDown(source(), e.a, e.b); break;
        case EventKind::KeyUp: keyUp(source(), e.a, e.b); break;
        case EventKind::KeyboardLost: held_.lost(HeldKeys::Source::Keyboard); break;
        case EventKind::Menu:
            if (e.a >= 0 && e.a < replay::kMenuCommands) hand(replay::Menu{static_cast<replay::MenuCommand>(e.a)});
            break;
        case EventKind::PlayerDone: (e.a == 0 ? midi_ : wav_).finished(); break;
        case EventKind::CarClicked:
            if (selectCar_ && e.a >= 0 && static_cast<std::size_t>(e.a) < selectCar_->files.size())
                hand(replay::CarClicked{selectCar_->files[static_cast<std::size_t>(e.a)]});
            break;
        case EventKind::CarOK: hand(replay::CarOK{}); break;
        case EventKind::CarCancel: hand(replay::CarCancel{}); break;
        case EventKind::CarCloseBox: hand(replay::CarCloseBox{}); break;
        case EventKind::ReportOK: hand(replay::ReportOK{}); break;
        case EventKind::SkillChosen:
            if (e.a >= 1 && e.a <= 4) hand(replay::SkillChosen{static_cast<i16>(e.a)});
            break;
        case EventKind::CheatCloseBox: hand(replay::CheatCloseBox{}); break;
        case EventKind::AboutOK: hand(replay::AboutOK{}); break;
        case EventKind::VictoryButton: hand(replay::VictoryButton{e.a != 0}); break;
        case EventKind::MessageAnswer:
            if (!messages_.empty()) {
                messages_.back()->answered = true;
                messages_.back()->yes = e.a != 0;
            }
            break;
        case EventKind::Hidden: hidden_ = e.a != 0; break;
        case EventKind::PadConnected: pads_.connected(e.a, e.text); break;
        case EventKind::PadDisconnected: pads_.disconnected(e.a, now()); break;
        case EventKind::PadButton:
            if (e.b >= 0 && e.b <= static_cast<int>(frontend::PadButton::Other))
                pads_.button(e.a, static_cast<frontend::PadButton>(e.b), e.c != 0, now());
            break;
        case EventKind::PadAxis:
            if (e.b >= 0 && e.b <= static_cast<int>(frontend::PadAxis::Other))
                pads_.axis(e.a, static_cast<frontend::PadAxis>(e.b), e.c, now());
            break;
        case EventKind::PadPoll: pads_.settle(now()); break;
    }
    pauseIfHidden();
    refresh();
}

void WebPlatform::keyDown(frontend::HeldKeys::Source from, int vk, int shift) {
    if (held_.press(from, vk) && hand(replay::KeyDown{static_cast<i16>(vk), static_cast<i16>(shift)})) held_.taken(vk);
}

void WebPlatform::keyUp(frontend::HeldKeys::Source from, int vk, int shift) {
    if (held_.release(from, vk)) hand(replay::KeyUp{static_cast<i16>(vk), static_cast<i16>(shift)});
}

// --- the pads ---

void WebPlatform::padKeyDown(int vk, bool) { keyDown(frontend::HeldKeys::Source::Pad, vk, 0); }
void WebPlatform::padKeyUp(int vk) { keyUp(frontend::HeldKeys::Source::Pad, vk, 0); }

void WebPlatform::padMenu(frontend::PadMenu command) {
    hand(replay::Menu{command == frontend::PadMenu::Pause ? replay::MenuCommand::Pause : replay::MenuCommand::NewGame});
}

void WebPlatform::padFocus(frontend::PadDirection direction) { sk_pad_focus(static_cast<int>(direction)); }
void WebPlatform::padActivate() { sk_pad_activate(); }
void WebPlatform::padCancel() { sk_pad_cancel(); }

bool WebPlatform::padInDialog() const {
    return recorder_.innermost() != nullptr || (game_ && game_->winGame && game_->winGame->buttonsVisible);
}

void WebPlatform::pauseIfHidden() {
    // A hidden tab's timers are throttled: the clock must not run without the field.
    if (!hidden_ || !game_ || ended_) return;
    if (game_->state.animalsLeft == 0 || game_->screen.pauseChecked) return;
    if (recorder_.innermost()) return;  // no menu while a dialog is up
    hand(replay::Menu{replay::MenuCommand::Pause});
}

// --- timers ---

void WebPlatform::arm(std::size_t i, double now) {
    if (!phases_[i].running()) return sk_arm_timer(static_cast<int>(i), -1);
    sk_arm_timer(static_cast<int>(i), std::max(0.0, phases_[i].due() - now));
}

void WebPlatform::timerChanged(TimerId id, bool enabled, int intervalMs) {
    const auto i = static_cast<std::size_t>(id);
    const double now = clockMs();
    if (enabled) phases_[i].setInterval(now, intervalMs);
    else phases_[i].stop();
    arm(i, now);
}

void WebPlatform::onTimer(TimerId id) {
    const auto i = static_cast<std::size_t>(id);
    TimerPhase& phase = phases_[i];
    if (!phase.running()) return;
    const double now = clockMs();
    if (now < phase.due() - 0.5) return arm(i, now);  // woke early: wait for the rest
    // The page wakes a timer due every few milliseconds once a display frame
    // (timers.js): the firings that came due since then run together, each in
    // its place, so that the tick keeps its pace. A longer wait than a few
    // frames' firings is the page's being held up, and is dropped as the
    // desktop drops it.
    for (int burst = 1;; ++burst) {
        const bool last = burst == kFiringsAtOnce || phase.due() + phase.interval() > now + 0.5;
        moment_ = std::max(last ? now : phase.due(), lastHanded_);
        phase.fired(moment_);
        arm(i, now);
        ++fired_[i];
        hand(replay::TimerFired{id});
        moment_ = -1;
        // The firing may have stopped the timer, changed it, or ended the program.
        if (last || ended_ || !phase.running() || phase.due() > now + 0.5) break;
    }
}

// --- pictures, sounds, measures ---

PictureRef WebPlatform::loadPicture(const std::string& path) {
    fetchOwn(path, true);
    std::int32_t size[2] = {0, 0};
    if (!sk_picture_size(path.c_str(), size) || size[0] <= 0 || size[1] <= 0) return nullptr;
    auto pic = std::make_shared<Picture>();
    pic->width = size[0];
    pic->height = size[1];
    const std::size_t n = static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]);
    std::vector<std::uint8_t> rgba(n * 4);
    sk_picture_pixels(path.c_str(), rgba.data());
    pic->argb = argbOf(rgba.data(), n);
    return pic;
}

// The page has put the game's files into the program's memory file system
// before the core starts, and an empty file for each of the player's that the
// browser keeps: the desktop's reader answers from there, with the desktop's
// refusals, once a player's file the game reads has been fetched in place of
// its stand-in, as the desktop reads a car's files when it is clicked.
FolderListing WebPlatform::listFolder(const std::string& path) { return files::listFolder(path); }

FileContents WebPlatform::readFile(const std::string& path, std::size_t maxBytes) {
    fetchOwn(path, false);
    return files::readRegularFile(path, maxBytes);
}

void WebPlatform::fetchOwn(const std::string& path, bool picture) {
    if (userCars_.empty() || path.size() <= userCars_.size() || path.compare(0, userCars_.size(), userCars_) != 0 ||
        path[userCars_.size()] != '/')
        return;
    sk_fetch_own_file(path.c_str(), picture ? 1 : 0);
}

void WebPlatform::playSound(const std::string& path) { sk_play_sound(path.c_str()); }
void WebPlatform::preloadSound(const std::string& path) { sk_preload_sound(path.c_str()); }

float WebPlatform::timeOfDay() { return static_cast<float>(sk_time_of_day()); }

WindowMetrics WebPlatform::windowMetrics() {
    double m[3] = {0, 0, 0};
    sk_window_metrics(m);
    return {static_cast<float>(std::lround(m[0]) * kTwipsPerPixel), static_cast<float>(std::lround(m[1]) * kTwipsPerPixel),
            static_cast<float>(std::lround(m[2]) * kTwipsPerPixel)};
}

TextSize WebPlatform::bannerTextSize(const std::string& text) {
    return {static_cast<float>(std::lround(sk_text_width(text.c_str())) * kTwipsPerPixel),
            static_cast<float>(std::lround(sk_text_height()) * kTwipsPerPixel)};
}

void WebPlatform::warn(const std::string& line) { sk_warn(line.c_str()); }

void WebPlatform::endProgram() {
    ended_ = true;
    for (std::size_t i = 0; i < phases_.size(); ++i) sk_arm_timer(static_cast<int>(i), -1);
    midi_.command("close");
    wav_.command("close");
    const std::vector<std::uint8_t>& bytes = recorder_.finish();
    sk_program_ended(bytes.data(), static_cast<int>(bytes.size()), replay::describe(recorder_.state()).c_str());
    // Nothing runs any more; the page takes no more events.
    for (;;) next();
}

// --- windows ---

void WebPlatform::showSplash(SplashWindow& splash) {
    splash_ = &splash;
    openWindow(WindowKind::Splash);
    refresh();
}

void WebPlatform::destroySplash() {
    splash_ = nullptr;
    sk_close_window(static_cast<int>(WindowKind::Splash));
}

void WebPlatform::showMainWindow() {
    openWindow(WindowKind::Main);
    if (!loaded_) {
        loaded_ = true;
        game_->Form_Load();
    }
    refresh();
}

void WebPlatform::hideMainWindow() { sk_close_window(static_cast<int>(WindowKind::Main)); }

void WebPlatform::showWinGame(WinGameDialog& dialog) {
    winGame_ = &dialog;
    openWindow(WindowKind::WinGame);
    refresh();
}

namespace {

WindowKind windowOf(const ModalDialog& dialog) {
    struct Of {
        WindowKind operator()(const SelectCarDialog*) const { return WindowKind::SelectCar; }
        WindowKind operator()(const RoundOverDialog*) const { return WindowKind::RoundOver; }
        WindowKind operator()(const CheatDialog*) const { return WindowKind::Cheat; }
        WindowKind operator()(const AboutDialog*) const { return WindowKind::About; }
    };
    return std::visit(Of{}, dialog);
}

}  // namespace

void WebPlatform::openModal(const ModalDialog& dialog) {
    if (auto* const* d = std::get_if<SelectCarDialog*>(&dialog)) {
        selectCar_ = *d;
        shownCarImage_ = nullptr;
        carImageShown_ = false;
    } else if (auto* const* d = std::get_if<RoundOverDialog*>(&dialog)) {
        roundOver_ = *d;
    } else if (auto* const* d = std::get_if<CheatDialog*>(&dialog)) {
        cheat_ = *d;
    } else if (auto* const* d = std::get_if<AboutDialog*>(&dialog)) {
        about_ = *d;
    }
    openWindow(windowOf(dialog));
    if (selectCar_ && std::holds_alternative<SelectCarDialog*>(dialog))
        for (std::size_t i = 0; i < selectCar_->files.size(); ++i)
            sk_add_car(static_cast<int>(i), selectCar_->files[i].c_str());
}

void WebPlatform::closeModal(const ModalDialog& dialog) {
    sk_close_window(static_cast<int>(windowOf(dialog)));
    std::visit([this](const auto* d) {
        using Model = std::remove_cv_t<std::remove_pointer_t<decltype(d)>>;
        if constexpr (std::is_same_v<Model, SelectCarDialog>) selectCar_ = nullptr;
        else if constexpr (std::is_same_v<Model, RoundOverDialog>) roundOver_ = nullptr;
        else if constexpr (std::is_same_v<Model, CheatDialog>) cheat_ = nullptr;
        else about_ = nullptr;
    }, dialog);
}

void WebPlatform::runModal(ModalDialog dialog) {
    refresh();  // what led to the dialog shows behind it
    if (isClosed(dialog)) return;
    openModal(dialog);
    refresh();
    loopUntil([&] { return isClosed(dialog); });
    closeModal(dialog);
}

void WebPlatform::messageBox(const std::string& text, const std::string& title) {
    refresh();
    Message m;
    messages_.push_back(&m);
    sk_message_box(text.c_str(), title.c_str(), 0);
    loopUntil([&] { return m.answered; });
    sk_close_message_box();
    messages_.pop_back();
}

bool WebPlatform::askYesNo(const std::string& text, const std::string& title) {
    refresh();
    Message m;
    messages_.push_back(&m);
    sk_message_box(text.c_str(), title.c_str(), 1);
    loopUntil([&] { return m.answered; });
    sk_close_message_box();
    messages_.pop_back();
    return m.yes;
}

// --- bringing the page up to date ---

void WebPlatform::openWindow(WindowKind kind) {
    written_[static_cast<std::size_t>(kind)] = {};
    sk_open_window(static_cast<int>(kind));
}

void WebPlatform::setText(WindowKind in, const std::string& id, const std::string& text) {
    auto& texts = written_[static_cast<std::size_t>(in)].texts;
    auto [it, fresh] = texts.try_emplace(id, text);
    if (!fresh && it->second == text) return;
    it->second = text;
    sk_set_text(id.c_str(), text.c_str());
}

void WebPlatform::setShown(WindowKind in, const std::string& id, bool shown) {
    auto& shownNow = written_[static_cast<std::size_t>(in)].shown;
    auto [it, fresh] = shownNow.try_emplace(id, shown);
    if (!fresh && it->second == shown) return;
    it->second = shown;
    sk_set_shown(id.c_str(), shown ? 1 : 0);
}

void WebPlatform::refresh() {
    if (splash_) {
        setText(WindowKind::Splash, "lblTitle", splash_->titleLine);
        setText(WindowKind::Splash, "lblVersion", splash_->versionLine);
        setText(WindowKind::Splash, "lblLoading", splash_->loadingLine);
    }
    if (game_) {
        const Screen& s = game_->screen;
        if (s.caption != caption_) {
            caption_ = s.caption;
            sk_set_caption(caption_.c_str());
        }
        for (std::size_t i = 0; i < s.panels.size(); ++i) setText(WindowKind::Main, panelIds()[i], s.panels[i]);
        const auto gauge = [](int which, const GaugeModel& m, std::array<int, 3>& shown) {
            const std::array<int, 3> now{m.minimum, m.maximum, m.value};
            if (now == shown) return;
            shown = now;
            sk_set_gauge(which, m.minimum, m.maximum, m.value);
        };
        gauge(1, s.speedGauge, speedGauge_);
        gauge(2, s.damageGauge, damageGauge_);
        const std::array<int, 3> checks{s.musicChecked, s.soundChecked, s.pauseChecked};
        using frontend::mainwindow::itemOf;
        static constexpr std::array<const char*, 3> kChecks{itemOf(replay::MenuCommand::Music).name,
                                                            itemOf(replay::MenuCommand::Sound).name,
                                                            itemOf(replay::MenuCommand::Pause).name};
        for (std::size_t i = 0; i < checks.size(); ++i) {
            if (checks[i] == checks_[i]) continue;
            checks_[i] = checks[i];
            sk_set_checked(kChecks[i], checks[i]);
        }
        const Banner& b = s.banner;
        setText(WindowKind::Main, "lblStart", b.text);
        setShown(WindowKind::Main, "lblStart", b.visible && !b.text.empty());
    }
    refreshDialogs();
}

void WebPlatform::refreshDialogs() {
    if (SelectCarDialog* d = selectCar_) {
        const std::array<const std::string*, 5> values{&d->nameText, &d->accelText, &d->brakingText, &d->coastingText,
                                                       &d->damageText};
        for (std::size_t i = 0; i < values.size(); ++i) setText(WindowKind::SelectCar, kCarValues[i], *values[i]);
        setText(WindowKind::SelectCar, "frmSelectCar-Text1", d->commentsText);
        if (!carImageShown_ || d->image.get() != shownCarImage_) {
            carImageShown_ = true;
            shownCarImage_ = d->image.get();
            sk_set_car_image(frames_.idOf(d->image));
        }
        // Only the rows whose mark changes are written: a list of thousands
        // of cars is not marked again row by row at every key.
        Written& w = written_[static_cast<std::size_t>(WindowKind::SelectCar)];
        const bool all = w.rows != d->files.size();
        if (all || w.picked != d->selectedFile) {
            for (std::size_t i = 0; i < d->files.size(); ++i) {
                const bool now = d->files[i] == d->selectedFile;
                if (all || now != (d->files[i] == w.picked)) sk_set_checked(("File1-" + std::to_string(i)).c_str(), now);
            }
            w.rows = d->files.size();
            w.picked = d->selectedFile;
        }
    }
    if (RoundOverDialog* d = roundOver_) {
        setText(WindowKind::RoundOver, "frmRoundOver-Label1", d->headline);
        setText(WindowKind::RoundOver, "frmRoundOver-Label5", d->bonus);
        for (std::size_t k = 0; k < d->rows.size(); ++k) {
            const std::string n = std::to_string(k);
            setText(WindowKind::RoundOver, "frmRoundOver-Label2_" + n, d->rows[k].name);
            setShown(WindowKind::RoundOver, "frmRoundOver-Label2_" + n, d->rows[k].nameVisible);
            setText(WindowKind::RoundOver, "frmRoundOver-Label3_" + n, d->rows[k].count);
        }
    }
    if (CheatDialog* d = cheat_) setText(WindowKind::Cheat, "frmCheat-StatusBar1", d->statusText);
    if (AboutDialog* d = about_) {
        setText(WindowKind::About, "frmAbout-lblVersion", d->versionLine);
        for (std::size_t i = 0; i < d->credits.size(); ++i)
            setText(WindowKind::About, "frmAbout-lblCredit" + std::to_string(i + 1), d->credits[i]);
        setText(WindowKind::About, "frmAbout-lblJoke", d->jokeLine);
    }
    if (WinGameDialog* d = winGame_) {
        setText(WindowKind::WinGame, "frmWinGame-Label1", d->headline);
        setText(WindowKind::WinGame, "frmWinGame-Label2", d->typed);
        setShown(WindowKind::WinGame, "frmWinGame-Command1", d->buttonsVisible);
        setShown(WindowKind::WinGame, "frmWinGame-Command2", d->buttonsVisible);
    }
}

}  // namespace skidpelt::web
