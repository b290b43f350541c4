// Any bytes as a player: a script of firings, keys, menu commands, dialog clicks
// and answers, handed through the recorder in front of the game as the window
// hands them. The replay written, ended at the end or cut at any moment as the
// file written during play is, must verify to where the game stood then.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "Seeds.h"
#include "carfiles/CarFile.h"
#include "game/Dialogs.h"
#include "replay/ReplayRecorder.h"
#include "replay/Replayer.h"
#include "support/FakePlatform.h"
#include "support/ReplayCars.h"

namespace {

using namespace skidpelt;
using namespace skidpelt::replay;
using skidpelt::test::FakePlatform;
using skidpelt::test::ProgramEnded;

constexpr const char* kFolder = "/fz";
// The files Select Car lists, and one it does not.
const char* const kCarFiles[] = {"hatch.cfo", "plough.cfo", "brittle.cfo", "nopic.cfo", "junk.cfo", "mine.cfo",
                                 "absent.cfo"};
constexpr int kMaxCuts = 3;     // each is a whole replay more
constexpr int kMaxDepth = 4;    // dialogs over dialogs
constexpr int kDialogSteps = 48;

[[noreturn]] void fault(const std::string& what, const Outcome& out) {
    std::fprintf(stderr, "recorder_fuzz: %s: %s (replayed %s, live %s)\n", what.c_str(), out.error.c_str(),
                 describe(out.state).c_str(), out.recorded ? describe(*out.recorded).c_str() : "-");
    std::abort();
}

void addData(FakePlatform& fake) {
    fake.addStandardPictures();
    skidpelt::test::addReplayCars(fake, kFolder);
    fake.store(std::string(kFolder) + "/cars/junk.cfo", "not a car at all");
}

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(std::span<const std::uint8_t> script)
        : in_(script),
          fake(kFolder),
          rec(fake, [this] { return static_cast<std::uint64_t>(fake.nowMs); }, seedOf(script)),
          game(rec, seedOf(script)) {
        fake.timeOfDayAtStart = 40000.0f + static_cast<float>(seedOf(script) % 977) * 37.0f;
        fake.game = &game;
        rec.attach(game);
        addData(fake);
        fake.fire = [this](TimerId id) { rec.hand(TimerFired{id}); };
        fake.onSelectCar = [this](SelectCarDialog& d) { inDialog(d.closed, CarCloseBox{}); };
        fake.onRoundOver = [this](RoundOverDialog& d) { inDialog(d.closed, ReportOK{}); };
        fake.onCheat = [this](CheatDialog& d) { inDialog(d.closed, CheatCloseBox{}); };
        fake.onAbout = [this](AboutDialog& d) { inDialog(d.closed, AboutOK{}); };
        fake.onYesNo = [this](const std::string&, const std::string&) { return (next() & 1) != 0; };
        rec.onRoundEnd = [this] { cut(next()); };
    }

    void play() {
        try {
            game.Main();
            fake.advance(2000);  // the splash hands over to the main window
            while (more()) step();
            rec.hand(Menu{MenuCommand::Exit});
        } catch (const ProgramEnded&) {
        }
        const FinalState live = rec.state();
        const Outcome out = verify(rec.finish());
        if (!out.ok) fault("the replay does not verify", out);
        if (out.state != live) fault("the replay ends elsewhere than the game did", out);
    }

private:
    static std::uint64_t seedOf(std::span<const std::uint8_t> s) { return s.empty() ? 1 : 1 + s[0]; }
    bool more() const { return pos_ < in_.size(); }
    std::uint8_t next() { return more() ? in_[pos_++] : 0; }

    // The file as it stands between two saves during play: what is recorded so
    // far, and an end for this moment, made longer when the file was longer.
    void cut(std::uint8_t longer) {
        if (cuts_ >= kMaxCuts || rec.finished()) return;
        ++cuts_;
        std::vector<std::uint8_t> bytes = rec.bytes();
        const std::size_t atLeast = bytes.size() + (longer & 0x80 ? longer * 3u : 0u);
        const std::vector<std::uint8_t> tail = rec.endingNow(atLeast);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        if (bytes.size() < atLeast) std::abort();
        const Outcome out = verify(bytes);
        if (!out.ok) fault("a replay cut during play does not verify", out);
        if (out.state != rec.state()) fault("a replay cut during play ends elsewhere than the game stood", out);
    }

    // A dialog's own inputs, in place or out of it.
    void dialogInput(std::uint8_t k) {
        switch (k % 9) {
            case 0: rec.hand(CarClicked{kCarFiles[(k / 9) % std::size(kCarFiles)]}); break;
            case 1: rec.hand(CarOK{}); break;
            case 2: rec.hand(CarCancel{}); break;
            case 3: rec.hand(CarCloseBox{}); break;
            case 4: rec.hand(ReportOK{}); break;
            case 5: rec.hand(SkillChosen{static_cast<i16>(k / 9 % 6)}); break;
            case 6: rec.hand(CheatCloseBox{}); break;
            case 7: rec.hand(AboutOK{}); break;
            default: rec.hand(VictoryButton{(k & 0x10) != 0}); break;
        }
    }

    // Steps until the dialog closes; it is closed the plainest way when the
    // script ends first or goes on too long.
    void inDialog(const bool& closed, const Input& plain) {
        ++depth_;
        for (int steps = 0; !closed && more() && steps < kDialogSteps && depth_ <= kMaxDepth; ++steps) step();
        if (!closed) rec.hand(plain);
        --depth_;
    }

    void step() {
        const std::uint8_t op = next();
        switch (op % 16) {
            case 0: case 1: case 2: case 3: fake.advance(1 + next() * 16); break;
            case 4: rec.hand(KeyDown{static_cast<i16>(37 + next() % 4), 0}); break;
            case 5: rec.hand(KeyUp{static_cast<i16>(37 + next() % 4), 0}); break;
            case 6: rec.hand(KeyDown{static_cast<i16>(next()), static_cast<i16>(next() % 8)}); break;
            case 7: rec.hand(KeyUp{static_cast<i16>(next()), static_cast<i16>(next() % 8)}); break;
            case 8: rec.hand(Menu{static_cast<MenuCommand>(next() % kMenuCommands)}); break;
            case 9: rec.hand(PlayerDone{(next() & 1) ? Player::Wav : Player::Midi}); break;
            case 10: rec.hand(MainWindowClosed{}); break;
            case 11: dialogInput(next()); break;
            case 12: cut(next()); break;
            case 13: {
                // The player moves or resizes the window.
                const float dx = static_cast<float>(next()) * 15.0f, dy = static_cast<float>(next()) * 15.0f;
                fake.metrics = {9975 + dx, 8865 + dy, 1500 - dy};
                break;
            }
            default: fake.advance(1 + next() * 256); break;
        }
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 1;  // the first byte is the seed
    int cuts_ = 0;
    int depth_ = 0;

public:
    FakePlatform fake;
    Recorder rec;
    Game game;
};

// Scripts a player might follow, in the bytes above.
void makeSeeds(const std::filesystem::path&, const skidpelt::fuzz::PutSeed& put) {
    const auto script = [](std::initializer_list<int> b) {
        std::string s;
        for (int v : b) s.push_back(static_cast<char>(v));
        return s;
    };
    constexpr int kNewGame = 0, kAbout = 5, kPause = 4;
    // op 8 menu, 11 dialog input (0 + 9k: click car k, 1 OK), 0 advance, 15 long advance, 4 arrow down, 12 cut
    put("drive-a-round", script({7, 8, kNewGame, 11, 0, 11, 1, 0, 160, 4, 1, 4, 1, 15, 200, 12, 0, 5, 1, 15, 255,
                                 15, 255, 11, 4, 12, 0x90}));
    put("plough-wins", script({3, 8, kNewGame, 11, 9, 11, 1, 0, 160, 4, 1, 4, 0, 4, 0, 4, 0, 15, 255, 15, 255, 11, 4,
                               0, 160, 15, 255, 15, 255, 11, 4, 15, 255, 15, 255, 11, 4, 15, 255, 15, 255, 11, 4, 15,
                               255, 11, 8}));
    put("invalid-then-cheat", script({9, 8, kNewGame, 11, 36, 11, 4 * 9, 11, 27, 11, 0, 11, 1, 0, 160, 8, kPause, 0, 40,
                                      8, kPause, 8, kAbout, 0, 30, 12, 0, 11, 7, 6, 'G', 0, 6, 'U', 0, 6, 'L', 0, 6,
                                      'L', 0, 6, 'W', 0, 6, 'H', 0, 6, 'I', 0, 6, 'S', 0, 6, 'K', 0, 12, 0, 11, 5 + 9 * 3,
                                      15, 100, 10}));
    put("brittle-wrecked", script({1, 8, kNewGame, 11, 18, 11, 1, 0, 160, 4, 1, 15, 255, 15, 255, 12, 1}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    skidpelt::fuzz::writeSeedsIfAsked(makeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Longer scripts are longer games, not new paths.
    if (size > 4096) return 0;
    ScriptedPlayer player(std::span<const std::uint8_t>(data, size));
    player.play();
    return 0;
}
