#include "replay/ReplaySession.h"

#include "game/Dialogs.h"

namespace skidpelt::replay {

namespace {

// The answers to the game's questions and the end: nothing to refuse or hand over.
template <class T>
constexpr bool kNoInput = std::is_same_v<T, FolderListed> || std::is_same_v<T, FileRead> || std::is_same_v<T, CarFileRead> ||
                          std::is_same_v<T, CarFolderGiven> || std::is_same_v<T, CarList> ||
                          std::is_same_v<T, PictureLoaded> || std::is_same_v<T, TextMeasured> ||
                          std::is_same_v<T, MetricsChanged> || std::is_same_v<T, FolderFound> ||
                          std::is_same_v<T, End>;

}  // namespace

const char* Session::dialogRefusal(Modal kind) const {
    if (open_.empty() || open_.back().kind != kind) {
        switch (kind) {
            case Modal::SelectCar: return "with no car dialog open";
            case Modal::RoundOver: return "with no round report open";
            case Modal::Cheat: return "with no skill dialog open";
            case Modal::About: return "with no About box open";
            case Modal::MessageBox: return "with no message box open";
            case Modal::Question: return "with no question asked";
        }
    }
    return nullptr;
}

const char* Session::refusal(const Record& r) const {
    if (!game_) return "before the game began";
    const Game& g = *game_;
    return std::visit(
        [&](const auto& in) -> const char* {
            using T = std::decay_t<decltype(in)>;
            if constexpr (std::is_same_v<T, TimerFired>) {
                // The platform stops a timer at once and never starts a handler inside itself.
                if (!game_->timer(in.timer).enabled()) return "from a timer that was not running";
                if (inTimer_[static_cast<std::size_t>(in.timer)]) return "inside its own handler";
                return nullptr;
            } else if constexpr (std::is_same_v<T, KeyDown> || std::is_same_v<T, KeyUp> || std::is_same_v<T, Menu> ||
                                 std::is_same_v<T, MainWindowClosed>) {
                if (!mainShown_ || mainHidden_) return "while the main window was not shown";
                if (!open_.empty()) return "while a dialog was open";
                if constexpr (std::is_same_v<T, KeyDown> || std::is_same_v<T, KeyUp>) {
                    // What a file can hold: a virtual key code and the Shift, Ctrl and Alt bits.
                    if (in.code < 1 || in.code > 255 || in.shift < 0 || in.shift > 7) return "of no key there is";
                }
                if constexpr (std::is_same_v<T, KeyUp>) {
                    if (in.code < 0 || in.code > 255 || !keysDown_[static_cast<std::size_t>(in.code)])
                        return "of a key that was not down";
                }
                return nullptr;
            } else if constexpr (std::is_same_v<T, PlayerDone>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, CarClicked> || std::is_same_v<T, CarSelected> || std::is_same_v<T, CarCancel> ||
                                 std::is_same_v<T, CarOK> || std::is_same_v<T, CarCloseBox>) {
                return dialogRefusal(Modal::SelectCar);
            } else if constexpr (std::is_same_v<T, ReportOK>) {
                return dialogRefusal(Modal::RoundOver);
            } else if constexpr (std::is_same_v<T, SkillChosen>) {
                if (in.skill < 1 || in.skill > 4) return "that the skill dialog has no button for";
                return dialogRefusal(Modal::Cheat);
            } else if constexpr (std::is_same_v<T, CheatCloseBox>) {
                return dialogRefusal(Modal::Cheat);
            } else if constexpr (std::is_same_v<T, AboutOK>) {
                return dialogRefusal(Modal::About);
            } else if constexpr (std::is_same_v<T, Answer>) {
                return dialogRefusal(Modal::Question);
            } else if constexpr (std::is_same_v<T, MessageOK>) {
                return dialogRefusal(Modal::MessageBox);
            } else if constexpr (std::is_same_v<T, VictoryButton>) {
                if (!g.winGame || !g.winGame->buttonsVisible) return "before the victory dialog showed its buttons";
                if (!open_.empty()) return "while a dialog was open";
                return nullptr;
            } else if constexpr (kNoInput<T>) {
                return "where the game takes no input";
            } else {
                static_assert(kNoInput<T>, "a new input needs its refusal here");
            }
        },
        r);
}

SelectCarDialog* Session::carDialog() const {
    if (open_.empty()) return nullptr;
    auto* const* dialog = std::get_if<SelectCarDialog*>(&open_.back().dialog);
    return dialog ? *dialog : nullptr;
}

void Session::deliver(const Record& r) {
    Game& g = *game_;
    // refusal() has seen to it that the dialog an answer belongs to is innermost.
    const auto dialog = [&]<class D>(D*) { return std::get<D*>(open_.back().dialog); };
    std::visit(
        [&](const auto& in) {
            using T = std::decay_t<decltype(in)>;
            if constexpr (std::is_same_v<T, TimerFired>) {
                auto& running = inTimer_[static_cast<std::size_t>(in.timer)];
                struct Running {
                    bool& flag;
                    ~Running() { flag = false; }
                } guard{running};
                running = true;
                g.timerFired(in.timer);
            } else if constexpr (std::is_same_v<T, KeyDown>) {
                if (in.code >= 0 && in.code <= 255) keysDown_.set(static_cast<std::size_t>(in.code));
                g.Form_KeyDown(in.code, in.shift);
            } else if constexpr (std::is_same_v<T, KeyUp>) {
                if (in.code >= 0 && in.code <= 255) keysDown_.reset(static_cast<std::size_t>(in.code));
                g.Form_KeyUp(in.code, in.shift);
            } else if constexpr (std::is_same_v<T, Menu>) {
                switch (in.command) {
                    case MenuCommand::NewGame: g.mnuNew_Click(); break;
                    case MenuCommand::Exit: g.mnuExit_Click(); break;
                    case MenuCommand::Music: g.mnuMusic_Click(); break;
                    case MenuCommand::Sound: g.mnuSound_Click(); break;
                    case MenuCommand::Pause: g.mnuPause_Click(); break;
                    case MenuCommand::About: g.mnuAbout_Click(); break;
                }
            } else if constexpr (std::is_same_v<T, PlayerDone>) {
                if (in.player == Player::Midi) g.MMCMidiPlay_Done();
                else g.MMCWavPlay_Done();
            } else if constexpr (std::is_same_v<T, MainWindowClosed>) {
                g.Form_Unload();
                // The victory dialog outlives the main window and ends the program itself.
                if (g.winGame) {
                    mainHidden_ = true;
                    return;
                }
                endProgram();
            } else if constexpr (std::is_same_v<T, CarClicked>) {
                dialog(static_cast<SelectCarDialog*>(nullptr))->File1_Click(in.file);
            } else if constexpr (std::is_same_v<T, CarCancel>) {
                dialog(static_cast<SelectCarDialog*>(nullptr))->cmdCancel_Click();
            } else if constexpr (std::is_same_v<T, CarOK>) {
                dialog(static_cast<SelectCarDialog*>(nullptr))->cmdOK_Click();
            } else if constexpr (std::is_same_v<T, CarCloseBox>) {
                dialog(static_cast<SelectCarDialog*>(nullptr))->Form_Unload();
            } else if constexpr (std::is_same_v<T, ReportOK>) {
                dialog(static_cast<RoundOverDialog*>(nullptr))->Command1_Click();
            } else if constexpr (std::is_same_v<T, SkillChosen>) {
                dialog(static_cast<CheatDialog*>(nullptr))->cmdSkill_Click(in.skill);
            } else if constexpr (std::is_same_v<T, CheatCloseBox>) {
                dialog(static_cast<CheatDialog*>(nullptr))->Form_Unload();
            } else if constexpr (std::is_same_v<T, AboutOK>) {
                dialog(static_cast<AboutDialog*>(nullptr))->Command1_Click();
            } else if constexpr (std::is_same_v<T, VictoryButton>) {
                if (in.yes) g.winGame->Command1_Click();
                else g.winGame->Command2_Click();
            } else if constexpr (std::is_same_v<T, Answer>) {
                open_.back().answered = true;
                open_.back().yes = in.yes;
                noteAnswer(in.yes);
            } else if constexpr (std::is_same_v<T, MessageOK>) {
                open_.back().answered = true;
            } else if constexpr (!kNoInput<T> && !std::is_same_v<T, CarSelected>) {
                static_assert(kNoInput<T>, "a new input needs its delivery here");
            }
        },
        r);
}

void Session::noteReport(const RoundOverDialog& report) { lastReport_ = report.roundEnd; }

FinalState Session::finalState() const {
    FinalState s;
    if (!game_) return s;
    Game& g = *game_;
    const GameState& st = g.state;
    const bool roundOn = g.Timer2.enabled() || st.paused;
    s.roundsPlayed = g.roundsEnded + (roundOn ? 1u : 0u);
    s.skill = st.skill;
    s.score = st.score;
    s.carDamage = st.carDamage;
    s.obstaclesHit = st.obstaclesHit;
    s.animalsLeft = st.animalsLeft;
    if (g.winGame) s.ending = Ending::Won;
    else if (declined_) s.ending = lastReport_ == RoundEnd::Wrecked ? Ending::LostWrecked : Ending::LostOutOfTime;
    s.rngState = g.rng.state();
    return s;
}

std::string Session::relativePath(const std::string& path) const {
    if (!game_) return path;
    const auto under = [&](const std::string& f) -> std::optional<std::string> {
        if (f.empty()) return std::nullopt;
        if (path == f) return std::string();
        if (path.size() > f.size() && path.compare(0, f.size(), f) == 0 && path[f.size()] == '/')
            return path.substr(f.size() + 1);
        return std::nullopt;
    };
    // Their folder first, in case it lies inside the program's.
    if (auto rel = under(userCars_)) return std::string(kPlayerCars) + (rel->empty() ? "" : "/" + *rel);
    if (auto rel = under(game_->paths.folder)) return *rel;
    return path;
}

}  // namespace skidpelt::replay
