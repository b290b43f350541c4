#pragma once
// What the recorder and the replayer both keep about a session, so that they
// agree on which inputs the game could take at each moment, hand those inputs
// over the same way, and tell how a session ended.
#include <array>
#include <bitset>
#include <string>
#include <variant>
#include <vector>

#include "game/Dialogs.h"
#include "game/Game.h"
#include "game/Platform.h"
#include "replay/Replay.h"

namespace skidpelt::replay {

// The dialogs that hold the keyboard while they are open.
enum class Modal : std::uint8_t { SelectCar, RoundOver, Cheat, About, MessageBox, Question };
// The model of an open dialog; the two message boxes have none.
using DialogModel = std::variant<std::monostate, SelectCarDialog*, RoundOverDialog*, CheatDialog*, AboutDialog*>;

// The platform's modal dialog as the session keeps it.
inline Modal modalKind(const ModalDialog& d) { return static_cast<Modal>(d.index()); }
inline DialogModel modelOf(const ModalDialog& d) {
    return std::visit([](auto* model) { return DialogModel{model}; }, d);
}
static_assert(static_cast<std::size_t>(Modal::About) == std::variant_size_v<ModalDialog> - 1);

class Session : public Platform {
public:
    Game* game() const { return game_; }
    // The innermost dialog still open, if any.
    const Modal* innermost() const { return open_.empty() ? nullptr : &open_.back().kind; }

protected:
    void attachGame(Game& g) { game_ = &g; }

    struct Open {
        Modal kind;
        DialogModel dialog;
        bool answered = false;
        bool yes = false;
    };
    // A dialog open for as long as this lives, also when an exception leaves it.
    class Opened {
    public:
        Opened(Session& s, Modal kind, DialogModel dialog) : s_(s), index_(s.open_.size()) {
            s_.open_.push_back({kind, dialog});
        }
        ~Opened() { s_.open_.pop_back(); }
        Opened(const Opened&) = delete;
        Opened& operator=(const Opened&) = delete;
        const Open& open() const { return s_.open_[index_]; }

    private:
        Session& s_;
        std::size_t index_;
    };

    // Why the game could not have taken this input now; null when it could.
    const char* refusal(const Record& r) const;
    const char* carDialogRefusal() const { return dialogRefusal(Modal::SelectCar); }
    // Hands an input to the game or to the dialog it belongs to. A car selection
    // of format 1 is the replayer's business.
    void deliver(const Record& r);

    SelectCarDialog* carDialog() const;
    void noteReport(const RoundOverDialog& report);
    void noteAnswer(bool yes) {
        if (!yes) declined_ = true;
    }
    FinalState finalState() const;
    // A path as the recording keeps it: relative to the program's folder ("" for
    // the folder itself), or kPlayerCars and the path below the player's cars.
    std::string relativePath(const std::string& path) const;

    bool mainShown_ = false;
    bool mainHidden_ = false;
    // The player's own car folder, which a recording calls kPlayerCars.
    std::string userCars_;

private:
    const char* dialogRefusal(Modal kind) const;
    bool mainWindowTakesInput() const { return mainShown_ && !mainHidden_ && open_.empty(); }

    Game* game_ = nullptr;
    std::vector<Open> open_;
    std::bitset<256> keysDown_;
    std::array<bool, kTimerCount> inTimer_{};
    RoundEnd lastReport_ = RoundEnd::None;
    bool declined_ = false;
};

}  // namespace skidpelt::replay
