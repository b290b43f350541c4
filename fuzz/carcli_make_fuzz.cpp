// The text and path handling of `skidpelt-car make`. The input is an argument
// list, split at NUL bytes as argv is: name, picture, comments, the four
// numbers, OUT, XDG_DATA_HOME and HOME.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "CarArgs.h"
#include "Seeds.h"
#include "disk/CarFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace skidpelt;

// Aborting is what makes a broken expectation a finding for the fuzzer, and unlike assert it still
// works when NDEBUG is set.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "carcli_make_fuzz: %s\n", what);
        std::abort();
    }
}

// Well-formed UTF-8 by another road: decode leniently, then the shortest
// encoding of each value must give back the very same bytes.
bool wellFormed(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 0xE2 >> 4 is 14, so 3 bytes. Zero stands
        // for a stray continuation byte or 0xF8 and above.
        const std::size_t n = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // The shift leaves just the value bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto x = static_cast<unsigned char>(s[i + k]);
            if (x >> 6 != 2) return false;
            c = c << 6 | (x & 0x3F);
        }
        // C0 80 decodes to 0, whose shortest form is one byte, so the two bytes read do not match
        // and the text is refused.
        const std::size_t shortest = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (shortest != n || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// Names stand here without their dashes and must keep step with kOpts in the test below.
bool takesValue(std::string_view o) {
    for (std::string_view k : {"name", "picture", "comments", "accel", "braking", "coasting", "damage"})
        if (o == k) return true;
    return false;
}


// Fields the input does not reach read as empty, so a short input still runs every check.
std::string field(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); }

// Made once per process. The process id keeps fuzzers running side by side out of each other's
// folder, and "sub" gives pictures a real subfolder to name.
const fs::path& carsFolder() {
    static const fs::path p = [] {
        const fs::path root = fs::temp_directory_path() / ("skidpelt-fuzz-cli-" + std::to_string(::getpid()));
        fs::create_directories(root / "cars" / "sub");
        return root / "cars";
    }();
    return p;
}

void makeSeeds(const fs::path& data, const fuzz::PutSeed& put) {
    // Every argument gets a NUL after it, the last one too. Splitting then yields an eleventh,
    // empty field, which does no harm because only fields 0 to 9 are used.
    const auto args = [](std::initializer_list<std::string> a) {
        std::string s;
        for (const auto& x : a) s += x + '\0';
        return s;
    };
    // The sample cars as one would type them.
    fuzz::forEachSampleCar(data, [&](const std::string& name, const std::string& bytes) {
        carfiles::CarRecordSink r;
        if (carfiles::readCarValues({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, r) !=
            carfiles::ReadResult::Ok)
            return;
        const carfiles::CarRecord& c = r.car;
        // Car files hold Windows-1252 but arguments are UTF-8, so the texts are converted before
        // they become a seed.
        put(name, args({carfiles::windows1252ToUtf8(c.name), carfiles::windows1252ToUtf8(c.picture),
                        carfiles::windows1252ToUtf8(c.comments), std::to_string(c.accel), std::to_string(c.braking),
                        std::to_string(c.coasting), std::to_string(c.damageLimit), name + ".cfo", "/xdg", "/home/p"}));
    });
    // Both non-ASCII characters have a Windows-1252 byte (E9 and 80), and the numbers include both
    // ends of the 16-bit range.
    put("cafe", args({"Caf\xc3\xa9 \xe2\x82\xac", "sub/van.gif", "Slow", "-32768", "32767", "0", "-1", "/tmp/v.cfo", "", "/root"}));
    put("overlong", args({"a\xc0\x80", "x.gif", "", "1", "1", "1", "1", "..", "rel", ""}));
    // ED A0 80 would be the surrogate U+D800 and F4 90 80 80 the value 0x110000, one past the last
    // code point. The numbers try a sign, leading zeros, an exponent and nothing at all.
    put("surrogate", args({"\xed\xa0\x80", "..\\x.gif", "\xf4\x90\x80\x80", "+1", "007", "1e3", "", ".", "/x", "/y"}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::writeSeedsIfAsked(makeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> f;
    std::string cur;
    for (std::size_t i = 0; i < size && f.size() < 16; ++i) {
        if (data[i] == 0) {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    if (f.size() < 16) f.push_back(cur);

    // The command line as the tool would see it.
    std::vector<std::string> argv{"make", field(f, 7)};
    static const char* const kOpts[] = {"--name", "--picture", "--comments", "--accel", "--braking", "--coasting", "--damage"};
    for (std::size_t i = 0; i < 7; ++i) {
        if (i % 2) {
            argv.push_back(std::string(kOpts[i]) + "=" + field(f, i));
        } else {
            argv.push_back(kOpts[i]);
            argv.push_back(field(f, i));
        }
    }
    std::vector<std::string_view> views(argv.begin(), argv.end());
    bool allWellFormed = true;
    for (std::string_view a : views) allWellFormed = allWellFormed && wellFormed(a);
    const auto bad = carcli::invalidArgument(views, takesValue);
    check(bad.has_value() != allWellFormed, "the argument check and UTF-8 disagree");

    carcli::MakeOptions o{field(f, 0), field(f, 1), field(f, 2), field(f, 3), field(f, 4), field(f, 5), field(f, 6)};
    const auto made = carcli::carFromOptions(o, carsFolder());
    if (const auto* car = std::get_if<carfiles::CarRecord>(&made)) {
        const std::string* given[] = {&o.name, &o.picture, &o.comments};
        const std::string* kept[] = {&car->name, &car->picture, &car->comments};
        for (int i = 0; i < 3; ++i) {
            check(wellFormed(*given[i]), "ill-formed UTF-8 accepted");
            check(kept[i]->size() <= carfiles::kMaxTextLength, "text longer than 126 accepted");
            check(kept[i]->find('\0') == std::string::npos, "a NUL got into a text");
            check(carfiles::windows1252ToUtf8(*kept[i]) == *given[i], "text does not convert back");
        }
        const std::string* numbers[] = {&o.accel, &o.braking, &o.coasting, &o.damage};
        const std::int16_t values[] = {car->accel, car->braking, car->coasting, car->damageLimit};
        for (int i = 0; i < 4; ++i) {
            char* end = nullptr;
            const long v = std::strtol(numbers[i]->c_str(), &end, 10);
            check(!numbers[i]->empty() && *end == '\0' && v == values[i], "number not taken as written");
        }
        const auto picture = carfiles::picturePathOnDisk(carsFolder(), car->picture);
        check(picture.has_value(), "an accepted picture is refused by the game");
        const fs::path rel = fs::weakly_canonical(*picture).lexically_relative(fs::weakly_canonical(carsFolder()));
        check(!rel.empty() && *rel.begin() != "..", "an accepted picture lies outside the folder");
        const auto bytes = carfiles::encodeCarFile(*car);
        carfiles::CarRecordSink back;
        check(carfiles::readCarValues(bytes, back) == carfiles::ReadResult::Ok && back.car == *car, "car does not read back");
        // And through the file the tool writes, kept in memory.
        static const int fd = ::memfd_create("car", 0);
        static const std::string path = "/proc/self/fd/" + std::to_string(fd);
        check(static_cast<bool>(carfiles::writeCarFile(path, *car)), "a regular file refused");
        check(carfiles::readCarRecord(path) == *car, "the written file does not read back");
    }

    // OUT: a bare name lands right inside the player's own folder, nowhere else.
    const std::string out = field(f, 7), xdg = field(f, 8), home = field(f, 9);
    const auto user = carcli::userCarFolder(xdg.empty() ? nullptr : xdg.c_str(), home.empty() ? nullptr : home.c_str());
    if (user) check(user->is_absolute() && user->filename() == "cars" && user->parent_path().filename() == "skidpelt",
                    "the user's car folder is misplaced");
    const auto target = carcli::outputPath(out, user);
    if (target && carcli::isBareName(out)) {
        check(target->parent_path() == *user && target->filename() == out, "a bare name left the user's folder");
    } else if (target) {
        check(*target == fs::path(out), "a path was not used as given");
    } else {
        check(out.empty() || (carcli::isBareName(out) && (out == "." || out == ".." || !user)), "a usable OUT refused");
    }
    return 0;
}
