#pragma once
// A player for whole games: it watches the screen model as a person watches the
// window, a reaction time late, and answers with arrow keys held, tapped and
// auto-repeated the way a keyboard does. It steers for the nearest animal it can
// still reach, away from cones, and keeps a speed at which it can still steer.
// It never reads the rules' own state, only what is drawn: sprites, the car, the
// lane dashes, the speed gauge and the banner.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "replay/ReplayRecorder.h"
#include "support/FakePlatform.h"

namespace skidpelt::test {

struct BotStyle {
    double reactionMs = 200;     // from a change on screen to a key going down
    double repeatDelayMs = 350;  // a keyboard's auto-repeat: first repeat after this...
    double repeatMs = 33;        // ...then one every this
    double tapMs = 70;           // how long a quick press is held
    double tapGapMs = 110;       // the fastest a finger taps one key again
    double frameMs = 16;         // how often the screen is looked at
    int cruise = 60;             // the speed gauge value kept while on schedule...
    int hurry = 150;             // ...and when behind it: more animals, and cones it cannot dodge
    double behind = 17;          // animals a minute still needed that make it hurry
    double onTime = 13;          // and that let it slow down again
    double lookAheadMs = 2500;   // what is further off than this is not planned for yet
};

// What the bot tells apart by the size of a picture, as a player tells a rabbit
// from a cone by its look.
enum class Seen { Animal, Blood, Cone };
using PictureSizes = std::map<std::pair<int, int>, Seen>;  // pixels wide, high

// The sizes of the FakePlatform's standard pictures.
inline PictureSizes standardPictureSizes() {
    return {{{30, 20}, Seen::Animal}, {{34, 18}, Seen::Animal}, {{36, 20}, Seen::Animal},
            {{38, 18}, Seen::Animal}, {{52, 34}, Seen::Animal}, {{24, 40}, Seen::Animal},
            {{70, 44}, Seen::Animal}, {{36, 30}, Seen::Blood},  {{50, 36}, Seen::Blood},
            {{20, 24}, Seen::Cone}};
}

struct BotResult {
    bool won = false;      // the victory dialog came up
    int roundReached = 0;  // the last round played, 1 to 4
    long keyDowns = 0;     // every key-down sent, repeats included
    double playedMs = 0;
    double meanSpeed = 0;  // the speed gauge, averaged over the looks taken in play
};

// A keyboard: keys go down and up when told; the key pressed last repeats
// while it is held, and pressing another key stops that repeat for good.
class Keyboard {
public:
    using Send = std::function<void(i16 key, bool down)>;
    Keyboard(Send send, const BotStyle& style) : send_(std::move(send)), style_(style) {}

    bool held(i16 key) const { return held_.count(key) != 0; }
    bool anyHeld(std::initializer_list<i16> keys) const {
        return std::any_of(keys.begin(), keys.end(), [&](i16 k) { return held(k); });
    }
    bool canPress(i16 key, double now) const {
        auto it = lastPress_.find(key);
        return !held(key) && (it == lastPress_.end() || now - it->second >= style_.tapGapMs);
    }
    void press(i16 key, double now) {
        if (held(key)) return;
        held_[key] = std::nullopt;
        lastPress_[key] = now;
        repeating_ = key;
        nextRepeat_ = now + style_.repeatDelayMs;
        down(key);
    }
    void tap(i16 key, double now) {
        press(key, now);
        held_[key] = now + style_.tapMs;
    }
    void release(i16 key) {
        if (!held(key)) return;
        held_.erase(key);
        if (repeating_ == key) repeating_ = 0;
        send_(key, false);
    }
    void releaseAll() {
        while (!held_.empty()) release(held_.begin()->first);
    }
    // When the key, held and repeating, next goes down again; nothing when it is not.
    std::optional<double> nextRepeatOf(i16 key) const {
        if (repeating_ != key || !held(key)) return std::nullopt;
        return nextRepeat_;
    }
    // The next moment something happens by itself: a repeat or a tap's release.
    double nextEvent() const {
        double t = repeating_ ? nextRepeat_ : 1e300;
        for (const auto& [key, until] : held_)
            if (until) t = std::min(t, *until);
        return t;
    }
    void run(double now) {
        for (auto it = held_.begin(); it != held_.end();) {
            const auto [key, until] = *it++;
            if (until && *until <= now) release(key);
        }
        if (repeating_ && nextRepeat_ <= now) {
            nextRepeat_ += style_.repeatMs;
            down(repeating_);
        }
    }
    long keyDowns = 0;

private:
    void down(i16 key) {
        ++keyDowns;
        send_(key, true);
    }
    Send send_;
    const BotStyle& style_;
    std::map<i16, std::optional<double>> held_;  // a tap carries its release time
    std::map<i16, double> lastPress_;
    i16 repeating_ = 0;
    double nextRepeat_ = 0;
};

class Bot {
public:
    static constexpr i16 kLeft = VirtualKey::Left, kUp = VirtualKey::Up, kRight = VirtualKey::Right,
                         kDown = VirtualKey::Down;

    Bot(Harness& h, PictureSizes sizes, BotStyle style = {}) : Bot(h.platform, h.game, std::move(sizes), style) {}
    // A game whose platform stands in front of the fake, a recorder say.
    Bot(FakePlatform& platform, Game& game, PictureSizes sizes, BotStyle style = {})
        : p_(platform), g_(game), sizes_(std::move(sizes)), style_(style),
          keys_([this](i16 key, bool down) { send(key, down); }, style_) {}

    // Told of every key the bot sends, with the virtual time: for recording.
    std::function<void(double atMs, i16 key, bool down)> onKey;
    // Where its keys, New Game and the dialogs' answers go instead of straight
    // to the game: the recorder in front of it. The main window must be up.
    std::function<void(const replay::Input&)> through;

    // Plays from New Game until the victory dialog or a lost round (the bot then
    // declines another game), or until `limitMs` of play. The caller sets up the
    // car dialog's answer (onSelectCar) before.
    BotResult play(double limitMs = 30 * 60 * 1000.0) {
        FakePlatform& p = p_;
        Game& g = g_;
        p.onRoundOver = [this](RoundOverDialog& d) { through ? through(replay::ReportOK{}) : d.Command1_Click(); };
        p.onYesNo = [this](const std::string&, const std::string&) {
            lost_ = true;
            return false;
        };
        p.onCheat = [this](CheatDialog& d) { through ? through(replay::CheatCloseBox{}) : d.Form_Unload(); };
        const double start = p.nowMs;
        BotResult r;
        try {
            if (through) {
                through(replay::Menu{replay::MenuCommand::NewGame});
            } else {
                if (!p.mainShown) g.Form_Load();
                g.mnuNew_Click();
            }
            double nextLook = p.nowMs;
            while (!p.winGame && !lost_ && p.nowMs - start < limitMs) {
                const double next = std::min(nextLook, keys_.nextEvent());
                if (next > p.nowMs) p.advance(next - p.nowMs);
                noteRound();
                keys_.run(p.nowMs);
                if (p.nowMs >= nextLook) {
                    look();
                    decide();
                    nextLook = p.nowMs + style_.frameMs;
                }
            }
        } catch (const ProgramEnded&) {
        }
        r.won = p.winGame != nullptr;
        r.roundReached = round_;
        r.keyDowns = keys_.keyDowns;
        r.playedMs = p.nowMs - start;
        r.meanSpeed = looksInPlay_ ? speedSum_ / looksInPlay_ : 0;
        return r;
    }

private:
    struct Thing {
        int id;  // the sprite element, as the eye follows one figure
        Seen kind;
        float left, top, width, height;
    };
    struct View {
        double t;
        std::vector<Thing> things;
        std::array<float, 6> dashes;
        bool playing;
    };

    void send(i16 key, bool down) {
        Game& g = g_;
        if (onKey) onKey(p_.nowMs, key, down);
        if (!down) return through ? through(replay::KeyUp{key, 0}) : g.Form_KeyUp(key, 0);
        const float before = g.screen.car.left;
        if (through) through(replay::KeyDown{key, 0});
        else g.Form_KeyDown(key, 0);
        const float moved = std::abs(g.screen.car.left - before);
        // What one press moves the car, as a player learns it by driving; a move
        // cut short by the road's edge says nothing.
        const float l = layout::kRoad.left, r = l + layout::kRoad.width - g.screen.car.width;
        if ((key == kLeft || key == kRight) && moved > 0 && g.screen.car.left > l && g.screen.car.left < r)
            steerStep_ = moved;
    }

    // The skill panel reads "Skill: n"; a player knows which round is on.
    void noteRound() {
        const std::string& panel = g_.screen.panels[4];
        if (panel.rfind("Skill: ", 0) == 0) {
            const int n = std::atoi(panel.c_str() + 7);
            if (n >= 1 && n <= 4) round_ = std::max(round_, n);
        }
    }

    void look() {
        const Screen& s = g_.screen;
        View v{p_.nowMs, {}, s.dashTops, !s.banner.visible};
        const float top = s.frameBottom(), bottom = s.statusBarTop();
        auto add = [&](const Sprite* sp, int id, bool cone) {
            if (!sp || !sp->visible || !sp->picture) return;
            if (sp->top + sp->height <= top || sp->top >= bottom) return;  // under the frame or off the field
            const auto px = std::make_pair(sp->picture->width, sp->picture->height);
            auto it = sizes_.find(px);
            const Seen kind = it != sizes_.end() ? it->second : cone ? Seen::Cone : Seen::Animal;
            v.things.push_back({id, kind, sp->left, sp->top, sp->width, sp->height});
        };
        for (int i = 1; i <= kAnimalSlots; ++i) add(s.picAnimals.get(i), i, false);
        for (int i = 1; i <= kObstacleSlots; ++i) add(s.picObs.get(i), 100 + i, true);
        if (v.playing) {
            ++looksInPlay_;
            speedSum_ += s.speedGauge.value;
        }
        views_.push_back(std::move(v));
        while (views_.size() > 2 && views_[1].t <= p_.nowMs - style_.reactionMs - 600) views_.pop_front();
    }

    // The newest view old enough to have been taken in, and one about half a
    // second older: the road and the animals move in jerks, one tick at a time.
    std::pair<const View*, const View*> seen() const {
        const double at = p_.nowMs - style_.reactionMs;
        const View *now = nullptr, *before = nullptr;
        for (const auto& v : views_)
            if (v.t <= at) now = &v;
        if (!now) return {nullptr, nullptr};
        for (const auto& v : views_)
            if (v.t <= now->t - 450) before = &v;
        return {now, before};
    }

    // How fast the road runs, in twips per millisecond, from the dashes.
    static double roadSpeed(const View& a, const View& b) {
        std::vector<double> d;
        for (int i = 0; i < 6; ++i)
            if (a.dashes[i] >= b.dashes[i]) d.push_back(a.dashes[i] - b.dashes[i]);
        if (d.empty() || a.t <= b.t) return 0;
        std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() / 2), d.end());
        return d[d.size() / 2] / (a.t - b.t);
    }

    // A cone's danger: while it is level with the car, from `from` to `until`
    // milliseconds from now, the car's centre must keep out of [left, right].
    struct Danger {
        double left, right, from, until;
    };

    void decide() {
        Game& g = g_;
        const double now = p_.nowMs;
        const auto [view, before] = seen();
        if (!view || !view->playing || g_.screen.banner.visible) {
            keys_.releaseAll();
            return;
        }
        const CarSprite& car = g.screen.car;
        const double carW = car.width, carTop = car.top, carX = car.left + carW / 2;
        const double lowest = carW / 2 + layout::kRoad.left, highest = layout::kRoad.left + layout::kRoad.width - carW / 2;
        const double vy = before ? roadSpeed(*view, *before) : 0;
        // The gauge keeps its last reading when the car is braked to a stop or a
        // round starts; a still road tells the truth.
        const int speed = vy > 0 ? g.screen.speedGauge.value : 0;
        // Until it has steered once, a guess from how fast the road runs.
        const double step = steerStep_ > 0 ? steerStep_ : std::max(20.0, vy * 50);
        const double lag = now - view->t;
        const double fieldBottom = g.screen.statusBarTop();

        // When the car, steered from here towards x, has covered d twips. A key
        // already held that way goes on repeating rather than starting over.
        auto reachedAfter = [&](double d, double total, double x) {
            const double k = std::ceil(std::max(0.0, d) / step - 1e-9);
            if (k <= 0) return 0.0;
            if (auto next = keys_.nextRepeatOf(x < carX ? kLeft : kRight))
                return std::max(0.0, *next - now) + (k - 1) * style_.repeatMs;
            if (k <= 1) return 0.0;
            if (std::ceil(total / step) <= 3) return (k - 1) * style_.tapGapMs;
            return style_.repeatDelayMs + (k - 2) * style_.repeatMs;
        };
        std::vector<Danger> dangers;
        struct Target {
            double x, t;
        };
        std::vector<Target> targets;
        for (const Thing& th : view->things) {
            double vx = 0;
            if (before && th.kind == Seen::Animal)
                for (const Thing& old : before->things)
                    if (old.id == th.id && old.kind == th.kind && old.width == th.width)
                        vx = (th.left - old.left) / (view->t - before->t);
            const double top = th.top + vy * lag, left = th.left + vx * lag, bottom = top + th.height;
            if (th.kind == Seen::Cone) {
                if (vy <= 0) continue;
                const double from = (carTop + 100 - bottom) / vy, until = (fieldBottom - top) / vy;
                if (from > style_.lookAheadMs) continue;
                dangers.push_back({left - carW / 2 - 60, left + th.width + carW / 2 + 60, from, until});
            } else if (th.kind == Seen::Animal) {
                if (top > car.top + car.height) continue;  // gone by
                const double t = bottom >= carTop ? 0 : vy > 0 ? (carTop - bottom) / vy : 1e300;
                if (t > style_.lookAheadMs) continue;
                // Animals dart and stop; nobody follows one further than a moment ahead.
                targets.push_back({left + vx * std::min(t, 500.0) + th.width / 2, t});
            }
        }

        // Whether steering from here to x, and staying there until `stay`, runs
        // into a cone; by then the bot will have looked again.
        auto safe = [&](double x, double stay) {
            for (const Danger& d : dangers) {
                double in, out;
                if (carX >= d.left && carX <= d.right) in = 0;
                else if (x >= d.left && x <= d.right) in = reachedAfter(std::abs((x > carX ? d.left : d.right) - carX), std::abs(x - carX), x);
                else if ((carX < d.left) == (x < d.left) && (carX > d.right) == (x > d.right)) continue;  // never crosses
                else in = reachedAfter(std::abs((x > carX ? d.left : d.right) - carX), std::abs(x - carX), x);
                if (x >= d.left && x <= d.right) out = stay;
                else out = reachedAfter(std::abs((x > carX ? d.right : d.left) - carX), std::abs(x - carX), x) + style_.repeatMs;
                if (in <= d.until && out >= d.from) return false;
            }
            return true;
        };

        // The nearest animal ahead that can still be reached without a cone.
        std::optional<double> aim;
        double best = 1e300;
        for (const Target& t : targets) {
            const double x = std::clamp(t.x, lowest, highest);
            const double d = std::abs(x - carX);
            if (reachedAfter(d - carW / 2 + 60, d, x) > t.t && d > carW / 2 - 60) continue;
            if (!safe(x, t.t + 300)) continue;
            // Keeping to the animal already chosen, rather than dithering.
            const double cost = t.t + d / step * 30 - (aim_ && std::abs(x - *aim_) < 400 ? 500 : 0);
            if (cost < best) {
                best = cost;
                aim = x;
            }
        }
        aim_ = aim;

        double want = carX;
        if (aim) {
            want = *aim;
        } else if (!safe(carX, 800)) {
            // Nothing to aim for and a cone coming: the nearest place clear of it.
            double bestMove = 1e300;
            for (double x = lowest; x <= highest; x += 120)
                if (safe(x, 800) && std::abs(x - carX) < bestMove) {
                    bestMove = std::abs(x - carX);
                    want = x;
                }
        }
        steer(want - carX, step, now);
        pace();
        keepSpeed(speed, now);
    }

    // The status bar tells how many animals are left and how much time has gone;
    // a player who falls behind drives faster and takes the knocks.
    void pace() {
        const auto& panels = g_.screen.panels;
        int minutes = 0, seconds = 0, left = 0, round = 0;
        if (std::sscanf(panels[0].c_str(), "Time: %d:%d", &minutes, &seconds) != 2) return;
        if (std::sscanf(panels[1].c_str(), "%d", &left) != 1) return;
        if (std::sscanf(panels[4].c_str(), "Skill: %d", &round) != 1 || round < 1 || round > 4) return;
        const double remaining = std::max(0.1, (round + 1) - minutes - seconds / 60.0);
        const double needed = left / remaining;
        if (needed > style_.behind) hurrying_ = true;
        else if (needed < style_.onTime) hurrying_ = false;
    }


    void steer(double error, double step, double now) {
        const i16 toward = error < 0 ? kLeft : kRight, away = error < 0 ? kRight : kLeft;
        keys_.release(away);
        const double d = std::abs(error);
        if (d < step * 0.6) {
            keys_.release(toward);
            return;
        }
        if (keys_.held(toward)) {
            if (d < step * 1.5) keys_.release(toward);
            return;
        }
        if (!keys_.canPress(toward, now)) return;
        if (d > step * 3.5) keys_.press(toward, now);
        else keys_.tap(toward, now);
    }

    void keepSpeed(int speed, double now) {
        const int cruise = hurrying_ ? style_.hurry : style_.cruise;
        const bool steering = keys_.anyHeld({kLeft, kRight});
        if (speed < cruise * 0.6 && !steering) {
            keys_.press(kUp, now);  // held: the repeat brings it up quickly
            return;
        }
        if (keys_.held(kUp) && speed >= cruise * 0.85) keys_.release(kUp);
        if (steering) return;
        if (speed < cruise && keys_.canPress(kUp, now)) keys_.tap(kUp, now);
        else if (speed > cruise + 25 && keys_.canPress(kDown, now)) keys_.tap(kDown, now);
    }

    FakePlatform& p_;
    Game& g_;
    PictureSizes sizes_;
    BotStyle style_;
    Keyboard keys_;
    std::deque<View> views_;
    int round_ = 0;
    bool lost_ = false;
    std::optional<double> aim_;
    bool hurrying_ = false;
    double steerStep_ = 0;  // twips, 0 until the first press that moved the car

    long looksInPlay_ = 0;
    double speedSum_ = 0;
};

}  // namespace skidpelt::test
