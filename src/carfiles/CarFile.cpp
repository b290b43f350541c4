#include "carfiles/CarFile.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace skidpelt::carfiles {
namespace {

std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// One text record: the length must fit the record and the file.
ReadResult readText(std::span<const std::uint8_t> b, std::size_t record, std::string& out) {
    const std::size_t at = (record - 1) * kRecordSize;
    if (b.size() < at + 2) return ReadResult::Truncated;
    const std::size_t n = u16At(b, at);
    if (n > kMaxTextLength) return ReadResult::TextTooLong;
    if (b.size() < at + 2 + n) return ReadResult::Truncated;
    out.assign(reinterpret_cast<const char*>(b.data() + at + 2), n);
    return ReadResult::Ok;
}

ReadResult readNumber(std::span<const std::uint8_t> b, std::size_t record, std::int16_t& out) {
    const std::size_t at = (record - 1) * kRecordSize;
    if (b.size() < at + 2) return ReadResult::Truncated;
    out = static_cast<std::int16_t>(u16At(b, at));
    return ReadResult::Ok;
}

// Code points for 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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

}  // namespace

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

ReadResult readCarFile(const std::filesystem::path& file, CarValueSink& sink) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return ReadResult::CannotOpen;
    std::ifstream in(file, std::ios::binary);
    if (!in) return ReadResult::CannotOpen;
    std::array<std::uint8_t, kBytesRead> buffer{};
    in.read(reinterpret_cast<char*>(buffer.data()), buffer.size());
    if (in.bad()) return ReadResult::CannotOpen;
    const auto got = static_cast<std::size_t>(in.gcount());
    return readCarValues(std::span<const std::uint8_t>(buffer.data(), got), sink);
}

std::optional<CarRecord> readCarRecord(const std::filesystem::path& file) {
    struct Collect : CarValueSink {
        CarRecord car;
        void name(std::string v) override { car.name = std::move(v); }
        void picture(std::string v) override { car.picture = std::move(v); }
        void comments(std::string v) override { car.comments = std::move(v); }
        void accel(std::int16_t v) override { car.accel = v; }
        void braking(std::int16_t v) override { car.braking = v; }
        void coasting(std::int16_t v) override { car.coasting = v; }
        void damageLimit(std::int16_t v) override { car.damageLimit = v; }
    } collect;
    if (readCarFile(file, collect) != ReadResult::Ok) return std::nullopt;
    return collect.car;
}

std::vector<std::uint8_t> encodeCarFile(const CarRecord& car) {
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

bool writeCarFile(const std::filesystem::path& file, const CarRecord& car) {
    const auto bytes = encodeCarFile(car);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char32_t c = b;
        if (b >= 0x80 && b <= 0x9F) c = kHigh[b - 0x80] ? kHigh[b - 0x80] : 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        std::size_t len = 0;
        if (b0 < 0x80) { c = b0; len = 1; }
        else if ((b0 & 0xE0) == 0xC0) { c = b0 & 0x1F; len = 2; }
        else if ((b0 & 0xF0) == 0xE0) { c = b0 & 0x0F; len = 3; }
        else if ((b0 & 0xF8) == 0xF0) { c = b0 & 0x07; len = 4; }
        else return std::nullopt;
        if (i + len > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const auto bk = static_cast<unsigned char>(text[i + k]);
            if ((bk & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (bk & 0x3F);
        }
        i += len;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kHigh.size(); ++k) {
            if (kHigh[k] == c) {
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    return out;
}

namespace {

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Car files from case-insensitive systems name "HATCH.GIF" for hatch.gif: a step
// that does not exist as written becomes the one entry of its folder that matches
// it ignoring ASCII case. With none or several, the step stays as written.
std::filesystem::path matchCase(const std::filesystem::path& folder, const std::filesystem::path& rel) {
    namespace fs = std::filesystem;
    fs::path dir = folder, out;
    for (const auto& step : rel) {
        fs::path chosen = step;
        std::error_code ec;
        if (!step.empty() && step != "." && !fs::exists(fs::symlink_status(dir / step, ec))) {
            int matches = 0;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                const fs::path name = it->path().filename();
                if (sameIgnoringAsciiCase(name.native(), step.native()) && ++matches == 1) chosen = name;
            }
            if (matches != 1) chosen = step;
        }
        out /= chosen;
        dir /= chosen;
    }
    return out;
}

}  // namespace

std::optional<std::filesystem::path> safePicturePath(const std::filesystem::path& carsFolder,
                                                      std::string_view pictureName) {
    namespace fs = std::filesystem;
    if (pictureName.empty()) return std::nullopt;
    // Car files written on other systems separate folders with a backslash.
    std::string name(pictureName);
    for (char& c : name) {
        if (c == '\\') c = '/';
        if (c == '\0') return std::nullopt;
    }
    if (name.front() == '/') return std::nullopt;                       // root
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;       // drive
    const fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& step : rel)
        if (step == "..") return std::nullopt;

    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(carsFolder, ec);
    if (ec) return std::nullopt;
    // The case is matched first, so that the check below sees the very path opened.
    const fs::path resolved = fs::weakly_canonical(folder / matchCase(folder, rel), ec);
    if (ec) return std::nullopt;
    // Compare step by step: "cars2" must not pass for "cars".
    auto f = folder.begin();
    auto r = resolved.begin();
    for (; f != folder.end(); ++f, ++r) {
        if (f->empty() && std::next(f) == folder.end()) break;  // trailing separator
        if (r == resolved.end() || *f != *r) return std::nullopt;
    }
    if (r == resolved.end()) return std::nullopt;  // the folder itself
    return resolved;
}

}  // namespace skidpelt::carfiles
