// A tune's part of a soundfont must start, for every note the tune plays, the
// voices the whole soundfont starts: as many, on the same keys, with the same
// generators. FluidSynth itself is asked, once with each.
#include <fcntl.h>
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Capture.h"
#include "frontend/audio/Music.h"
#include "frontend/audio/Sequence.h"
#include "frontend/audio/SoundFontSubset.h"

namespace skidpelt::frontend {
namespace {

using ui::testing_audio::dataFolder;
using ui::testing_audio::kSoundFonts;
using ui::testing_audio::SoundFont;

// A synthesiser set up as the game's, with the subset loader in place.
class Synth {
public:
    Synth() {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", 44100);
        fluid_settings_setnum(settings_, "synth.gain", kMusicGain);
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        synth_ = new_fluid_synth(settings_);
        addSubsetLoader(synth_, settings_);
    }
    ~Synth() {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    fluid_synth_t* get() const { return synth_; }

    // Each voice playing: its key, its velocity and every generator.
    std::vector<std::vector<float>> voices() const {
        fluid_voice_t* list[256] = {};
        fluid_synth_get_voicelist(synth_, list, 256, -1);
        std::vector<std::vector<float>> out;
        for (fluid_voice_t* v : list) {
            if (!v) break;
            std::vector<float> seen{float(fluid_voice_get_key(v)), float(fluid_voice_get_actual_velocity(v))};
            for (int g = 0; g < GEN_LAST; ++g) seen.push_back(fluid_voice_gen_get(v, g));
            out.push_back(seen);
        }
        return out;
    }

private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
};

class Subset : public testing::TestWithParam<SoundFont> {};

TEST_P(Subset, EveryNoteOfEachRoundStartsTheVoicesOfTheWholeSoundFont) {
    const char* path = GetParam().path;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto index = indexSoundFontFile(fd);
    ASSERT_TRUE(index) << "not read as a soundfont";
    // A reset leaves each channel on program 0, the drums' on channel 10.
    std::array<std::optional<std::pair<int, int>>, 16> held;
    for (int ch = 0; ch < 16; ++ch) held[std::size_t(ch)] = std::pair(ch == 9 ? 128 : 0, 0);

    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::ifstream in(dataFolder() / "music" / (std::to_string(round) + ".mid"), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string error;
        const auto tune = readSequence(bytes, 44100, error);
        ASSERT_TRUE(tune) << error;

        const std::string name = registerSubset(subsetFor(*index, needsOf(*tune, held)), fd);
        struct Unregister {
            const std::string& name;
            ~Unregister() { unregisterSubset(name); }
        } unregister{name};
        // Gone before the subset's name.
        Synth whole, part;
        ASSERT_NE(fluid_synth_sfload(whole.get(), path, 1), FLUID_FAILED);
        ASSERT_NE(fluid_synth_sfload(part.get(), name.c_str(), 1), FLUID_FAILED);

        // Each note once for each instrument its channel holds then.
        std::set<std::tuple<int, int, int, int>> played;
        std::array<int, 16> program{};
        std::size_t voices = 0;
        for (const SequenceEvent& e : tune->events) {
            const int ch = e.status & 0x0f, kind = e.status & 0xf0;
            if (kind == 0xc0) program[std::size_t(ch)] = e.data1;
            if (kind == 0xb0 || kind == 0xc0) {
                sendToSynth(whole.get(), e);
                sendToSynth(part.get(), e);
            }
            if (kind != 0x90 || e.data2 == 0 || !played.emplace(ch, program[std::size_t(ch)], e.data1, e.data2).second)
                continue;
            sendToSynth(whole.get(), e);
            sendToSynth(part.get(), e);
            const auto expected = whole.voices();
            ASSERT_EQ(part.voices(), expected) << "channel " << ch + 1 << ", key " << int(e.data1) << ", velocity "
                                               << int(e.data2);
            voices += expected.size();
            fluid_synth_all_sounds_off(whole.get(), ch);
            fluid_synth_all_sounds_off(part.get(), ch);
        }
        EXPECT_GE(voices, played.size()) << "notes that start no voice";
    }
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(SoundFonts, Subset, testing::ValuesIn(kSoundFonts),
                         [](const testing::TestParamInfo<SoundFont>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skidpelt::frontend
