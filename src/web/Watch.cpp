// Watching a replay in the page, as `skidpelt --replay FILE` does on the
// desktop: the replayer runs the game from the recording and this view shows
// it at the recorded pace, on the page's clock.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <variant>

#include "game/Dialogs.h"
#include "replay/Replayer.h"
#include "web/WebPlatform.h"

namespace skidpelt::web {

namespace {

constexpr int kWatchTimer = kTimerCount;  // beside the game's own
constexpr int kEscape = 27;
constexpr int kF4 = 115;

}  // namespace

class WatchView final : public replay::View {
public:
    explicit WatchView(WebPlatform& p) : p_(p) {}

    void gameCreated(Game& game) override {
        p_.game_ = &game;
        p_.loaded_ = true;  // the replayer loads the main window as recorded
        p_.watching_.startedAt = p_.clockMs();
        p_.watchNote("Replay: F4 pauses, Escape stops");
    }
    void splashShown(SplashWindow& splash) override { p_.showSplash(splash); }
    void splashGone() override { p_.destroySplash(); }
    void mainWindowShown() override { p_.showMainWindow(); }
    void victoryShown(WinGameDialog& dialog) override { p_.showWinGame(dialog); }

    bool waitUntil(std::uint64_t momentMs) override {
        WebPlatform::Watching& w = p_.watching_;
        const double due = static_cast<double>(momentMs);
        while (!w.stopped) {
            const bool paused = w.pausedAt >= 0;
            const double now = p_.watchMs();
            if (!paused && now >= due) return true;
            w.woke = false;
            sk_arm_timer(kWatchTimer, paused ? -1 : due - now);
            while (!w.woke && !w.stopped && (w.pausedAt >= 0) == paused) p_.dispatch(p_.next());
        }
        sk_arm_timer(kWatchTimer, -1);
        return false;
    }

    void handled() override { p_.refresh(); }
    std::string newGameKeyName() override { return p_.newGameKeyName(); }

    void dialogOpened(replay::Modal kind, replay::DialogModel dialog, const std::string& text,
                      const std::string& title) override {
        using replay::Modal;
        if (const auto modal = modalOf(dialog)) p_.openModal(*modal);
        else sk_message_box(text.c_str(), title.c_str(), kind == Modal::Question ? 1 : 0);
        open_.push_back({kind, dialog});
        p_.refresh();
    }

    void dialogClosed(replay::Modal) override {
        if (open_.empty()) return;
        close(open_.back());
        open_.pop_back();
    }

    PictureRef picture(const std::string& relativePath, int width, int height,
                       const std::vector<std::uint8_t>* bytes) override {
        // The recording's own bytes (the car it was played with), otherwise
        // the game's pictures served with the page; only at the size it was
        // played with, else the blank of that size.
        PictureRef pic;
        if (bytes) pic = decoded(*bytes);
        else if (relativePath.find("..") == std::string::npos) pic = p_.loadPicture(p_.folder_ + "/" + relativePath);
        if (pic && pic->width == width && pic->height == height) return pic;
        return View::picture(relativePath, width, height, bytes);
    }

    void finished(Game&, const replay::Outcome& outcome) override {
        while (!open_.empty()) {
            close(open_.back());
            open_.pop_back();
        }
        p_.midi_.command("stop");
        const std::string summary = replay::describe(outcome.state);
        if (outcome.stopped) {
            p_.watchNote("Replay stopped: " + summary);
        } else if (outcome.ok) {
            p_.watchNote("Replay ended: " + summary);
        } else {
            const std::string why = outcome.error.empty() ? "the replay did not run to its end" : outcome.error;
            p_.warn("skidpelt: replay: " + why);
            p_.watchNote("Replay went otherwise than recorded: " + why);
        }
        sk_watched(outcome.ok ? 1 : 0, outcome.stopped ? 1 : 0, summary.c_str());
    }

    MediaPlayer* midiPlayer() override { return &p_.midi_; }
    MediaPlayer* wavPlayer() override { return &p_.wav_; }
    void playSound(const std::string& relativePath) override {
        if (relativePath.find("..") == std::string::npos) p_.playSound(p_.folder_ + "/" + relativePath);
    }

private:
    static PictureRef decoded(const std::vector<std::uint8_t>& bytes) {
        std::int32_t size[2] = {0, 0};
        std::uint8_t* rgba = sk_decode_picture(bytes.data(), static_cast<int>(bytes.size()), size);
        if (!rgba) return nullptr;
        auto pic = std::make_shared<Picture>();
        pic->width = size[0];
        pic->height = size[1];
        pic->argb = argbOf(rgba, static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
        std::free(rgba);
        return pic;
    }

    struct Shown {
        replay::Modal kind;
        replay::DialogModel dialog;
    };

    void close(const Shown& shown) {
        if (const auto modal = modalOf(shown.dialog)) p_.closeModal(*modal);
        else sk_close_message_box();
    }

    // The message boxes have no model.
    static std::optional<ModalDialog> modalOf(const replay::DialogModel& dialog) {
        return std::visit([](auto model) -> std::optional<ModalDialog> {
            if constexpr (std::is_same_v<decltype(model), std::monostate>) return std::nullopt;
            else return ModalDialog{model};
        }, dialog);
    }

    WebPlatform& p_;
    std::vector<Shown> open_;
};

double WebPlatform::watchMs() const {
    const double now = watching_.pausedAt >= 0 ? watching_.pausedAt : clockMs();
    return now - watching_.startedAt - watching_.pausedFor;
}

void WebPlatform::watchNote(const std::string& note) { sk_set_text("pagenote", note.c_str()); }

void WebPlatform::watchEvent(const Event& e) {
    Watching& w = watching_;
    switch (e.kind) {
        case EventKind::Timer:
            if (e.a == kWatchTimer) w.woke = true;
            break;
        case EventKind::KeyDown:
            if (e.a == kEscape) {
                w.stopped = true;
            } else if (e.a == kF4) {
                if (w.pausedAt >= 0) {
                    w.pausedFor += clockMs() - w.pausedAt;
                    w.pausedAt = -1;
                    watchNote("Replay: F4 pauses, Escape stops");
                } else {
                    w.pausedAt = clockMs();
                    watchNote("Replay paused: F4 goes on, Escape stops");
                }
            }
            break;
        default: break;  // the page's buttons and menus belong to the recording now
    }
}

void WebPlatform::watch(const std::vector<std::uint8_t>& bytes) {
    watching_.on = true;
    WatchView view(*this);
    replay::play(bytes, view);
    // The last frame stays until Escape; then the page starts a game of its own.
    watching_.stopped = false;
    while (!watching_.stopped) dispatch(next());
    sk_start_afresh();
    for (;;) next();
}

}  // namespace skidpelt::web
