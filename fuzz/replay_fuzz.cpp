// Any bytes as a replay file: reading and replaying them must end with a
// verdict, never a crash, a hang or memory taken on a length field's word.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Seeds.h"
#include "replay/Replay.h"
#include "replay/Replayer.h"
#include "support/RecordedBot.h"

namespace {

using namespace skidpelt::replay;

const std::vector<std::uint8_t>& soundHeader() {
    static const std::vector<std::uint8_t> header = [] {
        Header h;
        h.seed = 1;
        return Writer(h).bytes();
    }();
    return header;
}

// Sessions the bot plays, whole and without their header, for the two ways
// each input is read below.
void makeSeeds(const std::filesystem::path&, const skidpelt::fuzz::PutSeed& put) {
    using namespace skidpelt::test;
    const BotSession sessions[] = {
        {"wrecked", 9, {"Glass", "car.gif", "", 12, 20, 2, 3}, 10 * 60e3},
        {"left-by-exit", 3, {"Hatch", "car.gif", "", 12, 20, 2, 300}, 20e3},
        {"out-of-time", 5, {"Stuck", "car.gif", "", 0, 20, 2, 100}, 10 * 60e3},
        fourRoundsWon(),
    };
    const std::size_t headerSize = soundHeader().size();
    for (const BotSession& s : sessions) {
        const BotRecording r = recordBotSession(s);
        std::string name = s.name;
        for (char& c : name)
            if (c == ' ') c = '-';
        const std::string_view bytes(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
        put(name, bytes);
        put(name + "-records", bytes.substr(headerSize));
    }
    // Format 1 reads its own records and hands car clicks over otherwise.
    for (const auto& entry : std::filesystem::directory_iterator(SKIDPELT_REPLAY_FIXTURES)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        put("format-1-" + entry.path().stem().string(), bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    skidpelt::fuzz::writeSeedsIfAsked(makeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    (void)verify(input);

    // The same bytes as the records behind a sound header, so that the fuzzer
    // spends its time on the records and on the game they drive.
    std::vector<std::uint8_t> file(soundHeader());
    file.insert(file.end(), input.begin(), input.end());
    (void)verify(file);
    return 0;
}
