#include "replay/Replayer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>

#include "carfiles/CarFile.h"
#include "game/DataCheck.h"
#include "game/Dialogs.h"
#include "skidpelt/Version.h"

namespace skidpelt::replay {

PictureRef View::picture(const std::string&, int width, int height, const std::vector<std::uint8_t>*) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    return p;
}

namespace {

struct NullPlayer : MediaPlayer {
    void setDeviceType(std::string_view) override {}
    void setFileName(std::string_view) override {}
    void setWait(bool) override {}
    void setNotify(bool) override {}
    void command(std::string_view) override {}
};

// Ways out of the game's handlers, caught where the replay began.
struct Diverged {
    std::string why;
};
struct EndReached {};
struct Stopped {};
struct ProgramEnded {};

// The earliest moment, on the recording's clock, at which each timer can fire
// next. The platform keeps each timer to deadlines one interval apart (a new
// interval keeps the phase, a late firing pulls no later one forward) and takes
// a firing from half a millisecond before its deadline; moments are whole
// milliseconds cut down, and a timer's change comes no sooner than the input
// being handled. What this allows is therefore no later than the platform's
// deadline, and a file cannot pack more firings into a moment than the game
// could have taken.
class EarliestFirings {
public:
    void changed(TimerId id, bool enabled, int intervalMs, double now) {
        Phase& p = phases_[static_cast<std::size_t>(id)];
        if (!enabled) {
            p.running = false;
        } else if (!p.running || intervalMs <= 0) {
            p.running = intervalMs > 0;
            p.interval = intervalMs;
            p.last = now;
            p.due = now + intervalMs;
        } else {
            p.interval = intervalMs;
            p.due = std::max(p.last + intervalMs, now);
        }
    }
    // False for a firing sooner than its timer allows.
    bool fire(TimerId id, double at) {
        Phase& p = phases_[static_cast<std::size_t>(id)];
        if (!p.running) return true;  // refused as a timer not running
        if (at + kSlackMs < p.due) return false;
        p.last = p.due;
        p.due = std::max(p.due + p.interval, at);
        return true;
    }

private:
    static constexpr double kSlackMs = 2;
    struct Phase {
        bool running = false;
        int interval = 0;
        double last = 0;
        double due = 0;
    };
    std::array<Phase, kTimerCount> phases_{};
};

// Tells the view a dialog has closed as its handler returns. One still open when
// the replay ends stays, for the view's last frame.
struct ClosesInView {
    View& view;
    Modal kind;
    ~ClosesInView() {
        if (std::uncaught_exceptions() == 0) view.dialogClosed(kind);
    }
};

class Replayer final : public Session {
public:
    Replayer(std::span<const std::uint8_t> bytes, View& view, std::optional<FinalState> recorded)
        : reader_(bytes), view_(view), recorded_(recorded) {}

    Outcome run();

    PictureRef loadPicture(const std::string& path) override;
    FolderListing listFolder(const std::string& path) override;
    FileContents readFile(const std::string& path, std::size_t maxBytes) override;
    void timerChanged(TimerId id, bool enabled, int intervalMs) override {
        firings_.changed(id, enabled, intervalMs, static_cast<double>(now_));
    }
    void runModal(ModalDialog dialog) override;
    void showWinGame(WinGameDialog& dialog) override { view_.victoryShown(dialog); }
    void showSplash(SplashWindow& splash) override { view_.splashShown(splash); }
    void destroySplash() override { view_.splashGone(); }
    void showMainWindow() override;
    void hideMainWindow() override { mainHidden_ = true; }
    void messageBox(const std::string& text, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title) override;
    MediaPlayer& midiPlayer() override {
        MediaPlayer* p = view_.midiPlayer();
        return p ? *p : silent_;
    }
    MediaPlayer& wavPlayer() override {
        MediaPlayer* p = view_.wavPlayer();
        return p ? *p : silent_;
    }
    void playSound(const std::string& path) override { view_.playSound(relativePath(path)); }
    void preloadSound(const std::string&) override {}
    float timeOfDay() override { return timeOfDayAt(reader_.header().startTimeOfDayMs, now_); }
    std::string programFolder() override { return kReplayFolder; }
    std::string userCarFolder() override;
    WindowMetrics windowMetrics() override;
    TextSize bannerTextSize(const std::string& text) override;
    std::string newGameKeyName() override {
        std::string name = view_.newGameKeyName();
        return name.empty() ? Session::newGameKeyName() : name;
    }
    void warn(const std::string&) override {}
    [[noreturn]] void endProgram() override { throw ProgramEnded{}; }

private:
    Outcome runGame();
    // Runs the recorded inputs until `done` holds.
    void pump(const std::function<bool()>& done);
    bool runMessage(Modal kind, const std::string& text, const std::string& title);
    bool formatOne() const { return reader_.header().format == 1; }
    void clickAsRecorded(const CarSelected& s);
    // The next record; the end of the recording ends the replay here.
    Event& next();
    template <class T>
    T take(const char* asked);
    [[noreturn]] void diverge(const std::string& why) const;

    Reader reader_;
    View& view_;
    std::optional<FinalState> recorded_;
    std::unique_ptr<Game> game_;
    std::uint64_t now_ = 0;
    WindowMetrics metrics_{};
    std::uint32_t metricsCalls_ = 0;
    // The car picture's bytes that a picture "as the last car" has.
    std::vector<std::uint8_t> carBytes_;
    // A format-1 car click being handed to the dialog, which reads what it came to.
    const CarSelected* clicking_ = nullptr;
    EarliestFirings firings_;
    NullPlayer silent_;
};

std::string versionText(const std::array<std::uint16_t, 3>& v) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

void Replayer::diverge(const std::string& why) const {
    std::string line = why + " at " + std::to_string(now_) + " ms";
    const auto& v = reader_.header().gameVersion;
    if (v[0] != kVersionMajor || v[1] != kVersionMinor || v[2] != kVersionRevision)
        line += " (recorded by Skidpelt " + versionText(v) + ", this is " + VersionText() + ")";
    throw Diverged{line};
}

Event& Replayer::next() {
    Event* e = reader_.peek();
    if (!e) diverge(reader_.error());
    if (std::holds_alternative<End>(e->record)) {
        now_ = e->at;
        reader_.pop();
        throw EndReached{};
    }
    return *e;
}

template <class T>
T Replayer::take(const char* asked) {
    Event* e = &next();
    if (!std::holds_alternative<T>(e->record))
        diverge(std::string("the game asked for ") + asked + " where the recording has " + describe(e->record));
    T value = std::get<T>(std::move(e->record));
    reader_.pop();
    return value;
}

void Replayer::pump(const std::function<bool()>& done) {
    while (!done()) {
        Event* e = &next();
        if (!isInput(e->record))
            diverge(std::string("the recording has ") + describe(e->record) + " that the game did not ask for");
        Event ev = std::move(*e);
        reader_.pop();
        if (const char* why = refusal(ev.record)) {
            now_ = ev.at;
            diverge(std::string(describe(ev.record)) + " " + why);
        }
        now_ = ev.at;
        if (const auto* t = std::get_if<TimerFired>(&ev.record); t && !firings_.fire(t->timer, static_cast<double>(now_)))
            diverge(std::string(describe(ev.record)) + " sooner than its timer allows");
        if (!view_.waitUntil(now_)) throw Stopped{};
        if (const auto* s = std::get_if<CarSelected>(&ev.record)) clickAsRecorded(*s);
        else deliver(ev.record);
        view_.handled();
    }
}

void Replayer::runModal(ModalDialog dialog) {
    if (auto* const* select = std::get_if<SelectCarDialog*>(&dialog); select && formatOne()) {
        // The list the player saw, not whatever the folder holds now.
        (*select)->files = take<CarList>("the list of car files").files;
        (*select)->folders.assign((*select)->files.size(), game_->paths.cars);
    }
    if (auto* const* report = std::get_if<RoundOverDialog*>(&dialog)) noteReport(**report);
    const Modal kind = modalKind(dialog);
    Opened open(*this, kind, modelOf(dialog));
    view_.dialogOpened(kind, modelOf(dialog), {}, {});
    const ClosesInView close{view_, kind};
    pump([&] { return isClosed(dialog); });
}

// Format 1 kept what a click came to rather than the files the dialog read, so
// the dialog is handed the click with a car file holding the values it came to
// and, where it was taken, the picture it showed; a car refused is refused
// again by its picture.
void Replayer::clickAsRecorded(const CarSelected& s) {
    if (s.picture && !s.picture->bytes.empty()) carBytes_ = s.picture->bytes;
    clicking_ = &s;
    struct Done {
        const CarSelected*& s;
        ~Done() { s = nullptr; }
    } done{clicking_};
    carDialog()->File1_Click(s.file);
}

FileContents Replayer::readFile(const std::string& path, std::size_t maxBytes) {
    if (formatOne()) {
        if (!clicking_) return {{}, FileError::Missing};
        return {carfiles::encodeCarFile(clicking_->car), FileError::None};
    }
    const std::string rel = relativePath(path);
    if (reader_.header().format == 2) {
        FileRead f = take<FileRead>("a file");
        if (f.path != rel) diverge("the game read the file " + rel + " where the recording has " + f.path);
        if (f.contents.bytes.size() > maxBytes) diverge("the file " + rel + " is larger than the game reads");
        return std::move(f.contents);
    }
    // What the game took is all there is: a file of which it takes the same.
    const CarFileRead f = take<CarFileRead>("a car file");
    if (f.path != rel) diverge("the game read the file " + rel + " where the recording has " + f.path);
    if (f.error != FileError::None) return {{}, f.error};
    if (f.size > maxBytes) diverge("the file " + rel + " is larger than the game reads");
    return {carfiles::fileAsTaken(f.taken), FileError::None};
}

std::string Replayer::userCarFolder() {
    // A format-1 recording lists the cars itself.
    if (formatOne()) return {};
    switch (take<CarFolderGiven>("the player's car folder").folder) {
        case CarFolder::None: userCars_.clear(); break;
        case CarFolder::TheProgramsCars: userCars_.clear(); return game_->paths.cars;
        case CarFolder::Own: userCars_ = std::string(kReplayFolder) + "/" + std::string(kPlayerCars); break;
    }
    return userCars_;
}

PictureRef Replayer::loadPicture(const std::string& path) {
    const std::string rel = relativePath(path);
    if (clicking_) {
        const auto& p = clicking_->picture;
        if (!clicking_->valid || !p) return nullptr;
        return view_.picture(rel, p->width, p->height, p->bytes.empty() ? nullptr : &p->bytes);
    }
    PictureLoaded p = take<PictureLoaded>("a picture");
    // A format-1 car picture's name was resolved on the recording machine, its
    // case matched and its links followed; the recording's bytes are that picture.
    if (p.path != rel && !(formatOne() && isCarPicture(p.path) && isCarPicture(rel)))
        diverge("the game asked for the picture " + rel + " where the recording has " + p.path);
    if (!p.picture) return nullptr;
    const std::vector<std::uint8_t>* bytes = nullptr;
    if (p.sameAsSelection) {
        bytes = &carBytes_;
    } else if (!p.picture->bytes.empty()) {
        // Format 1 named the car selected last, format 2 the car picture recorded last.
        if (!formatOne()) carBytes_ = p.picture->bytes;
        bytes = &p.picture->bytes;
    }
    return view_.picture(rel, p.picture->width, p.picture->height, bytes);
}

void Replayer::showMainWindow() {
    // As every platform does: the first showing runs the load step.
    if (mainShown_) return;
    mainShown_ = true;
    view_.mainWindowShown();
    game_->Form_Load();
}

bool Replayer::runMessage(Modal kind, const std::string& text, const std::string& title) {
    // A format-1 click has read all it reads once "Invalid File" shows; the
    // tick behind the box asks the recording.
    clicking_ = nullptr;
    Opened open(*this, kind, {});
    view_.dialogOpened(kind, {}, text, title);
    const ClosesInView close{view_, kind};
    pump([&] { return open.open().answered; });
    return open.open().yes;
}

void Replayer::messageBox(const std::string& text, const std::string& title) {
    runMessage(Modal::MessageBox, text, title);
}

bool Replayer::askYesNo(const std::string& text, const std::string& title) {
    return runMessage(Modal::Question, text, title);
}

WindowMetrics Replayer::windowMetrics() {
    const Event* e = reader_.peek();
    const auto* change = e ? std::get_if<MetricsChanged>(&e->record) : nullptr;
    if (change && change->callsBefore == metricsCalls_) {
        metrics_ = change->metrics;
        metricsCalls_ = 0;
        reader_.pop();
    } else {
        ++metricsCalls_;
    }
    return metrics_;
}

FolderListing Replayer::listFolder(const std::string& path) {
    if (!formatOne()) {
        const std::string rel = relativePath(path);
        FolderListed f = take<FolderListed>("a folder listing");
        if (f.path != rel) diverge("the game listed the folder " + rel + " where the recording has " + f.path);
        return std::move(f.listing);
    }
    FolderListing listing;
    // The check of the data folders at start: the recording has whether each was there.
    if (path == game_->paths.folder && !clicking_) {
        for (std::string_view sub : kDataFolders) {
            const std::string name(sub.substr(1));
            FolderFound f = take<FolderFound>("a data folder");
            if (f.path != name) diverge("the game looked for the folder " + name + " where the recording has " + f.path);
            if (f.present) listing.entries.push_back({name, EntryKind::Folder, false});
        }
        return listing;
    }
    // Nothing else was kept; a car's picture is then taken as named.
    listing.error = FileError::Missing;
    return listing;
}

TextSize Replayer::bannerTextSize(const std::string&) { return take<TextMeasured>("the size of a text").size; }

Outcome Replayer::run() {
    Outcome out = runGame();
    out.recorded = recorded_;
    if (out.error.empty() && !out.stopped) {
        if (recorded_ && out.state != *recorded_) {
            if (describe(out.state) == describe(*recorded_) && out.state.skill == recorded_->skill &&
                out.state.animalsLeft == recorded_->animalsLeft)
                out.error = "the replay drew other random numbers than the recording";
            else
                out.error = "the replay ends with " + describe(out.state) + " where the recording ended with " +
                            describe(*recorded_);
        } else {
            out.ok = true;
        }
    }
    if (game_) view_.finished(*game_, out);
    return out;
}

Outcome Replayer::runGame() {
    Outcome out;
    if (!reader_.ok()) {
        out.error = reader_.error();
        return out;
    }
    try {
        game_ = std::make_unique<Game>(*this, reader_.header().seed);
        attachGame(*game_);
        view_.gameCreated(*game_);
        game_->Main();
        pump([] { return false; });
    } catch (const EndReached&) {
    } catch (const ProgramEnded&) {
        // The recording ends where the program did.
        const Event* e = reader_.peek();
        if (!e || !std::holds_alternative<End>(e->record)) {
            out.error = e ? "the recording goes on after the program ended at " + std::to_string(now_) + " ms"
                          : reader_.error();
            out.state = finalState();
            return out;
        }
        now_ = e->at;
        reader_.pop();
    } catch (const Stopped&) {
        out.stopped = true;
        out.state = finalState();
        out.endMoment = now_;
        return out;
    } catch (const Diverged& d) {
        out.error = d.why;
        out.state = finalState();
        return out;
    }
    out.state = finalState();
    out.endMoment = now_;
    // End was the last record read; the reader has its values.
    return out;
}

}  // namespace

Outcome play(std::span<const std::uint8_t> bytes, View& view) {
    // A fault anywhere in the file is found before anything runs, and the end
    // record is what the replay must come to.
    std::optional<FinalState> recorded;
    {
        Reader r(bytes);
        while (const Event* e = r.peek()) {
            if (const auto* end = std::get_if<End>(&e->record)) recorded = end->state;
            r.pop();
        }
        if (!r.ok()) {
            Outcome out;
            out.error = r.error();
            return out;
        }
    }
    Replayer replayer(bytes, view, recorded);
    return replayer.run();
}

Outcome verify(std::span<const std::uint8_t> bytes) {
    View headless;
    return play(bytes, headless);
}

}  // namespace skidpelt::replay
