#include "ui/VerifyReplay.h"

#include <iostream>

#include "disk/Files.h"
#include "replay/Replay.h"
#include "replay/Replayer.h"

namespace skidpelt::ui {

int refuse(const std::string& file, const std::string& why) {
    std::cerr << "skidpelt: " << file << ": " << why << std::endl;
    return 2;
}

std::optional<std::vector<std::uint8_t>> readReplay(const std::string& file) {
    files::ReadOutcome f = files::readRegularFile(file, replay::kMaxReplayBytes);
    std::string error = f.error == files::ReadError::TooLarge ? "larger than a replay can be"
                        : !f.ok()                             ? files::describe(f.error)
                                                              : replay::check(f.bytes);
    if (!error.empty()) {
        refuse(file, error);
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
