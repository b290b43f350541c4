#pragma once
// A platform for tests: a virtual clock that fires the enabled timers by their
// intervals, keeping their phase as the desktop does, files, folders and
// pictures held in memory, dialogs answered by the test, and players that
// record what they were told.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "carfiles/CarFile.h"
#include "game/Dialogs.h"
#include "game/Game.h"
#include "game/Platform.h"
#include "game/TimerPhase.h"
#include "game/VirtualKey.h"

namespace skidpelt::test {

// Thrown by endProgram, so that "ends at once" unwinds to the test.
struct ProgramEnded {};

struct RecordingPlayer : MediaPlayer {
    std::vector<std::string> log;  // "type=..", "file=..", "wait=0", "notify=1", then commands
    void setDeviceType(std::string_view t) override { log.push_back("type=" + std::string(t)); }
    void setFileName(std::string_view f) override { log.push_back("file=" + std::string(f)); }
    void setWait(bool w) override { log.push_back(w ? "wait=1" : "wait=0"); }
    void setNotify(bool n) override { log.push_back(n ? "notify=1" : "notify=0"); }
    void command(std::string_view c) override { log.emplace_back(c); }
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.find('=') == std::string::npos) out.push_back(l);
        return out;
    }
};

class FakePlatform : public Platform {
public:
    explicit FakePlatform(std::string programFolder = "/game") : folder(std::move(programFolder)) {}
    Game* game = nullptr;

    // The virtual clock.
    double nowMs = 0;
    float timeOfDayAtStart = 45000.0f;
    struct TimerSlot {
        bool enabled = false;
        int interval = 0;
        TimerPhase phase;
        long fired = 0;
    };
    std::array<TimerSlot, kTimerCount> timers{};
    TimerSlot& slot(TimerId id) { return timers[static_cast<int>(id)]; }
    bool enabled(TimerId id) const { return timers[static_cast<int>(id)].enabled; }
    int interval(TimerId id) const { return timers[static_cast<int>(id)].interval; }

    // Where a firing goes instead of straight to the game (a recorder in front of it).
    std::function<void(TimerId)> fire;

    // Runs the enabled timers for `ms` of virtual time, in the order they fall due.
    // Each handler runs at the very moment it is due.
    void advance(double ms) {
        const double until = nowMs + ms;
        for (;;) {
            int next = -1;
            for (int i = 0; i < kTimerCount; ++i) {
                const auto& p = timers[i].phase;
                if (p.running() && p.due() <= until && (next < 0 || p.due() < timers[next].phase.due())) next = i;
            }
            if (next < 0) break;
            auto& t = timers[next];
            nowMs = t.phase.due();
            t.phase.fired(nowMs);
            ++t.fired;
            if (fire) fire(static_cast<TimerId>(next));
            else game->timerFired(static_cast<TimerId>(next));
        }
        nowMs = until;
    }

    void timerChanged(TimerId id, bool on, int intervalMs) override {
        auto& t = slot(id);
        t.enabled = on;
        t.interval = intervalMs;
        if (on)
            t.phase.setInterval(nowMs, intervalMs);
        else
            t.phase.stop();
    }

    // Files.
    std::string folder;
    std::map<std::string, Picture> files;  // pictures present, by full path
    std::vector<std::string> loads;        // every loadPicture call
    PictureRef loadPicture(const std::string& path) override {
        loads.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return nullptr;
        return std::make_shared<Picture>(it->second);
    }
    // An opaque block of w x h pixels in one colour with a transparent border pixel.
    static Picture makePicture(int w, int h, std::uint32_t argb = 0xFF204060u) {
        Picture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), argb)};
        for (int x = 0; x < w; ++x) p.argb[x] = 0;
        return p;
    }
    void addPicture(const std::string& sub, int w, int h, std::uint32_t argb = 0xFF204060u) {
        files[folder + sub] = makePicture(w, h, argb);
    }
    // Every animal, blood and cone picture the game names, in sizes like the real art.
    void addStandardPictures();

    // What listFolder and readFile find, by full path. A folder is there when
    // it was stored or something is stored below it. Decoded pictures live in
    // `files` apart: a picture that is to be listed is stored here too.
    struct Stored {
        EntryKind kind = EntryKind::File;
        std::vector<std::uint8_t> bytes;
        bool leadsOut = false;  // a link out of its folder
    };
    std::map<std::string, Stored> stored;
    bool listsBackwards = false;  // a disk promises no order
    std::vector<std::string> listed, read;  // every listFolder and readFile call
    void store(const std::string& path, std::string_view bytes) {
        stored[path] = {EntryKind::File, {bytes.begin(), bytes.end()}};
    }
    void store(const std::string& path, std::vector<std::uint8_t> bytes) {
        stored[path] = {EntryKind::File, std::move(bytes)};
    }
    void storeCar(const std::string& path, const carfiles::CarRecord& car) { store(path, carfiles::encodeCarFile(car)); }
    void storeFolder(const std::string& path) { stored[path] = {EntryKind::Folder, {}}; }
    // A FIFO, a device or a dangling link: listed, never read.
    void storeOther(const std::string& path) { stored[path] = {EntryKind::Other, {}}; }
    // A picture the game can both find in its folder and decode.
    void storePicture(const std::string& path, int w, int h) {
        store(path, "GIF89a");
        files[path] = makePicture(w, h);
    }
    // Takes away what is at `path` and everything below it.
    void unstore(const std::string& path) {
        std::erase_if(stored, [&](const auto& s) { return s.first == path || s.first.rfind(path + "/", 0) == 0; });
        std::erase_if(files, [&](const auto& f) { return f.first == path || f.first.rfind(path + "/", 0) == 0; });
    }

    FolderListing listFolder(const std::string& path) override {
        listed.push_back(path);
        const auto self = stored.find(path);
        if (self != stored.end() && self->second.kind != EntryKind::Folder) return {{}, FileError::NotFolder};
        const std::string prefix = path + "/";
        std::map<std::string, FolderEntry> entries;
        for (const auto& [p, s] : stored) {
            if (p.rfind(prefix, 0) != 0) continue;
            const std::string rest = p.substr(prefix.size());
            const std::size_t slash = rest.find('/');
            if (slash == std::string::npos) entries[rest] = {rest, s.kind, s.leadsOut};
            else entries.try_emplace(rest.substr(0, slash), FolderEntry{rest.substr(0, slash), EntryKind::Folder, false});
        }
        if (entries.empty() && self == stored.end()) return {{}, FileError::Missing};
        FolderListing out;
        for (auto& [name, e] : entries) out.entries.push_back(std::move(e));
        if (listsBackwards) std::reverse(out.entries.begin(), out.entries.end());
        return out;
    }
    FileContents readFile(const std::string& path, std::size_t maxBytes) override {
        read.push_back(path);
        const auto it = stored.find(path);
        if (it == stored.end()) {
            const bool folder = std::any_of(stored.begin(), stored.end(),
                                            [&](const auto& s) { return s.first.rfind(path + "/", 0) == 0; });
            return {{}, folder ? FileError::NotRegular : FileError::Missing};
        }
        if (it->second.kind != EntryKind::File) return {{}, FileError::NotRegular};
        if (it->second.bytes.size() > maxBytes) return {{}, FileError::TooLarge};
        return {it->second.bytes, FileError::None};
    }

    // Dialogs, answered by the test. Without an answer a dialog is closed the
    // plainest way: the close box, or OK where there is none.
    std::function<void(SelectCarDialog&)> onSelectCar;
    std::function<void(RoundOverDialog&)> onRoundOver;
    std::function<void(CheatDialog&)> onCheat;
    std::function<void(AboutDialog&)> onAbout;
    std::function<bool(const std::string& text, const std::string& title)> onYesNo;
    std::vector<std::string> dialogs;  // "SelectCar", "RoundOver", ... in the order shown
    std::vector<std::pair<std::string, std::string>> messages;  // text, title
    std::vector<std::pair<std::string, std::string>> questions;
    std::vector<RoundOverDialog> reports;  // a copy of each report as it was filled

    void runModal(ModalDialog dialog) override {
        std::visit([this](auto* d) { run(*d); }, dialog);
    }
    void run(SelectCarDialog& d) {
        dialogs.push_back("SelectCar");
        if (onSelectCar) onSelectCar(d); else d.Form_Unload();
        require(d.closed, "Select Car");
    }
    void run(RoundOverDialog& d) {
        dialogs.push_back("RoundOver");
        reports.push_back(d);
        if (onRoundOver) onRoundOver(d); else d.Command1_Click();
        require(d.closed, "Round Over");
    }
    void run(CheatDialog& d) {
        dialogs.push_back("Cheat");
        if (onCheat) onCheat(d); else d.Form_Unload();
        require(d.closed, "Cheater!!");
    }
    void run(AboutDialog& d) {
        dialogs.push_back("About");
        if (onAbout) onAbout(d); else d.Command1_Click();
        require(d.closed, "About");
    }
    WinGameDialog* winGame = nullptr;
    void showWinGame(WinGameDialog& d) override {
        dialogs.push_back("WinGame");
        winGame = &d;
    }
    SplashWindow* splash = nullptr;
    bool mainShown = false;
    void showSplash(SplashWindow& s) override { splash = &s; }
    void destroySplash() override { splash = nullptr; }
    void showMainWindow() override {
        const bool first = !mainShown;
        mainShown = true;
        if (first) game->Form_Load();
    }
    void hideMainWindow() override { mainHidden = true; }
    bool mainHidden = false;

    void messageBox(const std::string& text, const std::string& title) override { messages.emplace_back(text, title); }
    bool askYesNo(const std::string& text, const std::string& title) override {
        questions.emplace_back(text, title);
        return onYesNo ? onYesNo(text, title) : true;
    }

    RecordingPlayer midi, wav;
    std::vector<std::string> sounds;
    MediaPlayer& midiPlayer() override { return midi; }
    MediaPlayer& wavPlayer() override { return wav; }
    void playSound(const std::string& path) override { sounds.push_back(path); }
    std::vector<std::string> preloadedSounds;
    void preloadSound(const std::string& path) override { preloadedSounds.push_back(path); }

    float timeOfDay() override { return timeOfDayAtStart + static_cast<float>(nowMs / 1000.0); }
    std::string programFolder() override { return folder; }
    std::string userCars;  // none unless a test gives one
    std::string userCarFolder() override { return userCars; }
    WindowMetrics metrics{9975, 8865, 1500};
    WindowMetrics windowMetrics() override { return metrics; }
    TextSize bannerTextSize(const std::string& text) override {
        return {static_cast<float>(150 * text.size()), 435};
    }
    std::string newGameKey;  // the platform's own name unless a test gives one
    std::string newGameKeyName() override { return newGameKey.empty() ? Platform::newGameKeyName() : newGameKey; }
    std::vector<std::string> warnings;
    void warn(const std::string& line) override { warnings.push_back(line); }

    bool ended = false;
    [[noreturn]] void endProgram() override {
        ended = true;
        throw ProgramEnded{};
    }

private:
    static void require(bool closed, const char* what) {
        if (!closed) throw std::logic_error(std::string("the test left the dialog open: ") + what);
    }
};

inline void FakePlatform::addStandardPictures() {
    addPicture("/graphics/animals/rabbit.gif", 30, 20);
    addPicture("/graphics/animals/squirrel.gif", 34, 18);
    addPicture("/graphics/animals/kitty.gif", 36, 20);
    addPicture("/graphics/animals/opossum.gif", 38, 18);
    addPicture("/graphics/animals/doggie.gif", 52, 34);
    addPicture("/graphics/animals/child.gif", 24, 40);
    addPicture("/graphics/animals/granny.gif", 24, 40);
    addPicture("/graphics/animals/doe.gif", 70, 44);
    addPicture("/graphics/animals/rabblood.gif", 36, 30, 0xFFAA0000u);
    addPicture("/graphics/animals/rabblood2.gif", 50, 36, 0xFF880000u);
    addPicture("/graphics/obs/cone.gif", 20, 24, 0xFFFF8000u);
    addPicture("/cars/car.gif", 50, 80, 0xFF2050C0u);
}

// A platform and a game wired together, the main window loaded.
struct Harness {
    explicit Harness(std::uint64_t seed = 1234, std::string folder = "/game")
        : platform(std::move(folder)), game(platform, seed) {
        platform.game = &game;
        platform.addStandardPictures();
    }
    FakePlatform platform;
    Game game;
};

}  // namespace skidpelt::test
