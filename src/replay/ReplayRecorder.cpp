#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/Dialogs.h"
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

std::optional<PictureInfo> Recorder::describePicture(const std::string& path, const PictureRef& pic) {
    if (!pic) return std::nullopt;
    PictureInfo info{pic->width, pic->height, {}};
    if (!writing_) return info;
    if (pic->width > kMaxPictureSide || pic->height > kMaxPictureSide)
        inner_.warn("skidpelt: " + path + " is too large a picture to replay");
    // The car is the player's own, so its picture travels with the replay; the
    // game's own art is the same wherever the replay is watched.
    if (isCarPicture(relativePath(path))) {
        FileContents f = inner_.readFile(path, kMaxPictureBytes);
        if (f.ok()) info.bytes = std::move(f.bytes);
    }
    return info;
}

PictureRef Recorder::loadPicture(const std::string& path) {
    PictureRef pic = inner_.loadPicture(path);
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
    record(moment_, FolderListed{relativePath(path), listing});
    return listing;
}

FileContents Recorder::readFile(const std::string& path, std::size_t maxBytes) {
    FileContents contents = inner_.readFile(path, maxBytes);
    record(moment_, FileRead{relativePath(path), contents});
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
    const WindowMetrics m = inner_.windowMetrics();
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
    const TextSize s = inner_.bannerTextSize(text);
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
