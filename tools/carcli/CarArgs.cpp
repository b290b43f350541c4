#include "CarArgs.h"

#include <charconv>
#include <cstdio>

namespace skidpelt::carcli {
namespace {

// Takes an offset from 0 and reports it from 1; it must lie inside the text. The cast matters
// where char is signed: 0xE9 would otherwise print as 0xFFFFFFE9.
std::string byteAt(std::string_view text, std::size_t at) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(text[at]));
    return "byte " + std::to_string(at + 1) + " (" + hex + ")";
}

// from_chars skips no blanks and takes no '+', and stopping before the end is an error, so "", "
// 5", "+5" and "12x" all fail. Parsing into an int lets 40000 be refused rather than wrapped. On
// failure `out` is left alone.
bool parseNumber(std::string_view text, std::int16_t& out) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || stop != end || v < -32768 || v > 32767) return false;
    out = static_cast<std::int16_t>(v);
    return true;
}

}  // namespace

std::optional<std::string> invalidArgument(std::span<const std::string_view> args,
                                           bool (*takesValue)(std::string_view option)) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const auto bad = carfiles::invalidUtf8At(a);
        if (!bad) continue;
        // Name the option whose value it is, counting bytes within the value.
        if (a.starts_with("--")) {
            // In --name=A followed by a bad byte, '=' is at offset 6 and the bad byte at 8, so it
            // is reported as byte 2 of the value. A bad byte before the '=' belongs to the option
            // name and falls through to the argument count below.
            if (const auto eq = a.find('='); eq != std::string_view::npos && *bad > eq)
                return std::string(a.substr(0, eq)) + " is not valid UTF-8 at " + byteAt(a.substr(eq + 1), *bad - eq - 1);
        }
        if (i > 0 && args[i - 1].starts_with("--") && args[i - 1].find('=') == std::string_view::npos &&
            takesValue(args[i - 1].substr(2)))
            return std::string(args[i - 1]) + " is not valid UTF-8 at " + byteAt(a, *bad);
        return "argument " + std::to_string(i + 1) + " is not valid UTF-8 at " + byteAt(a, *bad);
    }
    return std::nullopt;
}

std::variant<carfiles::CarRecord, std::string> carFromOptions(const MakeOptions& o,
                                                               const std::filesystem::path& carsFolder) {
    carfiles::CarRecord car;
    const std::pair<const char*, std::pair<const std::string*, std::string*>> texts[] = {
        {"name", {&o.name, &car.name}}, {"picture", {&o.picture, &car.picture}}, {"comments", {&o.comments, &car.comments}}};
    for (const auto& [key, field] : texts) {
        const std::string& given = *field.first;
        const auto r = carfiles::toWindows1252(given);
        using E = carfiles::TextConversion::Error;
        if (r.error == E::InvalidUtf8) return "--" + std::string(key) + " is not valid UTF-8 at " + byteAt(given, r.at);
        if (r.error == E::NoCodePageByte)
            return "--" + std::string(key) + " has a character outside Windows-1252 at byte " + std::to_string(r.at + 1);
        if (r.bytes.size() > carfiles::kMaxTextLength) return "--" + std::string(key) + " is longer than 126 characters";
        *field.second = r.bytes;
    }
    const std::pair<const char*, std::pair<const std::string*, std::int16_t*>> numbers[] = {
        {"accel", {&o.accel, &car.accel}},
        {"braking", {&o.braking, &car.braking}},
        {"coasting", {&o.coasting, &car.coasting}},
        {"damage", {&o.damage, &car.damageLimit}}};
    for (const auto& [key, field] : numbers) {
        if (!parseNumber(*field.first, *field.second))
            return "--" + std::string(key) + " needs a whole number from -32768 to 32767";
    }
    if (!carfiles::picturePathOnDisk(carsFolder, car.picture)) return "--picture must name a file inside the cars folder";
    return car;
}

std::optional<std::filesystem::path> userCarFolder(const char* xdgDataHome, const char* home) {
    namespace fs = std::filesystem;
    // An empty path is not absolute, so an empty variable falls through to HOME just as an unset
    // one does.
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "skidpelt" / "cars";
    if (home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "skidpelt" / "cars";
    return std::nullopt;
}

bool isBareName(std::string_view out) { return out.find('/') == std::string_view::npos; }

std::optional<std::filesystem::path> outputPath(std::string_view out,
                                                const std::optional<std::filesystem::path>& userFolder) {
    if (out.empty()) return std::nullopt;
    if (!isBareName(out)) return std::filesystem::path(out);
    if (out == "." || out == ".." || !userFolder) return std::nullopt;
    return *userFolder / out;
}

}  // namespace skidpelt::carcli
