#include "carfiles/CarFile.h"

#include <stdexcept>

namespace skidpelt::carfiles {
namespace {

// Low byte first: 2C 01 is 300. The caller must have checked that both bytes exist.
std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// One text record: the length must fit the record and the file.
ReadResult readText(std::span<const std::uint8_t> b, std::size_t record, std::string& out) {
    // Records count from 1, so record 1 starts at offset 0.
    const std::size_t at = (record - 1) * kRecordSize;
    if (b.size() < at + 2) return ReadResult::Truncated;
    const std::size_t n = u16At(b, at);
    if (n > kMaxTextLength) return ReadResult::TextTooLong;
    // Only the bytes in use must be present, not the padding up to the record's end.
    if (b.size() < at + 2 + n) return ReadResult::Truncated;
    out.assign(reinterpret_cast<const char*>(b.data() + at + 2), n);
    return ReadResult::Ok;
}

ReadResult readNumber(std::span<const std::uint8_t> b, std::size_t record, std::int16_t& out) {
    const std::size_t at = (record - 1) * kRecordSize;
    if (b.size() < at + 2) return ReadResult::Truncated;
    // The cast restores the sign: FF FF is read as 65535 and becomes -1.
    out = static_cast<std::int16_t>(u16At(b, at));
    return ReadResult::Ok;
}

// Code points for 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough because the values passed in come from a single code page byte or are
// U+FFFD. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void putU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// One well-formed character at `i`: its length, or 0 with `bad` at the byte
// that breaks it. The lead byte bounds its second byte, which rules out
// overlong forms (C0, C1, E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and
// anything above U+10FFFF (F4 90.., F5..FF).
std::size_t decodeUtf8(std::string_view t, std::size_t i, char32_t& c, std::size_t& bad) {
    const auto b0 = static_cast<unsigned char>(t[i]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t len = 0;
    // The range allowed for the next byte; some lead bytes narrow it for the second byte only.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        bad = i;
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        // For a character cut off by the end of the text, the lead byte is reported, so the
        // position always lies inside the text.
        if (i + k >= t.size()) {
            bad = i;
            return 0;
        }
        const auto b = static_cast<unsigned char>(t[i + k]);
        if (b < lo || b > hi) {
            bad = i + k;
            return 0;
        }
        // From the third byte on, any continuation byte will do.
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
    }
    return len;
}

}  // namespace

// Values reach the sink as they are read, so a file cut off after the third record still delivers
// its three texts before Truncated is returned. Callers that want all or nothing use
// readCarRecord.
ReadResult readCarValues(std::span<const std::uint8_t> b, CarValueSink& sink) {
    std::string text;
    std::int16_t number = 0;
    ReadResult r{};
    if ((r = readText(b, 1, text)) != ReadResult::Ok) return r;
    sink.name(std::move(text));
    if ((r = readText(b, 2, text)) != ReadResult::Ok) return r;
    sink.picture(std::move(text));
    if ((r = readText(b, 3, text)) != ReadResult::Ok) return r;
    sink.comments(std::move(text));
    if ((r = readNumber(b, 4, number)) != ReadResult::Ok) return r;
    sink.accel(number);
    if ((r = readNumber(b, 5, number)) != ReadResult::Ok) return r;
    sink.braking(number);
    if ((r = readNumber(b, 6, number)) != ReadResult::Ok) return r;
    sink.coasting(number);
    if ((r = readNumber(b, 7, number)) != ReadResult::Ok) return r;
    sink.damageLimit(number);
    return ReadResult::Ok;
}

const char* describe(ReadResult result) {
    switch (result) {
        case ReadResult::Ok: return "read";
        case ReadResult::CannotOpen: return "cannot be read";
        case ReadResult::TextTooLong: return "a text is longer than 126 bytes";
        case ReadResult::Truncated: return "too short";
    }
    return "cannot be read";
}

std::vector<std::uint8_t> encodeCarFile(const CarRecord& car) {
    // Zero filling sets the padding behind each text and number, so equal cars give equal bytes.
    std::vector<std::uint8_t> out(kRecordCount * kRecordSize, 0);
    const std::string* texts[] = {&car.name, &car.picture, &car.comments};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& t = *texts[i];
        if (t.size() > kMaxTextLength)
            throw std::invalid_argument("a car file text holds at most 126 bytes");
        const std::size_t at = i * kRecordSize;
        putU16(out, at, static_cast<std::uint16_t>(t.size()));
        for (std::size_t k = 0; k < t.size(); ++k) out[at + 2 + k] = static_cast<std::uint8_t>(t[k]);
    }
    const std::int16_t numbers[] = {car.accel, car.braking, car.coasting, car.damageLimit};
    for (std::size_t i = 0; i < 4; ++i)
        putU16(out, (3 + i) * kRecordSize, static_cast<std::uint16_t>(numbers[i]));
    return out;
}

CarTaken takeCarValues(std::span<const std::uint8_t> bytes) {
    struct Counting : CarRecordSink {
        int values = 0;
        void name(std::string v) override { ++values, car.name = std::move(v); }
        void picture(std::string v) override { ++values, car.picture = std::move(v); }
        void comments(std::string v) override { ++values, car.comments = std::move(v); }
        void accel(std::int16_t v) override { ++values, car.accel = v; }
        void braking(std::int16_t v) override { ++values, car.braking = v; }
        void coasting(std::int16_t v) override { ++values, car.coasting = v; }
        void damageLimit(std::int16_t v) override { ++values, car.damageLimit = v; }
    } sink;
    const ReadResult result = readCarValues(bytes, sink);
    return {sink.car, sink.values, result};
}

std::vector<std::uint8_t> fileAsTaken(const CarTaken& t) {
    std::vector<std::uint8_t> out = encodeCarFile(t.car);
    if (t.result == ReadResult::Ok || t.values >= CarTaken::kValues) return out;
    // The record after the last value read is where the reading stopped.
    const std::size_t at = static_cast<std::size_t>(t.values) * kRecordSize;
    if (t.result == ReadResult::TextTooLong) {
        out.resize(at + 2);
        putU16(out, at, kMaxTextLength + 1);
    } else {
        out.resize(at);
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char32_t c = b;
        // The five undefined bytes become U+FFFD, which toWindows1252 refuses, so such a text does
        // not convert back.
        if (b >= 0x80 && b <= 0x9F) c = kHigh[b - 0x80] ? kHigh[b - 0x80] : 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

std::optional<std::size_t> invalidUtf8At(std::string_view text) {
    char32_t c = 0;
    std::size_t bad = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = decodeUtf8(text, i, c, bad);
        // For "a" followed by C0 80 this is 1, the place of the byte that cannot start a
        // character.
        if (len == 0) return bad;
        i += len;
    }
    return std::nullopt;
}

TextConversion toWindows1252(std::string_view utf8) {
    using E = TextConversion::Error;
    TextConversion out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        std::size_t bad = 0;
        const std::size_t len = decodeUtf8(utf8, i, c, bad);
        if (len == 0) return {{}, E::InvalidUtf8, bad};
        // These characters have the same number in both encodings. U+0080 to U+009F do not, and go
        // to the table, where they are not found.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.bytes += static_cast<char>(c);
        } else {
            std::size_t k = 0;
            while (k < kHigh.size() && kHigh[k] != c) ++k;
            if (k == kHigh.size()) return {{}, E::NoCodePageByte, i};
            // The place in the table is the distance from 0x80: U+20AC at 0 gives 80, U+0178 at 31
            // gives 9F.
            out.bytes += static_cast<char>(0x80 + k);
        }
        i += len;
    }
    return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    TextConversion r = toWindows1252(text);
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

namespace {

// Only A to Z are folded, whatever the locale; bytes of non-ASCII letters must be equal.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> pictureSteps(std::string_view pictureName) {
    if (pictureName.empty()) return std::nullopt;
    std::string name(pictureName);
    for (char& c : name) {
        if (c == '\\') c = '/';
        if (c == '\0') return std::nullopt;
    }
    if (name.front() == '/') return std::nullopt;                  // root
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // drive
    std::vector<std::string> steps;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string step = name.substr(start, end - start);
        if (step == "..") return std::nullopt;
        if (!step.empty() && step != ".") steps.push_back(std::move(step));
        start = end + 1;
    }
    if (steps.empty()) return std::nullopt;
    return steps;
}

std::optional<std::string> picturePath(const std::string& carsFolder, std::string_view pictureName,
                                       const ListFolder& list) {
    const auto steps = pictureSteps(pictureName);
    if (!steps) return std::nullopt;
    std::string path = carsFolder;
    bool there = true;  // every step so far is in its folder, so the next one can be looked up
    for (const std::string& step : *steps) {
        const FolderEntry* chosen = nullptr;
        if (there) {
            const FolderListing folder = list(path);
            // Car files hold Windows-1252; the disk may spell the same name in UTF-8.
            const std::string decoded = windows1252ToUtf8(step);
            for (const std::string_view name : {std::string_view(step), std::string_view(decoded)}) {
                for (const FolderEntry& e : folder.entries)
                    if (!chosen && e.name == name) chosen = &e;
            }
            if (!chosen) {
                int matches = 0;
                for (const FolderEntry& e : folder.entries)
                    if ((sameIgnoringAsciiCase(e.name, step) || sameIgnoringAsciiCase(e.name, decoded)) &&
                        ++matches == 1)
                        chosen = &e;
                if (matches != 1) chosen = nullptr;
            }
            if (chosen && chosen->leadsOut) return std::nullopt;
            there = chosen != nullptr;
            path += '/';
            path += chosen ? chosen->name : step;
            continue;
        }
        path += '/';
        path += step;
    }
    return path;
}

}  // namespace skidpelt::carfiles
