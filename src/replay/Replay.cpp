#include "replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#include "game/BitCast.h"
#include "game/VirtualKey.h"
#include "replay/Digest.h"

namespace skidpelt::replay {

namespace {

// Record kinds. The numbers are the file format: never reuse or renumber one.
enum Kind : std::uint8_t {
    kTimer = 0x01,
    kKeyDown = 0x02,
    kKeyUp = 0x03,
    kMenu = 0x04,
    kPlayerDone = 0x05,
    kMainWindowClosed = 0x06,
    kCarSelected = 0x07,
    kCarCancel = 0x08,
    kCarOK = 0x09,
    kCarCloseBox = 0x0A,
    kReportOK = 0x0B,
    kSkillChosen = 0x0C,
    kCheatCloseBox = 0x0D,
    kAboutOK = 0x0E,
    kAnswer = 0x0F,
    kMessageOK = 0x10,
    kVictoryButton = 0x11,
    kCarClicked = 0x12,
    kCarList = 0x20,
    kPictureLoaded = 0x21,
    kTextMeasured = 0x22,
    kMetricsChanged = 0x23,
    kFolderFound = 0x24,
    kFolderListed = 0x25,
    kFileRead = 0x26,
    kCarFolderGiven = 0x27,
    kCarFileRead = 0x28,
    kEnd = 0x30,
    kArrowDown = 0x40,   // 0x40..0x43: VirtualKey::Left..Down pressed, no shift
    kArrowUp = 0x44,     // 0x44..0x47: released
    kExtension = 0x60,   // 0x60..0x7F
    kTick = 0x80,        // 0x80..0xFF
};

// What each record is in the file: its kind byte, whether it is an input,
// whether a pause comes with it (the inputs and the end), and the formats that
// have it (format 1 kept what a car choice came to, format 2 the files the
// game read, format 3 what the game took from them).
struct KindOf {
    std::uint8_t kind;
    bool input;
    bool moment;
    std::uint16_t since = 1;
    std::uint16_t until = kFormatVersion;
    constexpr bool in(std::uint16_t format) const { return format >= since && format <= until; }
};

template <class T>
constexpr KindOf kindOf() {
    constexpr bool in = true, answer = false;
    constexpr std::uint16_t now = kFormatVersion;
    if constexpr (std::is_same_v<T, TimerFired>) return {kTimer, in, in};
    else if constexpr (std::is_same_v<T, KeyDown>) return {kKeyDown, in, in};
    else if constexpr (std::is_same_v<T, KeyUp>) return {kKeyUp, in, in};
    else if constexpr (std::is_same_v<T, Menu>) return {kMenu, in, in};
    else if constexpr (std::is_same_v<T, PlayerDone>) return {kPlayerDone, in, in};
    else if constexpr (std::is_same_v<T, MainWindowClosed>) return {kMainWindowClosed, in, in};
    else if constexpr (std::is_same_v<T, CarClicked>) return {kCarClicked, in, in, 2, now};
    else if constexpr (std::is_same_v<T, CarSelected>) return {kCarSelected, in, in, 1, 1};
    else if constexpr (std::is_same_v<T, CarCancel>) return {kCarCancel, in, in};
    else if constexpr (std::is_same_v<T, CarOK>) return {kCarOK, in, in};
    else if constexpr (std::is_same_v<T, CarCloseBox>) return {kCarCloseBox, in, in};
    else if constexpr (std::is_same_v<T, ReportOK>) return {kReportOK, in, in};
    else if constexpr (std::is_same_v<T, SkillChosen>) return {kSkillChosen, in, in};
    else if constexpr (std::is_same_v<T, CheatCloseBox>) return {kCheatCloseBox, in, in};
    else if constexpr (std::is_same_v<T, AboutOK>) return {kAboutOK, in, in};
    else if constexpr (std::is_same_v<T, VictoryButton>) return {kVictoryButton, in, in};
    else if constexpr (std::is_same_v<T, Answer>) return {kAnswer, in, in};
    else if constexpr (std::is_same_v<T, MessageOK>) return {kMessageOK, in, in};
    else if constexpr (std::is_same_v<T, FolderListed>) return {kFolderListed, answer, answer, 2, now};
    else if constexpr (std::is_same_v<T, FileRead>) return {kFileRead, answer, answer, 2, 2};
    else if constexpr (std::is_same_v<T, CarFileRead>) return {kCarFileRead, answer, answer, 3, now};
    else if constexpr (std::is_same_v<T, CarFolderGiven>) return {kCarFolderGiven, answer, answer, 2, now};
    else if constexpr (std::is_same_v<T, CarList>) return {kCarList, answer, answer, 1, 1};
    else if constexpr (std::is_same_v<T, PictureLoaded>) return {kPictureLoaded, answer, answer};
    else if constexpr (std::is_same_v<T, TextMeasured>) return {kTextMeasured, answer, answer};
    else if constexpr (std::is_same_v<T, MetricsChanged>) return {kMetricsChanged, answer, answer};
    else if constexpr (std::is_same_v<T, FolderFound>) return {kFolderFound, answer, answer, 1, 1};
    else if constexpr (std::is_same_v<T, End>) return {kEnd, answer, in};
    else static_assert(sizeof(T) == 0, "a new record needs its kind here, a writeBody and a readBody");
}

KindOf kindOf(const Record& r) {
    return std::visit([](const auto& v) { return kindOf<std::decay_t<decltype(v)>>(); }, r);
}

enum PictureState : std::uint8_t { kNoPicture = 0, kSizeOnly = 1, kWithBytes = 2, kSelectionBytes = 3 };

constexpr std::size_t kCarText = carfiles::kMaxTextLength;

// ---- writing ----

void putU8(std::vector<std::uint8_t>& o, std::uint8_t v) { o.push_back(v); }
void putU16(std::vector<std::uint8_t>& o, std::uint16_t v) {
    o.push_back(static_cast<std::uint8_t>(v & 0xFF));
    o.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(std::vector<std::uint8_t>& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU64(std::vector<std::uint8_t>& o, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) o.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putVar(std::vector<std::uint8_t>& o, std::uint64_t v) {
    while (v >= 0x80) {
        o.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    o.push_back(static_cast<std::uint8_t>(v));
}
void putI16(std::vector<std::uint8_t>& o, i16 v) { putU16(o, static_cast<std::uint16_t>(v)); }
void putF32(std::vector<std::uint8_t>& o, float v) { putU32(o, bitCast<std::uint32_t>(v)); }
// Texts longer than a reader takes are cut, so that whatever is written can be read.
void putStr(std::vector<std::uint8_t>& o, std::string_view s, std::size_t max) {
    if (s.size() > max) s = s.substr(0, max);
    putVar(o, s.size());
    o.insert(o.end(), s.begin(), s.end());
}
void putPicture(std::vector<std::uint8_t>& o, const std::optional<PictureInfo>& p, bool sameAsSelection) {
    if (!p) return putU8(o, kNoPicture);
    const bool keepBytes = !p->bytes.empty() && p->bytes.size() <= kMaxPictureBytes;
    putU8(o, sameAsSelection ? kSelectionBytes : keepBytes ? kWithBytes : kSizeOnly);
    putVar(o, static_cast<std::uint64_t>(std::max(0, p->width)));
    putVar(o, static_cast<std::uint64_t>(std::max(0, p->height)));
    if (!sameAsSelection && keepBytes) {
        putVar(o, p->bytes.size());
        o.insert(o.end(), p->bytes.begin(), p->bytes.end());
    }
}
std::uint8_t keyByte(i16 v) { return static_cast<std::uint8_t>(std::clamp<int>(v, 0, 255)); }

// ---- reading ----

struct Cursor {
    Cursor(std::span<const std::uint8_t> bytes, std::size_t at = 0, std::uint16_t fmt = kFormatVersion)
        : in(bytes), pos(at), format(fmt) {}
    std::span<const std::uint8_t> in;
    std::size_t pos = 0;
    std::uint16_t format;
    std::string error;

    std::size_t left() const { return in.size() - pos; }
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    bool truncated() { return fail("truncated at byte " + std::to_string(in.size())); }
    bool corrupt(const std::string& why, std::size_t at) {
        return fail("corrupt at byte " + std::to_string(at) + ": " + why);
    }

    bool u8(std::uint8_t& v) {
        if (left() < 1) return truncated();
        v = in[pos++];
        return true;
    }
    bool u16(std::uint16_t& v) {
        if (left() < 2) return truncated();
        v = static_cast<std::uint16_t>(in[pos] | (in[pos + 1] << 8));
        pos += 2;
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (left() < 4) return truncated();
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[pos + i]) << (8 * i);
        pos += 4;
        return true;
    }
    bool u64(std::uint64_t& v) {
        if (left() < 8) return truncated();
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in[pos + i]) << (8 * i);
        pos += 8;
        return true;
    }
    bool var(std::uint64_t& v) {
        const std::size_t at = pos;
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return corrupt("a number longer than 64 bits", at);
    }
    // A length: within `max` and within what is left of the file.
    bool length(std::size_t& n, std::size_t max, const char* what, const char* unit = "bytes") {
        const std::size_t at = pos;
        std::uint64_t v = 0;
        if (!var(v)) return false;
        const std::string size = std::string(what) + " of " + std::to_string(v) + " " + unit;
        if (v > max) return corrupt(size + " (at most " + std::to_string(max) + ")", at);
        // Every byte or name takes at least a byte of the file.
        if (v > left()) return corrupt(size + ", " + std::to_string(left()) + " bytes left in the file", at);
        n = static_cast<std::size_t>(v);
        return true;
    }
    bool bytes(std::vector<std::uint8_t>& out, std::size_t n) {
        if (left() < n) return truncated();
        out.assign(in.begin() + static_cast<std::ptrdiff_t>(pos), in.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return true;
    }
    bool str(std::string& s, std::size_t max, const char* what) {
        std::size_t n = 0;
        if (!length(n, max, what)) return false;
        s.assign(reinterpret_cast<const char*>(in.data() + pos), n);
        pos += n;
        return true;
    }
    bool flag(bool& b) {
        const std::size_t at = pos;
        std::uint8_t v = 0;
        if (!u8(v)) return false;
        if (v > 1) return corrupt("a yes/no of " + std::to_string(v), at);
        b = v == 1;
        return true;
    }
    bool i16v(i16& v) {
        std::uint16_t u = 0;
        if (!u16(u)) return false;
        v = static_cast<i16>(u);
        return true;
    }
    bool f32(float& v, bool nonNegative, const char* what) {
        const std::size_t at = pos;
        std::uint32_t u = 0;
        if (!u32(u)) return false;
        v = bitCast<float>(u);
        if (!std::isfinite(v) || (nonNegative && v < 0)) return corrupt(std::string("a ") + what + " that is no size", at);
        return true;
    }
    bool key(i16& code, const char* what) {
        const std::size_t at = pos;
        std::uint8_t v = 0;
        if (!u8(v)) return false;
        if (v == 0) return corrupt(std::string(what) + " without a key code", at);
        code = v;
        return true;
    }
    bool shift(i16& s) {
        const std::size_t at = pos;
        std::uint8_t v = 0;
        if (!u8(v)) return false;
        if (v > 7) return corrupt("a shift state of " + std::to_string(v), at);
        s = v;
        return true;
    }
    bool fileError(FileError& e) {
        const std::size_t at = pos;
        std::uint8_t v = 0;
        if (!u8(v)) return false;
        if (v > static_cast<std::uint8_t>(FileError::Unreadable)) return corrupt("a file error of " + std::to_string(v), at);
        e = static_cast<FileError>(v);
        return true;
    }
    bool digest(std::array<std::uint8_t, 32>& d) {
        if (left() < d.size()) return truncated();
        std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(pos), d.size(), d.begin());
        pos += d.size();
        return true;
    }
    bool entryKind(EntryKind& k) {
        const std::size_t at = pos;
        std::uint8_t v = 0;
        if (!u8(v)) return false;
        if (v > static_cast<std::uint8_t>(EntryKind::Other)) return corrupt("an entry of kind " + std::to_string(v), at);
        k = static_cast<EntryKind>(v);
        return true;
    }
    bool picture(std::optional<PictureInfo>& p, bool& sameAsSelection, bool selectionAllowed) {
        const std::size_t at = pos;
        std::uint8_t state = 0;
        if (!u8(state)) return false;
        sameAsSelection = false;
        p.reset();
        if (state == kNoPicture) return true;
        if (state > kSelectionBytes || (state == kSelectionBytes && !selectionAllowed))
            return corrupt("a picture of unknown kind " + std::to_string(state), at);
        std::uint64_t w = 0, h = 0;
        const std::size_t sizeAt = pos;
        if (!var(w) || !var(h)) return false;
        if (!pictureFits(w, h, format))
            return corrupt("a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
                               (format < 3 ? std::to_string(kMaxPictureSideBefore3) + " a side"
                                           : std::to_string(kMaxPicturePixels) + " pixels") +
                               ")",
                           sizeAt);
        PictureInfo info{static_cast<int>(w), static_cast<int>(h), {}};
        if (state == kWithBytes) {
            std::size_t n = 0;
            if (!length(n, kMaxPictureBytes, "a picture file") || !bytes(info.bytes, n)) return false;
        }
        sameAsSelection = state == kSelectionBytes;
        p = std::move(info);
        return true;
    }
};

}  // namespace

bool pictureFits(std::uint64_t width, std::uint64_t height, std::uint16_t format) {
    if (format < 3) return width <= kMaxPictureSideBefore3 && height <= kMaxPictureSideBefore3;
    // Each side on its own first: the product of two large ones would overflow.
    return width <= kMaxPicturePixels && height <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

float timeOfDayAt(std::uint32_t startTimeOfDayMs, std::uint64_t momentMs) {
    const std::uint64_t ms = (static_cast<std::uint64_t>(startTimeOfDayMs) + momentMs) % kMillisecondsPerDay;
    return static_cast<float>(static_cast<double>(ms) / 1000.0);
}

const char* describe(Ending e) {
    switch (e) {
        case Ending::Running: return "still running";
        case Ending::Won: return "won";
        case Ending::LostOutOfTime: return "lost: out of time";
        case Ending::LostWrecked: return "lost: wrecked";
    }
    return "?";
}

std::string describe(const FinalState& s) {
    return "rounds played " + std::to_string(s.roundsPlayed) + ", score " + std::to_string(s.score) + ", damage " +
           std::to_string(s.carDamage) + ", obstacles hit " + std::to_string(s.obstaclesHit) + ", " +
           describe(s.ending);
}

namespace {
struct Describe {
    const char* operator()(const TimerFired& t) const {
        switch (t.timer) {
            case TimerId::Timer1: return "a tick of the game";
            case TimerId::Timer2: return "a second of the round clock";
            case TimerId::Timer3: return "a step of the countdown";
            case TimerId::WinGame: return "a letter of the victory text";
            case TimerId::Splash: return "a tick of the splash window";
        }
        return "a timer";
    }
    const char* operator()(const KeyDown&) const { return "a key press"; }
    const char* operator()(const KeyUp&) const { return "a key release"; }
    const char* operator()(const Menu&) const { return "a menu command"; }
    const char* operator()(const PlayerDone&) const { return "the end of a tune"; }
    const char* operator()(const MainWindowClosed&) const { return "the main window's close box"; }
    const char* operator()(const CarClicked&) const { return "a car file clicked"; }
    const char* operator()(const CarSelected&) const { return "a car selected"; }
    const char* operator()(const CarCancel&) const { return "Select Car's Cancel"; }
    const char* operator()(const CarOK&) const { return "Select Car's OK"; }
    const char* operator()(const CarCloseBox&) const { return "Select Car's close box"; }
    const char* operator()(const ReportOK&) const { return "the round report's OK"; }
    const char* operator()(const SkillChosen&) const { return "a skill chosen"; }
    const char* operator()(const CheatCloseBox&) const { return "the skill dialog's close box"; }
    const char* operator()(const AboutOK&) const { return "the About box's OK"; }
    const char* operator()(const VictoryButton&) const { return "a victory dialog button"; }
    const char* operator()(const Answer&) const { return "an answer to the play-again question"; }
    const char* operator()(const MessageOK&) const { return "a message box's OK"; }
    const char* operator()(const FolderListed&) const { return "a folder listing"; }
    const char* operator()(const FileRead&) const { return "a file"; }
    const char* operator()(const CarFileRead&) const { return "a car file"; }
    const char* operator()(const CarFolderGiven&) const { return "the player's car folder"; }
    const char* operator()(const CarList&) const { return "the list of car files"; }
    const char* operator()(const PictureLoaded&) const { return "a picture"; }
    const char* operator()(const TextMeasured&) const { return "the size of a text"; }
    const char* operator()(const MetricsChanged&) const { return "new window metrics"; }
    const char* operator()(const FolderFound&) const { return "a data folder looked for"; }
    const char* operator()(const End&) const { return "the end of the recording"; }
};
}  // namespace

const char* describe(const Record& r) { return std::visit(Describe{}, r); }

bool isInput(const Record& r) { return kindOf(r).input; }

bool isCarPicture(std::string_view path) {
    const auto under = [&](std::string_view folder) {
        return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
    };
    return under("cars") || under(kPlayerCars);
}

// ---- the fields of each record ----

namespace {

using Out = std::vector<std::uint8_t>;

// Writing: `moment` puts the pause where the record has it.
template <class M> void writeBody(Out& o, M& moment, const TimerFired& r) { putU8(o, static_cast<std::uint8_t>(r.timer)); moment(); }
template <class M> void writeBody(Out& o, M& moment, const KeyDown& r) { moment(); putU8(o, keyByte(r.code)); putU8(o, keyByte(r.shift)); }
template <class M> void writeBody(Out& o, M& moment, const KeyUp& r) { moment(); putU8(o, keyByte(r.code)); putU8(o, keyByte(r.shift)); }
template <class M> void writeBody(Out& o, M& moment, const Menu& r) { moment(); putU8(o, static_cast<std::uint8_t>(r.command)); }
template <class M> void writeBody(Out& o, M& moment, const PlayerDone& r) { moment(); putU8(o, static_cast<std::uint8_t>(r.player)); }
template <class M> void writeBody(Out& o, M& moment, const SkillChosen& r) { moment(); putU8(o, keyByte(r.skill)); }
template <class M> void writeBody(Out& o, M& moment, const VictoryButton& r) { moment(); putU8(o, r.yes ? 1 : 0); }
template <class M> void writeBody(Out& o, M& moment, const Answer& r) { moment(); putU8(o, r.yes ? 1 : 0); }
template <class M> void writeBody(Out& o, M& moment, const CarClicked& r) { moment(); putStr(o, r.file, kMaxName); }
// The inputs that are only their pause.
template <class M, class T>
    requires(std::is_empty_v<T> && kindOf<T>().input)
void writeBody(Out&, M& moment, const T&) { moment(); }
template <class M> void writeBody(Out& o, M& moment, const CarSelected& r) {
    moment();
    putStr(o, r.file, kMaxName);
    putU8(o, r.valid ? 1 : 0);
    putStr(o, r.car.name, kCarText);
    putStr(o, r.car.picture, kCarText);
    putStr(o, r.car.comments, kCarText);
    putI16(o, r.car.accel);
    putI16(o, r.car.braking);
    putI16(o, r.car.coasting);
    putI16(o, r.car.damageLimit);
    putPicture(o, r.picture, false);
}
template <class M> void writeBody(Out& o, M&, const FolderListed& r) {
    putStr(o, r.path, kMaxName);
    putU8(o, static_cast<std::uint8_t>(r.listing.error));
    if (!r.listing.ok()) return;
    const std::size_t n = std::min(r.listing.entries.size(), kMaxListing);
    putVar(o, n);
    for (std::size_t i = 0; i < n; ++i) {
        const FolderEntry& e = r.listing.entries[i];
        putStr(o, e.name, kMaxName);
        putU8(o, static_cast<std::uint8_t>(e.kind));
        putU8(o, e.leadsOut ? 1 : 0);
    }
}
template <class M> void writeBody(Out& o, M&, const FileRead& r) {
    putStr(o, r.path, kMaxName);
    // The game reads nothing larger; were it to, the replay says it was too large.
    const bool fits = r.contents.bytes.size() <= kMaxFileBytes;
    const FileError error = r.contents.ok() && !fits ? FileError::TooLarge : r.contents.error;
    putU8(o, static_cast<std::uint8_t>(error));
    if (error != FileError::None) return;
    putVar(o, r.contents.bytes.size());
    o.insert(o.end(), r.contents.bytes.begin(), r.contents.bytes.end());
}
// The values in file order, as many as were read, then why the reading stopped.
enum CarEnding : std::uint8_t { kCarReadWhole = 0, kCarTextTooLong = 1, kCarCutShort = 2 };
template <class M> void writeBody(Out& o, M&, const CarFileRead& r) {
    putStr(o, r.path, kMaxName);
    putU8(o, static_cast<std::uint8_t>(r.error));
    if (r.error != FileError::None) return;
    putVar(o, std::min<std::uint64_t>(r.size, kMaxFileBytes));
    o.insert(o.end(), r.digest.begin(), r.digest.end());
    const carfiles::CarTaken& t = r.taken;
    const int n = std::clamp(t.values, 0, carfiles::CarTaken::kValues);
    putU8(o, static_cast<std::uint8_t>(n));
    const std::string* texts[] = {&t.car.name, &t.car.picture, &t.car.comments};
    const i16 numbers[] = {t.car.accel, t.car.braking, t.car.coasting, t.car.damageLimit};
    for (int i = 0; i < n; ++i) {
        if (i < 3) putStr(o, *texts[i], kCarText);
        else putI16(o, numbers[i - 3]);
    }
    if (n < carfiles::CarTaken::kValues)
        putU8(o, t.result == carfiles::ReadResult::TextTooLong && n < 3 ? kCarTextTooLong : kCarCutShort);
}
template <class M> void writeBody(Out& o, M&, const CarFolderGiven& r) { putU8(o, static_cast<std::uint8_t>(r.folder)); }
template <class M> void writeBody(Out& o, M&, const CarList& r) {
    const std::size_t n = std::min(r.files.size(), kMaxListing);
    putVar(o, n);
    for (std::size_t i = 0; i < n; ++i) putStr(o, r.files[i], kMaxName);
}
template <class M> void writeBody(Out& o, M&, const PictureLoaded& r) {
    putStr(o, r.path, kMaxName);
    putPicture(o, r.picture, r.sameAsSelection);
}
template <class M> void writeBody(Out& o, M&, const TextMeasured& r) {
    putF32(o, r.size.width);
    putF32(o, r.size.height);
}
template <class M> void writeBody(Out& o, M&, const MetricsChanged& r) {
    putVar(o, r.callsBefore);
    putF32(o, r.metrics.outerWidth);
    putF32(o, r.metrics.outerHeight);
    putF32(o, r.metrics.screenTop);
}
template <class M> void writeBody(Out& o, M&, const FolderFound& r) {
    putStr(o, r.path, kMaxName);
    putU8(o, r.present ? 1 : 0);
}
template <class M> void writeBody(Out& o, M& moment, const End& r) {
    moment();
    const FinalState& s = r.state;
    putVar(o, s.roundsPlayed);
    putI16(o, s.skill);
    putI16(o, s.score);
    putI16(o, s.carDamage);
    putI16(o, s.obstaclesHit);
    putI16(o, s.animalsLeft);
    putU8(o, static_cast<std::uint8_t>(s.ending));
    putU64(o, s.rngState);
}

// Reading: `moment` reads the pause where the record has it; `at` is the kind's byte.
template <class M> bool readBody(Cursor& c, M& moment, std::size_t at, TimerFired& r) {
    std::uint8_t id = 0;
    if (!c.u8(id) || !moment()) return false;
    if (id >= kTimerCount) return c.corrupt("timer " + std::to_string(id), at);
    r.timer = static_cast<TimerId>(id);
    return true;
}
template <class M> bool readBody(Cursor& c, M& moment, std::size_t, KeyDown& r) {
    return moment() && c.key(r.code, "a key press") && c.shift(r.shift);
}
template <class M> bool readBody(Cursor& c, M& moment, std::size_t, KeyUp& r) {
    return moment() && c.key(r.code, "a key release") && c.shift(r.shift);
}
template <class M> bool readBody(Cursor& c, M& moment, std::size_t at, Menu& r) {
    std::uint8_t m = 0;
    if (!moment() || !c.u8(m)) return false;
    if (m >= kMenuCommands) return c.corrupt("menu command " + std::to_string(m), at);
    r.command = static_cast<MenuCommand>(m);
    return true;
}
template <class M> bool readBody(Cursor& c, M& moment, std::size_t at, PlayerDone& r) {
    std::uint8_t p = 0;
    if (!moment() || !c.u8(p)) return false;
    if (p > 1) return c.corrupt("player " + std::to_string(p), at);
    r.player = static_cast<Player>(p);
    return true;
}
template <class M> bool readBody(Cursor& c, M& moment, std::size_t at, SkillChosen& r) {
    std::uint8_t n = 0;
    if (!moment() || !c.u8(n)) return false;
    if (n < 1 || n > 4) return c.corrupt("skill " + std::to_string(n), at);
    r.skill = static_cast<i16>(n);
    return true;
}
template <class M> bool readBody(Cursor& c, M& moment, std::size_t, VictoryButton& r) { return moment() && c.flag(r.yes); }
template <class M> bool readBody(Cursor& c, M& moment, std::size_t, Answer& r) { return moment() && c.flag(r.yes); }
template <class M> bool readBody(Cursor& c, M& moment, std::size_t, CarClicked& r) {
    return moment() && c.str(r.file, kMaxName, "a car file name");
}
template <class M, class T>
    requires(std::is_empty_v<T> && kindOf<T>().input)
bool readBody(Cursor&, M& moment, std::size_t, T&) { return moment(); }
template <class M> bool readBody(Cursor& c, M& moment, std::size_t, CarSelected& s) {
    bool same = false;
    return moment() && c.str(s.file, kMaxName, "a car file name") && c.flag(s.valid) &&
           c.str(s.car.name, kCarText, "a car name") && c.str(s.car.picture, kCarText, "a car picture name") &&
           c.str(s.car.comments, kCarText, "a car's comments") && c.i16v(s.car.accel) && c.i16v(s.car.braking) &&
           c.i16v(s.car.coasting) && c.i16v(s.car.damageLimit) && c.picture(s.picture, same, false);
}
template <class M> bool readBody(Cursor& c, M&, std::size_t, FolderListed& f) {
    std::size_t n = 0;
    if (!c.str(f.path, kMaxName, "a folder path") || !c.fileError(f.listing.error)) return false;
    if (!f.listing.ok()) return true;
    if (!c.length(n, kMaxListing, "a folder listing", "names")) return false;
    for (std::size_t i = 0; i < n; ++i) {
        FolderEntry& e = f.listing.entries.emplace_back();
        if (!c.str(e.name, kMaxName, "a file name") || !c.entryKind(e.kind) || !c.flag(e.leadsOut)) return false;
    }
    return true;
}
template <class M> bool readBody(Cursor& c, M&, std::size_t, FileRead& f) {
    std::size_t n = 0;
    if (!c.str(f.path, kMaxName, "a file path") || !c.fileError(f.contents.error)) return false;
    return !f.contents.ok() || (c.length(n, kMaxFileBytes, "a file") && c.bytes(f.contents.bytes, n));
}
template <class M> bool readBody(Cursor& c, M&, std::size_t, CarFileRead& f) {
    if (!c.str(f.path, kMaxName, "a car file path") || !c.fileError(f.error)) return false;
    if (f.error != FileError::None) return true;
    std::uint64_t bytes = 0;
    const std::size_t sizeAt = c.pos;
    if (!c.var(bytes)) return false;
    if (bytes > kMaxFileBytes)
        return c.corrupt("a car file of " + std::to_string(bytes) + " bytes (at most " + std::to_string(kMaxFileBytes) + ")",
                         sizeAt);
    f.size = static_cast<std::uint32_t>(bytes);
    std::uint8_t n = 0;
    if (!c.digest(f.digest)) return false;
    const std::size_t countAt = c.pos;
    if (!c.u8(n)) return false;
    carfiles::CarTaken& t = f.taken;
    if (n > carfiles::CarTaken::kValues) return c.corrupt(std::to_string(n) + " values of a car file", countAt);
    t.values = n;
    std::string* texts[] = {&t.car.name, &t.car.picture, &t.car.comments};
    i16* numbers[] = {&t.car.accel, &t.car.braking, &t.car.coasting, &t.car.damageLimit};
    static constexpr const char* kTexts[] = {"a car name", "a car picture name", "a car's comments"};
    for (int i = 0; i < n; ++i)
        if (!(i < 3 ? c.str(*texts[i], kCarText, kTexts[i]) : c.i16v(*numbers[i - 3]))) return false;
    t.result = carfiles::ReadResult::Ok;
    if (n == carfiles::CarTaken::kValues) return true;
    const std::size_t endAt = c.pos;
    std::uint8_t ending = 0;
    if (!c.u8(ending)) return false;
    if (ending == kCarTextTooLong && n < 3) t.result = carfiles::ReadResult::TextTooLong;
    else if (ending == kCarCutShort) t.result = carfiles::ReadResult::Truncated;
    else return c.corrupt("a car file read to value " + std::to_string(n) + " ending " + std::to_string(ending), endAt);
    return true;
}
template <class M> bool readBody(Cursor& c, M&, std::size_t at, CarFolderGiven& r) {
    std::uint8_t v = 0;
    if (!c.u8(v)) return false;
    if (v > static_cast<std::uint8_t>(CarFolder::Own)) return c.corrupt("a car folder of kind " + std::to_string(v), at);
    r.folder = static_cast<CarFolder>(v);
    return true;
}
template <class M> bool readBody(Cursor& c, M&, std::size_t, CarList& l) {
    std::size_t n = 0;
    if (!c.length(n, kMaxListing, "a list of car files", "names")) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!c.str(l.files.emplace_back(), kMaxName, "a car file name")) return false;
    return true;
}
template <class M> bool readBody(Cursor& c, M&, std::size_t, PictureLoaded& p) {
    return c.str(p.path, kMaxName, "a picture path") && c.picture(p.picture, p.sameAsSelection, true);
}
template <class M> bool readBody(Cursor& c, M&, std::size_t, TextMeasured& t) {
    return c.f32(t.size.width, true, "text width") && c.f32(t.size.height, true, "text height");
}
template <class M> bool readBody(Cursor& c, M&, std::size_t at, MetricsChanged& m) {
    std::uint64_t calls = 0;
    if (!c.var(calls) || !c.f32(m.metrics.outerWidth, true, "window width") ||
        !c.f32(m.metrics.outerHeight, true, "window height") || !c.f32(m.metrics.screenTop, false, "window position"))
        return false;
    if (calls > 0xFFFFFFFFu) return c.corrupt("a count of " + std::to_string(calls), at);
    m.callsBefore = static_cast<std::uint32_t>(calls);
    return true;
}
template <class M> bool readBody(Cursor& c, M&, std::size_t, FolderFound& f) {
    return c.str(f.path, kMaxName, "a folder path") && c.flag(f.present);
}
template <class M> bool readBody(Cursor& c, M& moment, std::size_t at, End& end) {
    FinalState& s = end.state;
    std::uint64_t rounds = 0;
    std::uint8_t ending = 0;
    if (!moment() || !c.var(rounds) || !c.i16v(s.skill) || !c.i16v(s.score) || !c.i16v(s.carDamage) ||
        !c.i16v(s.obstaclesHit) || !c.i16v(s.animalsLeft) || !c.u8(ending) || !c.u64(s.rngState))
        return false;
    if (rounds > 0xFFFFFFFFu) return c.corrupt(std::to_string(rounds) + " rounds", at);
    if (ending >= kEndings) return c.corrupt("ending " + std::to_string(ending), at);
    s.roundsPlayed = static_cast<std::uint32_t>(rounds);
    s.ending = static_cast<Ending>(ending);
    return true;
}

// The record of a kind byte: false with the reason in the cursor when it is
// no kind of this format or its fields are not sound.
template <class M>
bool readRecord(std::uint8_t kind, std::uint16_t format, Cursor& c, M& moment, std::size_t at, Record& out) {
    bool known = false, good = false;
    const auto one = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        using T = std::variant_alternative_t<I, Record>;
        constexpr KindOf k = kindOf<T>();
        if (known || k.kind != kind || !k.in(format)) return;
        known = true;
        T r{};
        good = readBody(c, moment, at, r);
        out = std::move(r);
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (one(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<std::variant_size_v<Record>>{});
    if (!known) return c.corrupt("unknown record kind " + std::to_string(kind) + " in format " + std::to_string(format), at);
    return good;
}

}  // namespace

// ---- Writer ----

Writer::Writer(const Header& h) {
    out_.reserve(4096);
    out_.insert(out_.end(), kMagic.begin(), kMagic.end());
    putU16(out_, h.format);
    for (std::uint16_t v : h.gameVersion) putU16(out_, v);
    putU64(out_, h.seed);
    putU32(out_, h.startTimeOfDayMs % kMillisecondsPerDay);
    putVar(out_, 0);  // no header extension yet
}

void Writer::add(std::uint64_t at, const Record& record) { put(out_, last_, at, record); }

std::vector<std::uint8_t> Writer::endingAt(std::uint64_t at, const End& end, std::size_t atLeast) const {
    std::vector<std::uint8_t> tail;
    std::uint64_t last = last_;
    put(tail, last, at, end);
    const std::size_t size = out_.size() + tail.size();
    if (size >= atLeast) return tail;
    // An extension record that readers skip, at least two bytes.
    const std::size_t n = atLeast - size < 2 ? 0 : atLeast - size - 2;
    std::vector<std::uint8_t> padded;
    putU8(padded, kExtension);
    putVar(padded, n);
    padded.resize(padded.size() + n, 0);
    padded.insert(padded.end(), tail.begin(), tail.end());
    return padded;
}

void Writer::put(std::vector<std::uint8_t>& o, std::uint64_t& last, std::uint64_t at, const Record& record) {
    std::uint64_t delta = 0;
    if (kindOf(record).moment) {
        if (at < last) at = last;
        delta = at - last;
        last = at;
    }
    const auto moment = [&] { putVar(o, delta); };

    std::visit(
        [&](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            // The short forms of what comes most often.
            if constexpr (std::is_same_v<T, TimerFired>) {
                if (r.timer == TimerId::Timer1 && delta < 0x80) return putU8(o, static_cast<std::uint8_t>(kTick | delta));
            } else if constexpr (std::is_same_v<T, KeyDown> || std::is_same_v<T, KeyUp>) {
                if (r.shift == 0 && r.code >= VirtualKey::Left && r.code <= VirtualKey::Down) {
                    const int first = std::is_same_v<T, KeyDown> ? kArrowDown : kArrowUp;
                    putU8(o, static_cast<std::uint8_t>(first + (r.code - VirtualKey::Left)));
                    return moment();
                }
            }
            putU8(o, kindOf<T>().kind);
            writeBody(o, moment, r);
        },
        record);
}

// ---- Reader ----

Reader::Reader(std::span<const std::uint8_t> bytes) : in_(bytes) { readHeader(); }

void Reader::readHeader() {
    Cursor c{in_};
    if (in_.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), in_.begin())) {
        fail("not a Skidpelt replay (wrong magic)");
        return;
    }
    c.pos = kMagic.size();
    std::uint16_t format = 0;
    if (!c.u16(format)) return fail(c.error);
    if (format > kFormatVersion) {
        fail("replay format " + std::to_string(format) + " is newer than this Skidpelt reads (" +
             std::to_string(kFormatVersion) + ")");
        return;
    }
    if (format == 0) return fail("corrupt at byte 8: replay format 0");
    header_.format = format;
    for (auto& v : header_.gameVersion)
        if (!c.u16(v)) return fail(c.error);
    if (!c.u64(header_.seed)) return fail(c.error);
    const std::size_t todAt = c.pos;
    if (!c.u32(header_.startTimeOfDayMs)) return fail(c.error);
    if (header_.startTimeOfDayMs >= kMillisecondsPerDay) {
        c.corrupt("a time of day past midnight", todAt);
        return fail(c.error);
    }
    std::size_t ext = 0;
    if (!c.length(ext, kMaxHeaderExtension, "a header extension")) return fail(c.error);
    c.pos += ext;
    pos_ = c.pos;
}

void Reader::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    have_ = false;
}

Event* Reader::peek() {
    // The end record stays there for another look until it is taken.
    if (have_) return &next_;
    if (!ok() || finished_) return nullptr;
    if (!read(next_)) return nullptr;
    have_ = true;
    return &next_;
}

bool Reader::read(Event& e) {
    Cursor c{in_, pos_, header_.format};
    for (;;) {
        if (c.left() == 0) {
            fail("truncated: the recording has no end record");
            return false;
        }
        const std::size_t at = c.pos;
        std::uint8_t kind = 0;
        c.u8(kind);
        std::uint64_t delta = 0;
        const auto moment = [&] {
            if (!c.var(delta)) return false;
            if (delta > kMillisecondsPerDay * 366ull) return c.corrupt("a pause of " + std::to_string(delta) + " ms", at);
            return true;
        };
        bool good = true;
        if (kind >= kTick) {
            delta = kind - kTick;
            e.record = TimerFired{TimerId::Timer1};
        } else if (kind >= kExtension) {
            std::size_t n = 0;
            if (!c.length(n, kMaxExtensionRecord, "an extension record")) good = false;
            else {
                c.pos += n;
                pos_ = c.pos;
                continue;
            }
        } else if (kind >= kArrowDown && kind < kArrowDown + 8) {
            good = moment();
            const auto code = static_cast<i16>(VirtualKey::Left + (kind - kArrowDown) % 4);
            if (kind < kArrowUp) e.record = KeyDown{code, 0};
            else e.record = KeyUp{code, 0};
        } else {
            good = readRecord(kind, header_.format, c, moment, at, e.record);
        }
        if (!good) {
            fail(c.error);
            return false;
        }
        if (kindOf(e.record).moment) moment_ += delta;
        e.at = moment_;
        pos_ = c.pos;
        if (std::holds_alternative<End>(e.record)) {
            if (pos_ != in_.size()) {
                fail("corrupt at byte " + std::to_string(pos_) + ": data after the end record");
                return false;
            }
            finished_ = true;
        }
        return true;
    }
}

std::string check(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    while (r.peek()) r.pop();
    return r.error();
}

}  // namespace skidpelt::replay
