// skidpelt-car: show and make car files for the game's cars folder.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "carfiles/CarFile.h"

namespace {

using skidpelt::carfiles::CarRecord;

int usage() {
    std::cerr << "usage:\n"
                 "  skidpelt-car show FILE\n"
                 "  skidpelt-car make OUT --name NAME --picture FILE.gif [--comments TEXT]\n"
                 "                    --accel N --braking N --coasting N --damage N\n"
                 "Texts hold at most 126 Windows-1252 characters; numbers run from -32768 to 32767.\n";
    return 2;
}

bool parseNumber(std::string_view text, std::int16_t& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < -32768 || v > 32767) return false;
    out = static_cast<std::int16_t>(v);
    return true;
}

int show(const char* file) {
    const auto car = skidpelt::carfiles::readCarRecord(file);
    if (!car) {
        std::cerr << "skidpelt-car: " << file << " is not a readable car file\n";
        return 1;
    }
    using skidpelt::carfiles::windows1252ToUtf8;
    std::cout << "Name:     " << windows1252ToUtf8(car->name) << "\n"
              << "Picture:  " << windows1252ToUtf8(car->picture) << "\n"
              << "Comments: " << windows1252ToUtf8(car->comments) << "\n"
              << "Accel:    " << car->accel << "\n"
              << "Braking:  " << car->braking << "\n"
              << "Coasting: " << car->coasting << "\n"
              << "Damage:   " << car->damageLimit << "\n";
    return 0;
}

int make(int argc, char** argv) {
    if (argc < 3) return usage();
    const char* out = argv[2];
    std::map<std::string, std::string> opts;
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc || std::strncmp(argv[i], "--", 2) != 0) return usage();
        opts[argv[i] + 2] = argv[i + 1];
    }
    for (const char* required : {"name", "picture", "accel", "braking", "coasting", "damage"}) {
        if (!opts.count(required)) {
            std::cerr << "skidpelt-car: --" << required << " is missing\n";
            return 2;
        }
    }
    for (const auto& [key, value] : opts) {
        static const char* known[] = {"name", "picture", "comments", "accel", "braking", "coasting", "damage"};
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) {
            std::cerr << "skidpelt-car: unknown option --" << key << "\n";
            return 2;
        }
    }
    CarRecord car;
    const std::pair<const char*, std::string*> texts[] = {
        {"name", &car.name}, {"picture", &car.picture}, {"comments", &car.comments}};
    for (const auto& [key, field] : texts) {
        const auto encoded = skidpelt::carfiles::utf8ToWindows1252(opts[key]);
        if (!encoded) {
            std::cerr << "skidpelt-car: --" << key << " has a character outside Windows-1252\n";
            return 2;
        }
        if (encoded->size() > skidpelt::carfiles::kMaxTextLength) {
            std::cerr << "skidpelt-car: --" << key << " is longer than 126 characters\n";
            return 2;
        }
        *field = *encoded;
    }
    const std::pair<const char*, std::int16_t*> numbers[] = {
        {"accel", &car.accel}, {"braking", &car.braking}, {"coasting", &car.coasting}, {"damage", &car.damageLimit}};
    for (const auto& [key, field] : numbers) {
        if (!parseNumber(opts[key], *field)) {
            std::cerr << "skidpelt-car: --" << key << " needs a whole number from -32768 to 32767\n";
            return 2;
        }
    }
    if (!skidpelt::carfiles::safePicturePath(".", car.picture)) {
        std::cerr << "skidpelt-car: --picture must name a file inside the cars folder\n";
        return 2;
    }
    if (!skidpelt::carfiles::writeCarFile(out, car)) {
        std::cerr << "skidpelt-car: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "show") return show(argv[2]);
    if (argc >= 2 && std::string_view(argv[1]) == "make") return make(argc, argv);
    return usage();
}
