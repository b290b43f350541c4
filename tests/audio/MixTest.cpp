// The game's own sounds and tunes through the real players, measured as a
// player hears them: the hits on small speakers, the mix with hits over the
// music, and the seam where a round's tune starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "Capture.h"

namespace skidpelt::ui {
namespace {

using namespace testing_audio;

constexpr double kSilenceRms = 33.0 / 32768;  // -60 dBFS

// The part of a capture where anything sounds.
sig::Samples trimmed(const sig::Samples& s) {
    const auto first = std::find_if(s.begin(), s.end(), [](double v) { return v != 0; });
    const auto last = std::find_if(s.rbegin(), s.rend(), [](double v) { return v != 0; }).base();
    return first < last ? sig::Samples(first, last) : sig::Samples{};
}

class Hits : public testing::Test {
protected:
    void SetUp() override {
        // No music here: the smallest soundfont keeps the start-up short.
        setenv("SDL_SOUNDFONTS", kSoundFonts[0].path, 1);
        audio_ = Audio::open(queue_.post());
        ASSERT_NE(audio_, nullptr);
    }
    void TearDown() override {
        audio_.reset();
        unsetenv("SDL_SOUNDFONTS");
    }

    // One sound alone, from its first sample to its last.
    sig::Samples heard(const char* file) {
        const auto mark = output_.mark([&] { audio_->playSound((dataFolder() / file).string()); });
        output_.runWhile([&] { return output_.written() < mark + at(1.5); }, [&] { queue_.drain(); });
        return trimmed(output_.mono(mark, mark + at(1.5)));
    }

    ScopedDir dir_;
    DiskOutput output_{dir_.path()};
    PostQueue queue_;
    std::unique_ptr<Audio> audio_;
};

TEST_F(Hits, StayHitsOnSmallSpeakersAndMatchInLoudness) {
    const struct {
        const char* file;
        sig::Samples sound;
    } sounds[] = {{"sounds/tornoff2.wav", heard("sounds/tornoff2.wav")}, {"sounds/ddeath.wav", heard("sounds/ddeath.wav")}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.file);
        ASSERT_GT(s.sound.size(), std::size_t(0.1 * kFrameRate)) << "nothing heard";
        // A laptop speaker gives little below 250 Hz: what is left must still be a blow.
        const double above = sig::share(s.sound, kFrameRate, 250, 0);
        const auto blow = sig::slice(s.sound, kFrameRate, 0, 0.1);
        const double blowLoss = sig::dB(sig::rms(sig::band(blow, kFrameRate, 250, 0)) / sig::rms(blow));
        std::cout << s.file << ": " << s.sound.size() / kFrameRate << " s at " << sig::dB(sig::rms(s.sound))
                  << " dBFS, " << above << " of it above 250 Hz; its first 100 ms lose " << -blowLoss
                  << " dB there\n";
        EXPECT_GT(above, 0.6);
        EXPECT_GT(blowLoss, -6.0);
    }
    const double apart = sig::dB(sig::rms(sounds[1].sound) / sig::rms(sounds[0].sound));
    std::cout << "yelp against hit: " << apart << " dB\n";
    EXPECT_LE(std::abs(apart), 2.0);
}

class WithSoundFont : public testing::TestWithParam<SoundFont> {
protected:
    void SetUp() override {
        if (!fs::exists(GetParam().path)) GTEST_SKIP() << "no " << GetParam().path;
        setenv("SDL_SOUNDFONTS", GetParam().path, 1);
    }
    void open(std::function<void(std::function<void()>)> post) {
        audio_ = Audio::open(std::move(post));
        audio_->awaitSoundFont();
    }
    void TearDown() override {
        audio_.reset();
        unsetenv("SDL_SOUNDFONTS");
    }

    ScopedDir dir_;
    DiskOutput output_{dir_.path()};
    PostQueue queue_;  // outlives the players, which may post to it until they close
    std::unique_ptr<Audio> audio_;
};

using Mix = WithSoundFont;

// Each round's tune for 15 s at full speed: a hit every 2.5 s and a streak of
// five close together. Nothing may reach full scale, the hits must stand out
// of every round's music, and the music must still carry under them.
TEST_P(Mix, HitsOverTheMusicNeverReachFullScale) {
    open(queue_.post());
    MediaPlayer& midi = audio_->midi();
    audio_->onMidiDone([&] { midi.command("play"); });
    const std::string hits[] = {(dataFolder() / "sounds/tornoff2.wav").string(),
                                (dataFolder() / "sounds/ddeath.wav").string()};
    for (const auto& h : hits) audio_->preloadSound(h);

    // Every command goes in on the audio thread at its place in the output,
    // so the mix is the same however late the test thread gets to run.
    std::vector<std::uintmax_t> marks, rounds;
    const auto startTune = [&](int round) {
        midi.setFileName((dataFolder() / "music" / (std::to_string(round) + ".mid")).string());
        midi.command("open");
        midi.command("play");
        rounds.push_back(output_.mixed());
    };
    const auto await = [&] { output_.runWhile([&] { return !output_.done(); }, [&] { queue_.drain(); }); };
    output_.mark([&] { startTune(1); });
    for (int round = 1; round <= 4; ++round) {
        const std::uintmax_t from = rounds.back();
        std::uintmax_t next = from + at(1.0);
        for (int n = 1; next < from + at(15.0); ++n) {
            output_.at(next, [&] {
                audio_->playSound(hits[marks.size() % 2]);
                marks.push_back(output_.mixed());
            });
            await();
            next += at(n >= 3 && n < 8 ? 0.15 : 2.5);
        }
        if (round < 4) {
            output_.at(from + at(15.0), [&, round] { startTune(round + 1); });
            await();
        }
    }
    const auto start = rounds.front();
    const auto end = rounds.back() + at(15.0);
    output_.runWhile([&] { return output_.written() < end; }, [&] { queue_.drain(); });

    const auto pcm = output_.pcm(start, end);
    const auto clipped = std::count_if(pcm.begin(), pcm.end(), [](std::int16_t v) { return v == 32767 || v == -32768; });
    const auto peak = std::max_element(pcm.begin(), pcm.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });

    // Music alone between the hits, each round's on its own, against the
    // stretches with a hit on top.
    const auto all = output_.mono(start, end);
    std::vector<sig::Samples> music(rounds.size());
    sig::Samples withHits;
    std::size_t m = 0, r = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::uintmax_t byte = start + 4 * i;
        while (m < marks.size() && marks[m] + at(0.7) < byte) ++m;
        while (r + 1 < rounds.size() && rounds[r + 1] <= byte) ++r;
        const bool hit = m < marks.size() && byte + at(0.05) >= marks[m];
        (hit ? withHits : music[r]).push_back(all[i]);
    }
    const double hitsDb = sig::dB(sig::rms(withHits));
    std::cout << GetParam().name << ": " << all.size() / kFrameRate << " s, " << marks.size() << " hits, " << clipped
              << " samples at full scale, peak " << sig::dB(std::abs(*peak) / 32768.0) << " dBFS; with hits "
              << hitsDb << " dBFS, music";
    EXPECT_EQ(clipped, 0);
    for (std::size_t i = 0; i < music.size(); ++i) {
        const double musicDb = sig::dB(sig::rms(music[i]));
        std::cout << " " << musicDb;
        EXPECT_GT(musicDb, hitsDb - 12) << "round " << i + 1 << ": the music is lost under the hits";
        EXPECT_LE(musicDb, hitsDb - 8) << "round " << i + 1 << ": the hits are lost in the music";
    }
    std::cout << " dBFS\n";
}

INSTANTIATE_TEST_SUITE_P(SoundFonts, Mix, testing::ValuesIn(kSoundFonts), soundFontName);

// --- The seam of the loop ---------------------------------------------------

struct Smf {
    struct Event {
        std::uint64_t tick;
        std::vector<std::uint8_t> bytes;  // status included, running status spelled out
    };
    std::uint16_t division = 0;
    std::vector<std::vector<Event>> tracks;
    std::vector<std::uint64_t> ends;
};

// Our own tunes only: format 1, quarter-note time, every track closed.
Smf readSmf(const std::vector<std::uint8_t>& b) {
    Smf smf;
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + std::size_t(i));
        return v;
    };
    smf.division = std::uint16_t(be(12, 2));
    for (std::size_t at = 14; at + 8 <= b.size();) {
        const std::size_t end = at + 8 + be(at + 4, 4);
        std::size_t p = at + 8;
        auto quantity = [&] {
            std::uint32_t v = 0;
            std::uint8_t c;
            do c = b.at(p++), v = v << 7 | (c & 0x7f);
            while (c & 0x80);
            return v;
        };
        std::vector<Smf::Event> track;
        std::uint64_t tick = 0;
        std::uint8_t status = 0;
        while (p < end) {
            tick += quantity();
            if (b.at(p) & 0x80) status = b.at(p++);
            std::vector<std::uint8_t> bytes{status};
            std::size_t length;
            if (status == 0xff) {
                bytes.push_back(b.at(p++));
                const std::size_t lengthAt = p;
                length = quantity();
                bytes.insert(bytes.end(), b.begin() + long(lengthAt), b.begin() + long(p));
                if (bytes[1] == 0x2f) break;
            } else {
                length = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
            }
            bytes.insert(bytes.end(), b.begin() + long(p), b.begin() + long(p + length));
            p += length;
            track.push_back({tick, bytes});
        }
        smf.tracks.push_back(track);
        smf.ends.push_back(tick);
        at = end;
    }
    return smf;
}

std::string writeSmf(const Smf& smf) {
    auto be = [](std::string& out, std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xff);
    };
    auto quantity = [](std::string& out, std::uint64_t v) {
        std::string bytes(1, char(v & 0x7f));
        while (v >>= 7) bytes.insert(bytes.begin(), char(0x80 | (v & 0x7f)));
        out += bytes;
    };
    std::string out = "MThd";
    be(out, 6, 4);
    be(out, 1, 2);
    be(out, std::uint32_t(smf.tracks.size()), 2);
    be(out, smf.division, 2);
    for (std::size_t t = 0; t < smf.tracks.size(); ++t) {
        std::string body;
        std::uint64_t now = 0;
        for (const auto& e : smf.tracks[t]) {
            quantity(body, e.tick - now);
            now = e.tick;
            body.append(e.bytes.begin(), e.bytes.end());
        }
        quantity(body, smf.ends[t] - now);
        body += "\xff\x2f";
        body += '\0';
        out += "MTrk";
        be(out, std::uint32_t(body.size()), 4);
        out += body;
    }
    return out;
}

bool noteOn(const Smf::Event& e) { return (e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] > 0; }
bool noteOff(const Smf::Event& e) {
    return (e.bytes[0] & 0xf0) == 0x80 || ((e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] == 0);
}

// The tune's first bar, then its last two: the real instruments, the real end
// and the real start, a few seconds long instead of a minute and more.
Smf firstAndLastBars(const Smf& tune) {
    const std::uint64_t bar = 4u * tune.division;
    const std::uint64_t end = *std::max_element(tune.ends.begin(), tune.ends.end());
    const std::uint64_t tail = end - 2 * bar, shift = tail - bar;
    Smf cut = tune;
    for (auto& track : cut.tracks) {
        std::vector<Smf::Event> kept;
        for (auto e : track) {
            if (e.tick >= tail) {
                e.tick -= shift;
            } else if (e.tick >= bar) {
                if (noteOn(e)) continue;
                e.tick = bar;  // settings and releases of the bars left out still count
            }
            kept.push_back(e);
        }
        track = kept;
    }
    for (auto& e : cut.ends) e = 3 * bar;
    return cut;
}

using Loop = WithSoundFont;

// The game plays the tune again when the player reports its end. Done is taken
// at once here, as an idle UI thread would: what remains is the player's own
// share of the seam, which must add under 100 ms of silence to the tune's own
// rests at its end and start.
TEST_P(Loop, TheRepeatFollowsTheLastBarWithoutAGap) {
    std::vector<std::uintmax_t> done;
    // The audio thread runs Done, which commands the player: one at a time
    // with the commands here.
    std::mutex commands;
    open([&](std::function<void()> f) {
        std::lock_guard lock(commands);
        f();
    });
    MediaPlayer& midi = audio_->midi();
    auto command = [&](const char* cmd) {
        std::lock_guard lock(commands);
        midi.command(cmd);
    };
    // Run on the audio thread, before the buffer that holds the end is written out.
    audio_->onMidiDone([&] {
        done.push_back(output_.mixed());
        midi.command("play");
    });
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Smf tune = readSmf(readAll(dataFolder() / "music" / (std::to_string(round) + ".mid")));
        const Smf cut = firstAndLastBars(tune);
        const fs::path file = dir_.path() / (std::to_string(round) + ".mid");
        writeFile(file, writeSmf(cut));

        double secondsPerTick = 0.5 / cut.division;
        std::uint64_t firstOn = ~std::uint64_t(0), lastOff = 0;
        for (const auto& track : cut.tracks) {
            for (const auto& e : track) {
                if (e.bytes[0] == 0xff && e.bytes[1] == 0x51)
                    secondsPerTick = (e.bytes[3] << 16 | e.bytes[4] << 8 | e.bytes[5]) / 1e6 / cut.division;
                if (noteOn(e)) firstOn = std::min(firstOn, e.tick);
                if (noteOff(e)) lastOff = std::max(lastOff, e.tick);
            }
        }
        const double barSeconds = 4 * cut.division * secondsPerTick;
        const double ownRests = double(cut.ends[0] - lastOff + firstOn) * secondsPerTick;

        // The tune before was stopped, so all is silent until this one's first note.
        done.clear();
        midi.setFileName(file.string());
        command("open");
        const auto mark = output_.mark([&] { command("play"); });
        // Stopped in the repeat's second bar, before its end, in the output's own time.
        output_.at(mark + at(5 * barSeconds), [&] { command("stop"); });
        output_.runWhile([&] { return !output_.done(); }, [] {});
        ASSERT_EQ(done.size(), 1u) << "the tune never came to its end";
        const auto onset = sig::envelope(output_.mono(mark, mark + at(1)), kFrameRate, 0.001);
        const auto start = mark + at(0.001 * double(std::find_if(onset.begin(), onset.end(), [](double w) {
                                                             return w > kSilenceRms;
                                                         }) - onset.begin()));
        const double doneAfter = double(done[0] - start) / kBytesPerSecond;

        // From the start of the last bar to the end of the repeat's first.
        const auto seam = output_.mono(start + at(2 * barSeconds), start + at(4 * barSeconds));
        int run = 0, longest = 0;
        for (double w : sig::envelope(seam, kFrameRate, 0.005)) {
            run = w < kSilenceRms ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const double repeat = sig::rms(output_.mono(start + at(3.1 * barSeconds), start + at(4 * barSeconds)));
        std::cout << GetParam().name << " round " << round << ": Done " << (doneAfter - 3 * barSeconds) * 1000
                  << " ms from the end; " << longest * 5 << " ms of silence at the seam, " << ownRests * 1000
                  << " ms of the tune's own rests; repeat at " << sig::dB(repeat) << " dBFS\n";
        // Done comes in the device buffer that holds the end, and the output is
        // seen a device buffer (up to 46 ms) at a time; a late Done is seconds late.
        EXPECT_NEAR(doneAfter, 3 * barSeconds, 0.1);
        EXPECT_LT(longest * 0.005, ownRests + 0.1);
        EXPECT_GT(repeat, 10 * kSilenceRms) << "no repeat";
    }
}

INSTANTIATE_TEST_SUITE_P(SoundFonts, Loop, testing::ValuesIn(kSoundFonts), soundFontName);

}  // namespace
}  // namespace skidpelt::ui
