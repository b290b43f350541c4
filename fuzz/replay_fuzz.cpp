// Any bytes as a replay file: reading and replaying them must end with a
// verdict, never a crash, a hang or memory taken on a length field's word.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/Replay.h"
#include "game/Replayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skidpelt::replay;
    const std::span<const std::uint8_t> input(data, size);
    (void)verify(input);

    // The same bytes as the records behind a sound header, so that the fuzzer
    // spends its time on the records and on the game they drive.
    static const std::vector<std::uint8_t> header = [] {
        Header h;
        h.seed = 1;
        return Writer(h).bytes();
    }();
    std::vector<std::uint8_t> file(header);
    file.insert(file.end(), input.begin(), input.end());
    (void)verify(file);
    return 0;
}
