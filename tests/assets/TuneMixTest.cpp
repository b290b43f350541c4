// The round tunes on each soundfont a Debian machine may have. Played part by
// part, the tune must sit on top of the bass and the beat keep up with it;
// played whole, as the game plays them and as any MIDI player would, no round
// may be much louder than another, and each must rise and fall within itself.
#include "DataFolder.h"
#include "Loudness.h"
#include "MidiFile.h"
#include "Signal.h"
#include "frontend/audio/Music.h"
#include "frontend/audio/Sequence.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <tuple>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace assettest;

constexpr int kRate = 44100;

struct SoundFont {
    const char* name;
    const char* path;
};
const SoundFont kSoundFonts[] = {
    {"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2"},
    {"FluidR3", "/usr/share/sounds/sf2/FluidR3_GM.sf2"},
};

// The bars worth rendering. A round's tune repeats its sections, and a bar
// that holds the same notes as an earlier one, after the same bar before it,
// sounds as that one did: only the first of each is rendered, and counted as
// often as it is played.
std::vector<int> firstHearings(const MidiFile& tune, long barTicks) {
    const long bars = (tune.endTick() + barTicks - 1) / barTicks;
    using Bar = std::vector<std::tuple<long, int, int, int>>;
    std::vector<Bar> content(static_cast<std::size_t>(bars));
    for (const auto& e : tune.events)
        if (e.tick < bars * barTicks)
            content[std::size_t(e.tick / barTicks)].emplace_back(e.tick % barTicks, e.status, e.data1, e.data2);
    std::map<std::pair<Bar, Bar>, std::size_t> first;
    std::vector<int> count(std::size_t(bars), 0);
    for (std::size_t b = 0; b < content.size(); ++b) {
        const auto [it, added] = first.try_emplace({b ? content[b - 1] : Bar{}, content[b]}, b);
        ++count[it->second];
    }
    return count;
}

struct Levels {
    std::map<int, double> parts;  // dBFS by channel, over the whole tune
    double whole = -120;
};

// Every channel of a tune rendered on its own, reverb and chorus included, with
// the game's own hand on the synthesiser: one output and one set of effects per
// channel, which the game's single set does not have, so only the balance of
// the parts is measured here. Each set of effects costs as much as the voices,
// so only the channels a tune uses get one, packed together.
class PartRenderer {
public:
    static constexpr int kMaxParts = 4;

    explicit PartRenderer(const char* soundFont) {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        fluid_settings_setnum(settings_, "synth.gain", skidpelt::frontend::kMusicGain);
        fluid_settings_setint(settings_, "synth.audio-channels", kMaxParts);
        fluid_settings_setint(settings_, "synth.audio-groups", kMaxParts);
        fluid_settings_setint(settings_, "synth.effects-groups", kMaxParts);
        synth_ = new_fluid_synth(settings_);
        font_ = synth_ ? fluid_synth_sfload(synth_, soundFont, 1) : FLUID_FAILED;
    }
    ~PartRenderer() {
        if (synth_) delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    bool loaded() const { return font_ != FLUID_FAILED; }

    Levels measure(const MidiFile& tune) {
        std::map<int, int> packed;  // the tune's channel -> ours
        for (const auto& e : tune.events) packed.try_emplace(e.channel(), int(packed.size()));
        if (packed.size() > std::size_t(kMaxParts)) {
            ADD_FAILURE() << packed.size() << " parts, more than the renderer has room for";
            return {};
        }
        const double secondsPerTick = 60.0 / tune.firstBpm() / tune.division;
        auto frameAt = [&](long tick) { return std::uint64_t(std::llround(double(tick) * secondsPerTick * kRate)); };
        const long barTicks = 4L * tune.division;
        const auto count = firstHearings(tune, barTicks);

        double energy[kMaxParts] = {}, wholeEnergy = 0;
        const std::uint64_t tuneEnd = frameAt(tune.endTick());
        for (std::size_t b = 0; b < count.size();) {
            if (!count[b]) {
                ++b;
                continue;
            }
            // A run of bars heard for the first time, after one bar that sets
            // the scene: the notes and the reverb that ring on into the first.
            const std::size_t from = b ? b - 1 : 0;
            std::size_t to = b;
            while (to < count.size() && count[to]) ++to;
            fluid_synth_system_reset(synth_);
            for (auto [theirs, ours] : packed) {
                fluid_synth_set_channel_type(synth_, ours, theirs == 9 ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
                fluid_synth_program_select(synth_, ours, font_, theirs == 9 ? 128 : 0, 0);
            }
            std::size_t next = 0;
            for (; next < tune.events.size() && tune.events[next].tick < long(from) * barTicks; ++next)
                if (!tune.events[next].noteOn()) dispatch(tune.events[next], packed.at(tune.events[next].channel()));

            std::uint64_t at = frameAt(long(from) * barTicks);
            for (std::size_t bar = from; bar < to; ++bar) {
                const std::uint64_t barEnd = std::min(frameAt(long(bar + 1) * barTicks), tuneEnd);
                const int weight = count[bar];  // none for the bar that sets the scene
                while (at < barEnd) {
                    while (next < tune.events.size() && frameAt(tune.events[next].tick) <= at) {
                        const auto& e = tune.events[next++];
                        dispatch(e, packed.at(e.channel()));
                    }
                    std::uint64_t until = barEnd;
                    if (next < tune.events.size()) until = std::min(until, frameAt(tune.events[next].tick));
                    const int n = int(std::min<std::uint64_t>(kBlock, until - at));
                    render(n);
                    for (int i = 0; weight && i < n; ++i) {
                        double whole = 0;
                        for (int part = 0; part < int(packed.size()); ++part) {
                            const double v = mono(part, i);
                            energy[part] += weight * v * v;
                            whole += v;
                        }
                        wholeEnergy += weight * whole * whole;
                    }
                    at += std::uint64_t(n);
                }
            }
            b = to;
        }
        const double frames = double(frameAt(tune.endTick()));
        Levels out;
        for (auto [theirs, ours] : packed) out.parts[theirs] = sig::dB(std::sqrt(energy[ours] / frames));
        out.whole = sig::dB(std::sqrt(wholeEnergy / frames));
        return out;
    }

private:
    static constexpr int kBlock = 1024;

    void render(int n) {
        std::fill(buffers_.begin(), buffers_.end(), 0.0f);
        float* dry[2 * kMaxParts];
        float* fx[4 * kMaxParts];
        for (int i = 0; i < 2 * kMaxParts; ++i) dry[i] = &buffers_[std::size_t(i) * kBlock];
        for (int i = 0; i < 4 * kMaxParts; ++i) fx[i] = &buffers_[std::size_t(2 * kMaxParts + i) * kBlock];
        fluid_synth_process(synth_, n, 4 * kMaxParts, fx, 2 * kMaxParts, dry);
    }
    // Dry left and right, then the channel's reverb and chorus, left and right.
    double mono(int part, int i) const {
        double sum = 0;
        for (int k : {2 * part, 2 * part + 1}) sum += buffers_[std::size_t(k) * kBlock + std::size_t(i)];
        for (int k = 0; k < 4; ++k) sum += buffers_[std::size_t(2 * kMaxParts + 4 * part + k) * kBlock + std::size_t(i)];
        return sum / 2;
    }

    void dispatch(const MidiEvent& e, int ch) {
        skidpelt::frontend::sendToSynth(synth_, {0, std::uint8_t((e.status & 0xf0) | ch), e.data1, e.data2});
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int font_ = FLUID_FAILED;
    std::vector<float> buffers_ = std::vector<float>(std::size_t(kMaxParts) * 6 * kBlock);
};

struct Balance {
    double lead, chords, bass, drums, whole;  // dBFS over the whole tune
};

Balance measure(PartRenderer& synth, int round) {
    const MidiFile tune = parseMidi(readBytes(dataFolder() / "music" / (std::to_string(round) + ".mid")));
    EXPECT_TRUE(tune.ok) << "round " << round;
    if (!tune.ok) return {};
    const Levels levels = synth.measure(tune);
    auto level = [&](const char* part) {
        const auto it = tune.parts.find(part);
        EXPECT_NE(it, tune.parts.end()) << "round " << round << " has no track named " << part;
        return it == tune.parts.end() || !levels.parts.contains(it->second) ? -120.0 : levels.parts.at(it->second);
    };
    return {level("Lead"), level("Chords"), level("Bass"), level("Drums"), levels.whole};
}

class TuneMix : public testing::TestWithParam<SoundFont> {};

TEST_P(TuneMix, TheLeadCarriesAndTheBeatKeepsUp) {
    PartRenderer synth(GetParam().path);
    if (!synth.loaded()) GTEST_SKIP() << "no " << GetParam().path;
    for (int r = 0; r < 4; ++r) {
        const Balance b = measure(synth, r + 1);
        std::printf("%s round %d: lead %.1f, chords %.1f, bass %.1f, drums %.1f, whole %.1f dBFS\n", GetParam().name,
                    r + 1, b.lead, b.chords, b.bass, b.drums, b.whole);
        EXPECT_GE(b.lead - b.bass, 3.0) << "round " << r + 1 << ": the tune is lost under the bass";
        EXPECT_LE(std::abs(b.drums - b.bass), 4.0) << "round " << r + 1 << ": the beat and the bass part ways";
        EXPECT_GE(b.chords - b.whole, -15.0) << "round " << r + 1 << ": the chords are lost";
    }
}

INSTANTIATE_TEST_SUITE_P(SoundFonts, TuneMix, testing::ValuesIn(kSoundFonts),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Whole tunes -------------------------------------------------------------

// The tune's own length through the game's music player, from a quiet start as
// a round starts it: the same synthesiser, settings, limiter and all.
std::vector<float> asTheGamePlaysIt(const char* soundFont, const std::vector<std::uint8_t>& midi) {
    using namespace skidpelt::frontend;
    std::string error;
    auto tune = readSequence(midi, kRate, error);
    EXPECT_TRUE(tune) << error;
    if (!tune) return {};
    const std::uint64_t length = tune->endFrame;
    MusicBus bus(kRate, 2, [] {});
    bus.loadSoundFont({{soundFont}, false});
    bus.awaitSoundFont();
    bus.hold(std::make_unique<Sequence>(std::move(*tune)));
    bus.start();
    std::vector<float> out;
    std::vector<std::int16_t> chunk(2 * 1024);
    while (out.size() < 2 * length) {
        MusicBus::mix(&bus, reinterpret_cast<std::uint8_t*>(chunk.data()), int(chunk.size() * 2));
        for (auto v : chunk) out.push_back(float(v) / 32768.0f);
    }
    out.resize(2 * length);
    return out;
}

// The file played by FluidSynth left at every default, as its own command line
// plays it: what the tune sounds like in a MIDI player of its own.
std::vector<float> asAPlayerPlaysIt(const char* soundFont, const std::vector<std::uint8_t>& midi) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = synth ? new_fluid_player(synth) : nullptr;
    std::vector<float> out;
    if (player && fluid_synth_sfload(synth, soundFont, 1) != FLUID_FAILED &&
        fluid_player_add_mem(player, midi.data(), midi.size()) == FLUID_OK && fluid_player_play(player) == FLUID_OK) {
        double rate = 0;
        fluid_settings_getnum(settings, "synth.sample-rate", &rate);
        EXPECT_EQ(rate, kRate);
        float left[1024], right[1024];
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
            fluid_synth_write_float(synth, 1024, left, 0, 1, right, 0, 1);
            for (int i = 0; i < 1024; ++i) out.insert(out.end(), {left[i], right[i]});
        }
    } else {
        ADD_FAILURE() << "FluidSynth would not play the tune";
    }
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

class WholeTunes : public testing::TestWithParam<SoundFont> {};

// The four rounds within 3 LU of one another both ways, their absolute levels
// as they come; and within each tune a quiet stretch and a full one.
TEST_P(WholeTunes, MatchInLoudnessAndRiseAndFall) {
    if (!std::filesystem::exists(GetParam().path)) GTEST_SKIP() << "no " << GetParam().path;
    const struct Way {
        const char* name;
        std::vector<float> (*render)(const char*, const std::vector<std::uint8_t>&);
    } ways[] = {{"the game", asTheGamePlaysIt}, {"plain FluidSynth", asAPlayerPlaysIt}};
    for (const Way& way : ways) {
        double loudest = -120, quietest = 0;
        std::printf("%s through %s:", GetParam().name, way.name);
        for (int round = 1; round <= 4; ++round) {
            const auto midi = readBytes(dataFolder() / "music" / (std::to_string(round) + ".mid"));
            const Loudness l = loudness(way.render(GetParam().path, midi), kRate);
            std::printf(" round %d %.1f LUFS (range %.1f LU)%s", round, l.integrated, l.range, round < 4 ? "," : "\n");
            loudest = std::max(loudest, l.integrated);
            quietest = std::min(quietest, l.integrated);
            if (way.render == asTheGamePlaysIt) {
                EXPECT_GE(l.range, 3.0) << "round " << round << ": one level from start to end";
            }
        }
        EXPECT_LE(loudest - quietest, 3.0) << "through " << way.name << " one round is much louder than another";
    }
}

INSTANTIATE_TEST_SUITE_P(SoundFonts, WholeTunes, testing::ValuesIn(kSoundFonts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
