#include "replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/BitCast.h"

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
    kCarList = 0x20,
    kPictureLoaded = 0x21,
    kTextMeasured = 0x22,
    kMetricsChanged = 0x23,
    kFolderFound = 0x24,
    kEnd = 0x30,
    kArrowDown = 0x40,   // 0x40..0x43: key 37..40 pressed, no shift
    kArrowUp = 0x44,     // 0x44..0x47: released
    kExtension = 0x60,   // 0x60..0x7F
    kTick = 0x80,        // 0x80..0xFF
};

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
    Cursor(std::span<const std::uint8_t> bytes, std::size_t at = 0) : in(bytes), pos(at) {}
    std::span<const std::uint8_t> in;
    std::size_t pos = 0;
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
        if (w > kMaxPictureSide || h > kMaxPictureSide)
            return corrupt("a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
                               std::to_string(kMaxPictureSide) + " a side)",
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
    const char* operator()(const CarList&) const { return "the list of car files"; }
    const char* operator()(const PictureLoaded&) const { return "a picture"; }
    const char* operator()(const TextMeasured&) const { return "the size of a text"; }
    const char* operator()(const MetricsChanged&) const { return "new window metrics"; }
    const char* operator()(const FolderFound&) const { return "a data folder looked for"; }
    const char* operator()(const End&) const { return "the end of the recording"; }
};
}  // namespace

const char* describe(const Record& r) { return std::visit(Describe{}, r); }

bool isInput(const Record& r) {
    return !std::holds_alternative<CarList>(r) && !std::holds_alternative<PictureLoaded>(r) &&
           !std::holds_alternative<TextMeasured>(r) && !std::holds_alternative<MetricsChanged>(r) &&
           !std::holds_alternative<FolderFound>(r) && !std::holds_alternative<End>(r);
}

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
    const bool input = isInput(record) || std::holds_alternative<End>(record);
    std::uint64_t delta = 0;
    if (input) {
        if (at < last) at = last;
        delta = at - last;
        last = at;
    }
    const auto moment = [&] { putVar(o, delta); };

    std::visit(
        [&](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, TimerFired>) {
                if (r.timer == TimerId::Timer1 && delta < 0x80) {
                    putU8(o, static_cast<std::uint8_t>(kTick | delta));
                } else {
                    putU8(o, kTimer);
                    putU8(o, static_cast<std::uint8_t>(r.timer));
                    moment();
                }
            } else if constexpr (std::is_same_v<T, KeyDown> || std::is_same_v<T, KeyUp>) {
                constexpr bool down = std::is_same_v<T, KeyDown>;
                if (r.shift == 0 && r.code >= 37 && r.code <= 40) {
                    putU8(o, static_cast<std::uint8_t>((down ? kArrowDown : kArrowUp) + (r.code - 37)));
                    moment();
                } else {
                    putU8(o, down ? kKeyDown : kKeyUp);
                    moment();
                    putU8(o, keyByte(r.code));
                    putU8(o, keyByte(r.shift));
                }
            } else if constexpr (std::is_same_v<T, Menu>) {
                putU8(o, kMenu);
                moment();
                putU8(o, static_cast<std::uint8_t>(r.command));
            } else if constexpr (std::is_same_v<T, PlayerDone>) {
                putU8(o, kPlayerDone);
                moment();
                putU8(o, static_cast<std::uint8_t>(r.player));
            } else if constexpr (std::is_same_v<T, MainWindowClosed>) {
                putU8(o, kMainWindowClosed);
                moment();
            } else if constexpr (std::is_same_v<T, CarSelected>) {
                putU8(o, kCarSelected);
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
            } else if constexpr (std::is_same_v<T, CarCancel>) {
                putU8(o, kCarCancel);
                moment();
            } else if constexpr (std::is_same_v<T, CarOK>) {
                putU8(o, kCarOK);
                moment();
            } else if constexpr (std::is_same_v<T, CarCloseBox>) {
                putU8(o, kCarCloseBox);
                moment();
            } else if constexpr (std::is_same_v<T, ReportOK>) {
                putU8(o, kReportOK);
                moment();
            } else if constexpr (std::is_same_v<T, SkillChosen>) {
                putU8(o, kSkillChosen);
                moment();
                putU8(o, keyByte(r.skill));
            } else if constexpr (std::is_same_v<T, CheatCloseBox>) {
                putU8(o, kCheatCloseBox);
                moment();
            } else if constexpr (std::is_same_v<T, AboutOK>) {
                putU8(o, kAboutOK);
                moment();
            } else if constexpr (std::is_same_v<T, VictoryButton>) {
                putU8(o, kVictoryButton);
                moment();
                putU8(o, r.yes ? 1 : 0);
            } else if constexpr (std::is_same_v<T, Answer>) {
                putU8(o, kAnswer);
                moment();
                putU8(o, r.yes ? 1 : 0);
            } else if constexpr (std::is_same_v<T, MessageOK>) {
                putU8(o, kMessageOK);
                moment();
            } else if constexpr (std::is_same_v<T, CarList>) {
                putU8(o, kCarList);
                const std::size_t n = std::min(r.files.size(), kMaxCarFiles);
                putVar(o, n);
                for (std::size_t i = 0; i < n; ++i) putStr(o, r.files[i], kMaxName);
            } else if constexpr (std::is_same_v<T, PictureLoaded>) {
                putU8(o, kPictureLoaded);
                putStr(o, r.path, kMaxName);
                putPicture(o, r.picture, r.sameAsSelection);
            } else if constexpr (std::is_same_v<T, TextMeasured>) {
                putU8(o, kTextMeasured);
                putF32(o, r.size.width);
                putF32(o, r.size.height);
            } else if constexpr (std::is_same_v<T, MetricsChanged>) {
                putU8(o, kMetricsChanged);
                putVar(o, r.callsBefore);
                putF32(o, r.metrics.outerWidth);
                putF32(o, r.metrics.outerHeight);
                putF32(o, r.metrics.screenTop);
            } else if constexpr (std::is_same_v<T, FolderFound>) {
                putU8(o, kFolderFound);
                putStr(o, r.path, kMaxName);
                putU8(o, r.present ? 1 : 0);
            } else if constexpr (std::is_same_v<T, End>) {
                putU8(o, kEnd);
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
    Cursor c{in_, pos_};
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
            const auto code = static_cast<i16>(37 + (kind - kArrowDown) % 4);
            if (kind < kArrowUp) e.record = KeyDown{code, 0};
            else e.record = KeyUp{code, 0};
        } else {
            switch (kind) {
                case kTimer: {
                    std::uint8_t id = 0;
                    good = c.u8(id) && moment();
                    if (good && id >= kTimerCount) good = c.corrupt("timer " + std::to_string(id), at);
                    e.record = TimerFired{static_cast<TimerId>(id)};
                    break;
                }
                case kKeyDown:
                case kKeyUp: {
                    i16 code = 0, shift = 0;
                    good = moment() && c.key(code, kind == kKeyDown ? "a key press" : "a key release") && c.shift(shift);
                    if (kind == kKeyDown) e.record = KeyDown{code, shift};
                    else e.record = KeyUp{code, shift};
                    break;
                }
                case kMenu: {
                    std::uint8_t m = 0;
                    good = moment() && c.u8(m);
                    if (good && m >= kMenuCommands) good = c.corrupt("menu command " + std::to_string(m), at);
                    e.record = Menu{static_cast<MenuCommand>(m)};
                    break;
                }
                case kPlayerDone: {
                    std::uint8_t p = 0;
                    good = moment() && c.u8(p);
                    if (good && p > 1) good = c.corrupt("player " + std::to_string(p), at);
                    e.record = PlayerDone{static_cast<Player>(p)};
                    break;
                }
                case kMainWindowClosed: good = moment(); e.record = MainWindowClosed{}; break;
                case kCarSelected: {
                    CarSelected s;
                    bool same = false;
                    good = moment() && c.str(s.file, kMaxName, "a car file name") && c.flag(s.valid) &&
                           c.str(s.car.name, kCarText, "a car name") && c.str(s.car.picture, kCarText, "a car picture name") &&
                           c.str(s.car.comments, kCarText, "a car's comments") && c.i16v(s.car.accel) &&
                           c.i16v(s.car.braking) && c.i16v(s.car.coasting) && c.i16v(s.car.damageLimit) &&
                           c.picture(s.picture, same, false);
                    e.record = std::move(s);
                    break;
                }
                case kCarCancel: good = moment(); e.record = CarCancel{}; break;
                case kCarOK: good = moment(); e.record = CarOK{}; break;
                case kCarCloseBox: good = moment(); e.record = CarCloseBox{}; break;
                case kReportOK: good = moment(); e.record = ReportOK{}; break;
                case kSkillChosen: {
                    std::uint8_t n = 0;
                    good = moment() && c.u8(n);
                    if (good && (n < 1 || n > 4)) good = c.corrupt("skill " + std::to_string(n), at);
                    e.record = SkillChosen{static_cast<i16>(n)};
                    break;
                }
                case kCheatCloseBox: good = moment(); e.record = CheatCloseBox{}; break;
                case kAboutOK: good = moment(); e.record = AboutOK{}; break;
                case kVictoryButton: {
                    bool yes = false;
                    good = moment() && c.flag(yes);
                    e.record = VictoryButton{yes};
                    break;
                }
                case kAnswer: {
                    bool yes = false;
                    good = moment() && c.flag(yes);
                    e.record = Answer{yes};
                    break;
                }
                case kMessageOK: good = moment(); e.record = MessageOK{}; break;
                case kCarList: {
                    CarList l;
                    std::size_t n = 0;
                    good = c.length(n, kMaxCarFiles, "a list of car files", "names");
                    for (std::size_t i = 0; good && i < n; ++i) {
                        std::string name;
                        good = c.str(name, kMaxName, "a car file name");
                        l.files.push_back(std::move(name));
                    }
                    e.record = std::move(l);
                    break;
                }
                case kPictureLoaded: {
                    PictureLoaded p;
                    good = c.str(p.path, kMaxName, "a picture path") && c.picture(p.picture, p.sameAsSelection, true);
                    e.record = std::move(p);
                    break;
                }
                case kTextMeasured: {
                    TextMeasured t;
                    good = c.f32(t.size.width, true, "text width") && c.f32(t.size.height, true, "text height");
                    e.record = t;
                    break;
                }
                case kMetricsChanged: {
                    MetricsChanged m;
                    std::uint64_t calls = 0;
                    good = c.var(calls) && c.f32(m.metrics.outerWidth, true, "window width") &&
                           c.f32(m.metrics.outerHeight, true, "window height") &&
                           c.f32(m.metrics.screenTop, false, "window position");
                    if (good && calls > 0xFFFFFFFFu) good = c.corrupt("a count of " + std::to_string(calls), at);
                    m.callsBefore = static_cast<std::uint32_t>(calls);
                    e.record = m;
                    break;
                }
                case kFolderFound: {
                    FolderFound f;
                    good = c.str(f.path, kMaxName, "a folder path") && c.flag(f.present);
                    e.record = std::move(f);
                    break;
                }
                case kEnd: {
                    End end;
                    FinalState& s = end.state;
                    std::uint64_t rounds = 0;
                    std::uint8_t ending = 0;
                    good = moment() && c.var(rounds) && c.i16v(s.skill) && c.i16v(s.score) && c.i16v(s.carDamage) &&
                           c.i16v(s.obstaclesHit) && c.i16v(s.animalsLeft) && c.u8(ending) && c.u64(s.rngState);
                    if (good && rounds > 0xFFFFFFFFu) good = c.corrupt(std::to_string(rounds) + " rounds", at);
                    if (good && ending >= kEndings) good = c.corrupt("ending " + std::to_string(ending), at);
                    s.roundsPlayed = static_cast<std::uint32_t>(rounds);
                    s.ending = static_cast<Ending>(ending);
                    e.record = end;
                    break;
                }
                default:
                    good = c.corrupt("unknown record kind " + std::to_string(kind), at);
                    break;
            }
        }
        if (!good) {
            fail(c.error);
            return false;
        }
        if (isInput(e.record) || std::holds_alternative<End>(e.record)) moment_ += delta;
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
