#pragma once
// Seeds for a target's corpus. scripts/fuzz.sh runs every target once with
// SKIDPELT_FUZZ_SEEDS set to the corpus folder and SKIDPELT_FUZZ_DATA to the
// generated data folder; a target that calls writeSeedsIfAsked from its
// LLVMFuzzerInitialize then writes its seeds and ends without fuzzing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace skidpelt::fuzz {

using PutSeed = std::function<void(const std::string& name, std::string_view bytes)>;

inline void writeSeedsIfAsked(void (*make)(const std::filesystem::path& data, const PutSeed& put)) {
    const char* out = std::getenv("SKIDPELT_FUZZ_SEEDS");
    if (!out || !*out) return;
    const char* data = std::getenv("SKIDPELT_FUZZ_DATA");
    std::filesystem::create_directories(out);
    int written = 0;
    make(data ? data : "", [&](const std::string& name, std::string_view bytes) {
        std::ofstream f(std::filesystem::path(out) / ("seed-" + name), std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ++written;
    });
    std::printf("%d seeds written to %s\n", written, out);
    std::exit(0);
}

// The car files of the generated data folder, by name.
inline void forEachSampleCar(const std::filesystem::path& data,
                             const std::function<void(const std::string& name, const std::string& bytes)>& f) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(data / "cars", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".cfo") continue;
        std::ifstream in(it->path(), std::ios::binary);
        f(it->path().stem().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

}  // namespace skidpelt::fuzz
