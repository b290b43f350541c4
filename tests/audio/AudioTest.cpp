// What the players do with each command, heard through SDL's disk driver.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "Capture.h"

namespace skidpelt::ui {
namespace {

using namespace testing_audio;
using namespace std::string_literals;

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

void le(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
}
void be(std::string& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xff);
}

// Mono 16-bit PCM at 44100 Hz.
std::string sineWave(double seconds, double hz) {
    const int frames = int(seconds * 44100);
    std::string out = "RIFF";
    le(out, 36 + frames * 2, 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);          // PCM
    le(out, 1, 2);          // mono
    le(out, 44100, 4);
    le(out, 44100 * 2, 4);  // bytes per second
    le(out, 2, 2);          // block align
    le(out, 16, 2);
    out += "data";
    le(out, frames * 2, 4);
    for (int i = 0; i < frames; ++i) {
        le(out, std::uint16_t(std::int16_t(12000 * std::sin(2 * std::numbers::pi * hz * i / 44100))), 2);
    }
    return out;
}

// Format 0, 96 ticks a quarter at the default 120 bpm: each note lasts
// `ticks` / 192 seconds, on the piano.
std::string pianoTune(const std::vector<int>& notes, int ticks) {
    std::string track;
    auto delta = [&](std::uint32_t v) {
        std::string bytes(1, char(v & 0x7f));
        while (v >>= 7) bytes.insert(bytes.begin(), char(0x80 | (v & 0x7f)));
        track += bytes;
    };
    delta(0);
    track += "\xC0\x00"s;
    for (int note : notes) {
        delta(0);
        track += {'\x90', char(note), '\x64'};
        delta(std::uint32_t(ticks));
        track += {'\x80', char(note), '\x40'};
    }
    delta(0);
    track += "\xFF\x2F\x00"s;

    std::string out = "MThd";
    be(out, 6, 4);
    be(out, 0, 2);
    be(out, 1, 2);
    be(out, 96, 2);
    out += "MTrk";
    be(out, std::uint32_t(track.size()), 4);
    return out + track;
}

class DiskAudio : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSoundFont)) GTEST_SKIP() << "no " << kSoundFont;
        setenv("SDL_SOUNDFONTS", kSoundFont, 1);
        writeFile(longTune_, pianoTune({60, 64, 67, 72, 67, 64, 60, 64, 60, 64, 67, 72, 67, 64, 60, 64},
                                       96));                                    // 8 s
        writeFile(shortTune_, pianoTune({72}, 48));                             // 0.25 s
        writeFile(longHit_, sineWave(3.0, 440));
        writeFile(shortHit_, sineWave(0.1, 880));

        testing::internal::CaptureStderr();
        audio_ = Audio::open(queue_.post());
        audio_->awaitSoundFont();
        openMessages_ = testing::internal::GetCapturedStderr();
    }
    void TearDown() override { audio_.reset(); }

    std::uintmax_t written() { return output_.written(); }

    // Keeps the UI queue running until the output reaches `bytes`.
    void runUntil(std::uintmax_t bytes) {
        runWhile([&] { return written() < bytes; });
    }
    void runWhile(const std::function<bool()>& pending) {
        output_.runWhile(pending, [this] { queue_.drain(); });
    }

    // Root mean square of the samples in [from, to) of the output, in steps of the 16-bit scale.
    double rms(std::uintmax_t from, std::uintmax_t to) {
        runUntil(to);
        return 32768 * sig::rms(output_.mono(from, to));
    }

    // Marks are taken once a command has returned: its effect is then at most
    // a couple of mixer buffers away, and stretches measured start well past that.
    double rmsAfter(std::uintmax_t mark, double fromSeconds, double toSeconds) {
        return rms(mark + at(fromSeconds), mark + at(toSeconds));
    }

    ScopedDir dir_;
    DiskOutput output_{dir_.path()};
    fs::path longTune_ = dir_.path() / "long.mid";
    fs::path shortTune_ = dir_.path() / "short.mid";
    fs::path longHit_ = dir_.path() / "long.wav";
    fs::path shortHit_ = dir_.path() / "short.wav";
    PostQueue queue_{[this] { return output_.mixed(); }};
    std::unique_ptr<Audio> audio_;
    std::string openMessages_;
};

constexpr double kLoud = 300;   // a piano note or the sine bursts run to thousands
constexpr double kSilent = 1;   // nothing mixed is exact zeros

TEST_F(DiskAudio, MusicAndHitsComeOutAndStopSilencesTheMusic) {
    EXPECT_EQ(ours(openMessages_), "") << "a soundfont was given, the device is there";
    MediaPlayer& midi = audio_->midi();
    midi.setDeviceType("Sequencer");
    midi.setFileName(longTune_.string());
    midi.command("open");
    audio_->preloadSound(shortHit_.string());

    // A command half a second after another, on the audio thread at that
    // place in the output, however late the test thread is: the tune stopped
    // there, the 3-second hit cut off there. Where its effect begins, once run.
    std::uintmax_t later = 0;
    const auto then = [&](std::function<void()> act) {
        output_.at(output_.mixed() + at(0.5), [this, &later, act = std::move(act)] {
            act();
            later = output_.mixed();
        });
    };

    auto mark = output_.mark([&] {
        midi.command("play");
        then([&] { midi.command("stop"); });
    });
    const double playing = rmsAfter(mark, 0.1, 0.5);
    runWhile([&] { return !output_.done(); });
    const double stopped = rmsAfter(later, 0.2, 0.7);

    // Stopped, the tune waits where it was, so it comes back whenever it is played.
    mark = output_.mark([&] { midi.command("play"); });
    const double resumed = rmsAfter(mark, 0.1, 0.4);
    midi.command("stop");

    mark = output_.mark([&] {
        audio_->playSound(longHit_.string());
        then([&] { audio_->playSound(shortHit_.string()); });
    });
    const double hit = rmsAfter(mark, 0.1, 0.5);
    EXPECT_GT(hit, kLoud);

    // The 3-second hit would still be sounding had the short one gone to
    // another channel.
    runWhile([&] { return !output_.done(); });
    const double cutOff = rmsAfter(later, 0.2, 0.6);

    // Decoded once, played again.
    mark = output_.mark([&] { audio_->playSound(longHit_.string()); });
    EXPECT_GT(rmsAfter(mark, 0.1, 0.5), kLoud);

    EXPECT_GT(playing, kLoud);
    EXPECT_LT(stopped, kSilent);
    EXPECT_GT(resumed, kLoud);
    EXPECT_LT(cutOff, kSilent);
    std::cout << "RMS: playing " << playing << ", stopped " << stopped << ", resumed " << resumed
              << ", hit " << hit << ", after cut-off " << cutOff << "\n";
}

// Whatever stands where a sound or a tune should be: no hang, no sound, one
// line for each naming it, and a failed open still lets go of the tune before it.
TEST_F(DiskAudio, FilesThatGiveNoSoundAreNamedOnceAndLeaveNothingOpen) {
    const fs::path folder = dir_.path() / "folder";
    const fs::path fifo = dir_.path() / "fifo";
    const fs::path garbage = dir_.path() / "garbage";
    const fs::path locked = dir_.path() / "locked";
    fs::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeFile(garbage, "neither RIFF nor MThd");
    writeFile(locked, sineWave(0.1, 440));
    fs::permissions(locked, fs::perms::none);
    const bool readsAnything = ::access(locked.c_str(), R_OK) == 0;  // root does

    const struct {
        const char* name;
        fs::path file;
        const char* tuneReason;
        const char* soundReason;
    } cases[] = {
        {"missing", dir_.path() / "missing", "no such file", "no such file"},
        {"folder", folder, "not a regular file", "not a regular file"},
        {"fifo", fifo, "not a regular file", "not a regular file"},
        {"device", "/dev/zero", "not a regular file", "not a regular file"},
        {"garbage", garbage, "not a MIDI file", "not a sound file"},
        {"unreadable", locked, "cannot be read", "cannot be read"},
    };
    for (const auto& c : cases) {
        if (c.file == locked && readsAnything) continue;
        SCOPED_TRACE(c.name);
        MediaPlayer& midi = audio_->midi();
        midi.setFileName(longTune_.string());
        midi.command("open");
        midi.command("play");

        testing::internal::CaptureStderr();
        midi.setFileName(c.file.string());
        const auto mark = output_.mark([&] {
            for (int twice = 0; twice < 2; ++twice) {
                midi.command("open");
                midi.command("play");
                audio_->playSound(c.file.string());
            }
        });
        // The notes of the tune let go die away; the tune itself plays on no further.
        EXPECT_LT(rmsAfter(mark, 2.0, 2.5), kSilent);
        const std::string said = ours(testing::internal::GetCapturedStderr());
        const std::string tuneLine = "skidpelt: cannot play tune " + c.file.string() + ": " + c.tuneReason;
        const std::string soundLine = "skidpelt: cannot play sound " + c.file.string() + ": " + c.soundReason;
        EXPECT_EQ(said.rfind(tuneLine, 0), 0u) << said;
        EXPECT_NE(said.find("\n" + soundLine), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    }
}

// A hit decoded ahead plays from memory: nothing is read or decoded in the
// tick that plays it, so even a file gone since plays.
TEST_F(DiskAudio, PreloadedSoundPlaysWithoutItsFile) {
    audio_->preloadSound(shortHit_.string());
    fs::remove(shortHit_);
    testing::internal::CaptureStderr();
    const auto mark = output_.mark([&] { audio_->playSound(shortHit_.string()); });
    EXPECT_GT(rmsAfter(mark, 0.0, 0.1), kLoud);
    EXPECT_EQ(ours(testing::internal::GetCapturedStderr()), "");
}

// SDL would otherwise take Ctrl+C and SIGTERM for a quit event no one reads.
TEST_F(DiskAudio, LeavesInterruptAndTerminateSignalsAlone) {
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << sig;
    }
}

class DoneNotification : public DiskAudio {
protected:
    void SetUp() override {
        DiskAudio::SetUp();
        if (IsSkipped()) return;
        audio_->onMidiDone([this] {
            ++done_;
            doneAt_ = queue_.postedAt();
        });
        audio_->onWavDone([this] { ++wavDone_; });
        audio_->midi().setDeviceType("Sequencer");
        audio_->wav().setDeviceType("WaveAudio");
    }
    void command(const fs::path& file, const char* cmd) {
        audio_->midi().setFileName(file.string());
        audio_->midi().command(cmd);
    }

    int done_ = 0;
    int wavDone_ = 0;
    std::uintmax_t doneAt_ = 0;
};

TEST_F(DoneNotification, ReportedWhenTheTuneEndsAndAgainAfterReplaying) {
    command(shortTune_, "open");
    command(shortTune_, "play");
    runWhile([&] { return done_ < 1; });

    // A finished tune plays again from the top rather than resuming nothing.
    command(shortTune_, "play");
    runWhile([&] { return done_ < 2; });
    runUntil(written() + at(1.0));
    EXPECT_EQ(done_, 2);
}

TEST_F(DoneNotification, NotReportedAfterStopOrClose) {
    const struct {
        const char* name;
        MediaPlayer& player;
        fs::path file;
        int& done;
    } players[] = {
        {"midi", audio_->midi(), shortTune_, done_},
        {"wav", audio_->wav(), shortHit_, wavDone_},
    };
    for (const auto& p : players) {
        for (const char* cmd : {"stop", "Close"}) {
            SCOPED_TRACE(std::string(p.name) + " " + cmd);
            p.done = 0;
            p.player.setFileName(p.file.string());
            output_.mark([&] {
                p.player.command("open");
                p.player.command("play");
                p.player.command(cmd);
            });
            // Left playing, either would be over (the tune's last release
            // included) well before this.
            runUntil(written() + at(6.0));
            EXPECT_EQ(p.done, 0);
        }
    }
}

TEST_F(DoneNotification, PlayAfterStopResumesWhereTheTuneWas) {
    command(longTune_, "open");
    auto mark = output_.mark([&] { command(longTune_, "play"); });
    output_.at(mark + at(5.0), [&] { audio_->midi().command("stop"); });
    runWhile([&] { return !output_.done(); });
    mark = output_.mark([&] { audio_->midi().command("play"); });
    runWhile([&] { return done_ < 1; });
    // Three seconds were left of the eight (plus the last note's release);
    // starting over would take all eight again.
    EXPECT_LT(doneAt_, mark + at(7.5));
}

TEST_F(DoneNotification, SecondOpenReplacesTheFirstTune) {
    command(longTune_, "open");
    command(longTune_, "play");
    command(shortTune_, "open");
    const auto mark = output_.mark([&] { command(shortTune_, "play"); });
    runWhile([&] { return done_ < 1; });
    // The short tune's end, not the long one's.
    EXPECT_LT(doneAt_, mark + at(6.0));
    runUntil(written() + at(10.0));
    EXPECT_EQ(done_, 1);
}

TEST_F(DoneNotification, WavePlayerReportsItsOwnEnd) {
    MediaPlayer& wav = audio_->wav();
    wav.setWait(false);
    wav.setNotify(true);
    // Nothing open yet: ignored.
    wav.command("play");
    wav.command("stop");
    wav.command("Close");

    wav.setFileName(shortHit_.string());
    wav.command("open");
    wav.command("play");
    runWhile([&] { return wavDone_ < 1; });
    // A hit ending on its own channel is not the wave player's end.
    audio_->playSound(shortHit_.string());
    runUntil(written() + at(1.0));
    EXPECT_EQ(wavDone_, 1);
    EXPECT_EQ(done_, 0);
    wav.command("Close");
}

// SDL_SOUNDFONTS names the soundfonts to try; when none of them loads, one
// line says why for each, and the game plays on without music.
TEST(SoundFontChoice, NoReadableSoundFontIsSaidOnceAndNothingHangs) {
    if (!fs::exists(kSoundFont)) GTEST_SKIP() << "no " << kSoundFont;
    ScopedDir dir;
    const fs::path missing = dir.path() / "missing.sf2";
    const fs::path fifo = dir.path() / "fifo.sf2";
    const fs::path garbage = dir.path() / "garbage.sf2";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeFile(garbage, "RIFF....sfbk but nothing after it");
    // A real soundfont cut short: the libraries under FluidSynth have their own
    // words for it, which must not reach the player's terminal beside ours.
    const fs::path damaged = dir.path() / "damaged.sf2";
    {
        std::ifstream whole(kSoundFont, std::ios::binary);
        std::string head(300000, '\0');
        whole.read(head.data(), std::streamsize(head.size()));
        writeFile(damaged, head);
    }
    const fs::path tune = dir.path() / "tune.mid";
    writeFile(tune, pianoTune({60, 64, 67, 72}, 96));

    const struct {
        const char* name;
        std::string list;
        std::string said;  // empty: music plays
    } cases[] = {
        {"missing", missing.string(), missing.string() + ": no such file"},
        {"fifo", fifo.string(), fifo.string() + ": not a regular file"},
        {"garbage", garbage.string(), garbage.string() + ": not a soundfont"},
        {"damaged", damaged.string(), damaged.string() + ": not a soundfont"},
        {"none of two", missing.string() + ";" + garbage.string(),
         missing.string() + ": no such file; " + garbage.string() + ": not a soundfont"},
        {"the second of two", missing.string() + ":" + kSoundFont, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiskOutput output(dir.path());
        setenv("SDL_SOUNDFONTS", c.list.c_str(), 1);
        PostQueue queue;
        testing::internal::CaptureStderr();
        auto audio = Audio::open(queue.post());
        audio->awaitSoundFont();
        const std::string all = testing::internal::GetCapturedStderr();
        const std::string said = ours(all);
        EXPECT_EQ(withoutDiskDriver(all), said) << "only our own line";
        EXPECT_EQ(said, c.said.empty() ? "" : "skidpelt: SDL_SOUNDFONTS names no readable soundfont (" + c.said +
                                                  "), music will be silent\n");

        audio->midi().setFileName(tune.string());
        audio->midi().command("open");
        const auto mark = output.mark([&] { audio->midi().command("play"); });
        output.runWhile([&] { return output.written() < mark + at(0.5); }, [&] { queue.drain(); });
        const double heard = 32768 * sig::rms(output.mono(mark + at(0.1), mark + at(0.5)));
        if (c.said.empty()) {
            EXPECT_GT(heard, 300);
        } else {
            EXPECT_EQ(heard, 0);
        }
        audio->close();
    }
    unsetenv("SDL_SOUNDFONTS");
}

TEST(NoAudioDevice, EveryCommandIsAcceptedSilently) {
    ScopedDir dir;
    const auto tune = dir.path() / "tune.mid";
    const auto hit = dir.path() / "hit.wav";
    writeFile(tune, pianoTune({60, 62}, 24));
    writeFile(hit, sineWave(0.05, 440));
    setenv("SDL_AUDIODRIVER", "nonexistent_driver", 1);

    PostQueue queue;
    testing::internal::CaptureStderr();
    auto audio = Audio::open(queue.post());
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;

    int done = 0;
    audio->onMidiDone([&] { ++done; });
    audio->onWavDone([&] { ++done; });
    for (MediaPlayer* player : {&audio->midi(), &audio->wav()}) {
        player->setDeviceType("Sequencer");
        player->setWait(true);
        player->setNotify(true);
        player->setFileName(tune.string());
        for (const char* cmd : {"open", "play", "stop", "play", "Close", "play", "Close"}) player->command(cmd);
    }
    audio->playSound(hit.string());
    audio->playSound(hit.string());
    audio->close();
    audio->close();
    queue.drain();
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace skidpelt::ui
