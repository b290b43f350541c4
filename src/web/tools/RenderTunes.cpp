// Renders the game's tunes for the web edition with the desktop's own music
// player, so that the page sounds as the desktop does, and lays each one out
// to loop without a gap: the first pass clean, then the loop, into whose
// start the last notes' release rings on as it does when the tune repeats.
//   skidpelt-web-tunes SOUNDFONT OUT_FOLDER TUNE.mid...
// writes OUT_FOLDER/NAME.wav for each tune and OUT_FOLDER/tunes.json with
// the loop points in frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "disk/Files.h"
#include "frontend/audio/Music.h"
#include "frontend/audio/Sequence.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// How long the release may ring past the tune's end, and what counts as silence.
constexpr int kMaxTailFrames = kRate * 4;
constexpr int kQuiet = 2;

void put16(std::ofstream& out, std::uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

bool writeWave(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = std::uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, kChannels);
    put32(out, kRate);
    put32(out, kRate * kChannels * 2);
    put16(out, kChannels * 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: skidpelt-web-tunes SOUNDFONT OUT_FOLDER TUNE.mid..." << std::endl;
        return 2;
    }
    const std::filesystem::path outFolder = argv[2];
    std::filesystem::create_directories(outFolder);
    std::string json = "{";
    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path midi = argv[i];
        const auto read = skidpelt::files::readRegularFile(midi.string(), 2 << 20);
        std::string error;
        auto tune = read.ok() ? skidpelt::frontend::readSequence(read.bytes, kRate, error) : std::nullopt;
        if (!tune) {
            std::cerr << "skidpelt-web-tunes: " << midi.string() << ": "
                      << (read.ok() ? error : skidpelt::files::describe(read.error)) << std::endl;
            return 1;
        }
        const std::uint64_t length = tune->endFrame;
        bool ended = false;
        skidpelt::frontend::MusicBus bus(kRate, kChannels, [&ended] { ended = true; });
        bus.loadSoundFont({{argv[1]}, false});
        bus.awaitSoundFont();
        bus.hold(std::make_unique<skidpelt::frontend::Sequence>(std::move(*tune)));
        bus.start();

        // One pass and its release, chunk by chunk as the audio device pulls it.
        std::vector<std::int16_t> pass;
        std::vector<std::int16_t> chunk(1024 * kChannels);
        std::uint64_t quietSince = 0;
        while (true) {
            skidpelt::frontend::MusicBus::mix(&bus, reinterpret_cast<std::uint8_t*>(chunk.data()), int(chunk.size() * 2));
            for (std::size_t f = 0; f < chunk.size(); f += kChannels) {
                const std::uint64_t at = pass.size() / kChannels;
                pass.push_back(chunk[f]);
                pass.push_back(chunk[f + 1]);
                const bool loud = std::abs(chunk[f]) > kQuiet || std::abs(chunk[f + 1]) > kQuiet;
                if (loud) quietSince = at + 1;
            }
            const std::uint64_t frames = pass.size() / kChannels;
            if (ended && frames >= length && (frames - std::max(quietSince, length) > std::uint64_t(kRate) / 2 ||
                                              frames >= length + kMaxTailFrames))
                break;
        }
        if (length == 0 || pass.size() / kChannels < length) {
            std::cerr << "skidpelt-web-tunes: " << midi.string() << ": the tune is empty" << std::endl;
            return 1;
        }
        const std::uint64_t tail = std::min<std::uint64_t>(std::max(quietSince, length) - length, length);

        // clean head [0, tail) | pass [tail, length) | head with the release over it.
        std::vector<std::int16_t> out(pass.begin(), pass.begin() + std::ptrdiff_t(length * kChannels));
        for (std::uint64_t f = 0; f < tail * kChannels; ++f) {
            const int mixed = int(pass[f]) + int(pass[length * kChannels + f]);
            out.push_back(std::int16_t(std::clamp(mixed, -32768, 32767)));
        }
        const std::string name = midi.stem().string();
        if (!writeWave(outFolder / (name + ".wav"), out)) {
            std::cerr << "skidpelt-web-tunes: cannot write " << (outFolder / (name + ".wav")).string() << std::endl;
            return 1;
        }
        json += std::string(i > 3 ? ", " : "") + "\"" + name + "\": {\"file\": \"" + name + ".ogg\", \"rate\": " +
                std::to_string(kRate) + ", \"loopStart\": " + std::to_string(tail) +
                ", \"loopEnd\": " + std::to_string(length + tail) + "}";
        std::cout << name << ": " << double(length) / kRate << " s, release " << double(tail) / kRate << " s"
                  << std::endl;
    }
    std::ofstream(outFolder / "tunes.json") << json << "}\n";
    return 0;
}
