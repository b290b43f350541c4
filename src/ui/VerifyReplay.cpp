#include "ui/VerifyReplay.h"

#include <iostream>

#include "game/Replay.h"
#include "game/Replayer.h"

namespace skidpelt::ui {

int refuse(const std::string& file, const std::string& why) {
    std::cerr << "skidpelt: " << file << ": " << why << std::endl;
    return 2;
}

std::optional<std::vector<std::uint8_t>> readReplay(const std::string& file) {
    replay::FileOutcome f = replay::readFile(file);
    if (f.error.empty()) f.error = replay::check(f.bytes);
    if (!f.error.empty()) {
        refuse(file, f.error);
        return std::nullopt;
    }
    return std::move(f.bytes);
}

int verifyReplay(const std::string& file) {
    const auto bytes = readReplay(file);
    if (!bytes) return 2;
    const replay::Outcome out = replay::verify(*bytes);
    if (!out.ok) return refuse(file, out.error.empty() ? "the replay did not run to its end" : out.error);
    std::cout << replay::describe(out.state) << std::endl;
    return 0;
}

}  // namespace skidpelt::ui
