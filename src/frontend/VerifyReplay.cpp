#include "frontend/VerifyReplay.h"

#include <cstdio>

#include "disk/Files.h"
#include "replay/Replay.h"
#include "replay/Replayer.h"

namespace skidpelt::frontend {

int refuse(const std::string& file, const std::string& why) {
    // stdio rather than iostreams: the page's WebAssembly carries no iostreams then.
    std::fprintf(stderr, "skidpelt: %s: %s\n", file.c_str(), why.c_str());
    return 2;
}

std::optional<VerifiedReplay> readReplay(const std::string& file, std::string* why) {
    FileContents f = files::readRegularFile(file, replay::kMaxReplayBytes);
    std::string error = f.error == FileError::TooLarge ? "larger than a replay can be"
                        : !f.ok()                             ? files::describe(f.error)
                                                              : "";
    VerifiedReplay r;
    if (error.empty()) {
        // Reads the whole file before it runs anything.
        r.outcome = replay::verify(f.bytes);
        if (!r.outcome.ok) error = r.outcome.error.empty() ? "the replay did not run to its end" : r.outcome.error;
    }
    if (!error.empty()) {
        refuse(file, error);
        if (why) *why = error;
        return std::nullopt;
    }
    r.bytes = std::move(f.bytes);
    return r;
}

int verifyReplay(const std::string& file) {
    const auto replay = readReplay(file);
    if (!replay) return 2;
    std::printf("%s\n", replay::describe(replay->outcome.state).c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace skidpelt::frontend
