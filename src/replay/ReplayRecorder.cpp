#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/Dialogs.h"
#include "replay/Digest.h"
#include "skidpelt/Version.h"

namespace skidpelt::replay {

namespace {

Header makeHeader(std::uint64_t seed, std::uint32_t startMs) {
    Header h;
    h.gameVersion = {static_cast<std::uint16_t>(kVersionMajor), static_cast<std::uint16_t>(kVersionMinor),
                     static_cast<std::uint16_t>(kVersionRevision)};
    h.seed = seed;
    h.startTimeOfDayMs = startMs;
    return h;
}

std::uint32_t toMilliseconds(float secondsSinceMidnight) {
    const double ms = std::floor(static_cast<double>(secondsSinceMidnight) * 1000.0);
    if (!(ms >= 0)) return 0;
    return static_cast<std::uint32_t>(std::fmod(ms, static_cast<double>(kMillisecondsPerDay)));
}

bool same(const WindowMetrics& a, const WindowMetrics& b) {
    return a.outerWidth == b.outerWidth && a.outerHeight == b.outerHeight && a.screenTop == b.screenTop;
}

// What a replay can hold of a size or a place: finite, and a size not negative.
float size(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
float place(float v) { return std::isfinite(v) ? v : 0; }

// The game shows a car's picture only at these sizes; another is refused.
bool carPictureShown(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxCarPictureSide && height <= kMaxCarPictureSide;
}

}  // namespace

Recorder::Recorder(Platform& inner, Clock clock, std::uint64_t seed, bool writing)
    : inner_(inner),
      clock_(std::move(clock)),
      origin_(clock_()),
      startTimeOfDayMs_(toMilliseconds(inner.timeOfDay())),
      writer_(makeHeader(seed, startTimeOfDayMs_)),
      writing_(writing) {}

std::uint64_t Recorder::now() {
    const std::uint64_t t = clock_();
    const std::uint64_t at = t > origin_ ? t - origin_ : 0;
    return std::max(at, moment_);
}

void Recorder::record(std::uint64_t at, const Record& r) {
    if (finished_ || !writing_) return;
    writer_.add(at, r);
}


bool Recorder::hand(const Input& in) {
    if (!game()) return false;
    if (writing_ && !finished_ && writer_.bytes().size() > kMaxRecording) {
        finish();
        inner_.warn("skidpelt: the replay has reached " + std::to_string(kMaxRecording >> 20) +
                    " MiB and records no more of this session");
    }
    const Record r = std::visit([](const auto& v) -> Record { return v; }, in);
    if (refusal(r)) return false;
    moment_ = now();
    record(moment_, r);
    deliver(r);
    return true;
}

void Recorder::warnOnce(const std::string& line) {
    if (warned_.insert(line).second) inner_.warn(line);
}

std::optional<PictureInfo> Recorder::describePicture(const std::string& path, const PictureRef& pic) {
    if (!pic) return std::nullopt;
    PictureInfo info{pic->width, pic->height, {}};
    if (!writing_) return info;
    // The car is the player's own, so its picture travels with the replay when
    // the game shows it; the game's own art is the same wherever the replay is
    // watched, and a picture refused was never seen.
    if (isCarPicture(relativePath(path)) && carPictureShown(pic->width, pic->height)) {
        FileContents f = inner_.readFile(path, kMaxPictureBytes);
        if (f.ok()) info.bytes = std::move(f.bytes);
    }
    return info;
}

PictureRef Recorder::loadPicture(const std::string& path) {
    PictureRef pic = inner_.loadPicture(path);
    if (pic && (pic->width < 0 || pic->height < 0 ||
                !pictureFits(static_cast<std::uint64_t>(pic->width), static_cast<std::uint64_t>(pic->height)))) {
        warnOnce("skidpelt: cannot load picture " + path + ": " + std::to_string(pic->width) + " x " +
                 std::to_string(pic->height) + " pixels, more than the " + std::to_string(kMaxPicturePixels) +
                 " a replay holds");
        pic = nullptr;
    }
    PictureLoaded p{relativePath(path), describePicture(path, pic), false};
    if (p.picture && !p.picture->bytes.empty()) {
        if (p.picture->bytes == carBytes_) {
            p.sameAsSelection = true;
            p.picture->bytes.clear();
        } else {
            carBytes_ = p.picture->bytes;
        }
    }
    record(moment_, p);
    return pic;
}

void Recorder::runModal(ModalDialog dialog) {
    if (auto* const* report = std::get_if<RoundOverDialog*>(&dialog)) {
        noteReport(**report);
        if (onRoundEnd) onRoundEnd();
    }
    Opened open(*this, modalKind(dialog), modelOf(dialog));
    inner_.runModal(dialog);
}

void Recorder::showMainWindow() {
    mainShown_ = true;
    inner_.showMainWindow();
}

void Recorder::hideMainWindow() {
    mainHidden_ = true;
    inner_.hideMainWindow();
}

void Recorder::messageBoxWithDetails(const std::string& text, const std::string& title, const std::string& details) {
    {
        Opened open(*this, Modal::MessageBox, {});
        inner_.messageBoxWithDetails(text, title, details);
    }
    moment_ = now();
    record(moment_, MessageOK{});
}

bool Recorder::askYesNo(const std::string& text, const std::string& title) {
    bool yes = false;
    {
        Opened open(*this, Modal::Question, {});
        yes = inner_.askYesNo(text, title);
    }
    moment_ = now();
    record(moment_, Answer{yes});
    noteAnswer(yes);
    return yes;
}

FolderListing Recorder::listFolder(const std::string& path) {
    FolderListing listing = inner_.listFolder(path);
    // No disk names a file so long; a folder so full keeps the first names in
    // byte order, the same every time it is listed.
    std::erase_if(listing.entries, [](const FolderEntry& e) { return e.name.size() > kMaxName; });
    if (listing.entries.size() > kMaxListing) {
        warnOnce("skidpelt: " + path + " holds " + std::to_string(listing.entries.size()) + " entries; the game takes the first " +
                 std::to_string(kMaxListing) + " by name");
        std::sort(listing.entries.begin(), listing.entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
        listing.entries.resize(kMaxListing);
    }
    record(moment_, FolderListed{relativePath(path), listing});
    return listing;
}

// The game reads car files this way and nothing else. What it takes of one is
// kept, never the file: a file it refuses may be anything at all.
FileContents Recorder::readFile(const std::string& path, std::size_t maxBytes) {
    FileContents contents = inner_.readFile(path, std::min(maxBytes, kMaxFileBytes));
    if (writing_ && !finished_) {
        CarFileRead r;
        r.path = relativePath(path);
        r.error = contents.error;
        if (contents.ok()) {
            r.size = static_cast<std::uint32_t>(contents.bytes.size());
            r.digest = sha256(contents.bytes);
            r.taken = carfiles::takeCarValues(contents.bytes);
        }
        record(moment_, r);
    }
    return contents;
}

std::string Recorder::userCarFolder() {
    std::string folder = inner_.userCarFolder();
    CarFolder given = CarFolder::None;
    if (!folder.empty()) given = game() && folder == game()->paths.cars ? CarFolder::TheProgramsCars : CarFolder::Own;
    userCars_ = given == CarFolder::Own ? folder : std::string();
    record(moment_, CarFolderGiven{given});
    return folder;
}

float Recorder::timeOfDay() { return timeOfDayAt(startTimeOfDayMs_, moment_); }

WindowMetrics Recorder::windowMetrics() {
    WindowMetrics m = inner_.windowMetrics();
    m = {size(m.outerWidth), size(m.outerHeight), place(m.screenTop)};
    if (same(m, metrics_)) {
        ++metricsCalls_;
    } else {
        record(moment_, MetricsChanged{metricsCalls_, m});
        metrics_ = m;
        metricsCalls_ = 0;
    }
    return m;
}

TextSize Recorder::bannerTextSize(const std::string& text) {
    TextSize s = inner_.bannerTextSize(text);
    s = {size(s.width), size(s.height)};
    record(moment_, TextMeasured{s});
    return s;
}

const std::vector<std::uint8_t>& Recorder::finish() {
    if (!finished_) {
        writer_.add(now(), End{finalState()});
        finished_ = true;
    }
    return writer_.bytes();
}

std::vector<std::uint8_t> Recorder::endingNow(std::size_t atLeast) {
    if (finished_ || !writing_) return {};
    return writer_.endingAt(now(), End{finalState()}, atLeast);
}

void Recorder::endProgram() {
    finish();
    if (onFinished) onFinished(writer_.bytes());
    inner_.endProgram();
    std::abort();  // a platform's endProgram never comes back
}

}  // namespace skidpelt::replay
