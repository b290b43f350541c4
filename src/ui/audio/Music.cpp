/*
 * Plays one tune at a time by feeding its timed MIDI events to a FluidSynth synthesiser and
 * turning the result into 16-bit samples. A loader thread builds the synthesiser and hands it over
 * under mutex_. The control methods change only the tune and its state under that lock; render,
 * called for each block of output, does the synthesiser work, including the cut that halt asks
 * for. A tune is held, then started, and release drops it. The output hook must be removed before
 * the bus is destroyed, since render uses its members.
 */
#include "ui/audio/Music.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace skidpelt::ui {

namespace {

// The music's level before the effects go on top. With the effects' own level
// (Audio.cpp) the sum keeps clear of full scale; the limiter only catches a
// soundfont louder than the ones we measured.
constexpr double kMusicGain = 0.3;
constexpr float kMusicCeiling = 0.5f;
constexpr float kLimiterRelease = 0.9998f;  // per frame: back to full level in about a second

// After the last voice has died, the reverb rings a little longer; then the
// synthesiser is left alone until something plays.
constexpr double kQuietSeconds = 3;

// Also the size of left_ and right_. A larger request is rendered in pieces: 10000 frames become
// 4096, 4096 and 1808.
constexpr int kChunkFrames = 4096;

// Both separators count and empty parts are dropped, so "a:;b" gives a and b.
std::vector<std::string> split(const std::string& paths) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= paths.size()) {
        const std::size_t end = paths.find_first_of(":;", start);
        const std::string one = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!one.empty()) out.push_back(one);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Opened without blocking and checked on the open file, as every data file is;
// FluidSynth then reads it through /proc, so a swap after the check reaches
// nothing. Returns the descriptor, or -1 with the reason.
int openSoundFont(const std::string& path, std::string& reason) {
    // O_NOCTTY keeps a terminal found under this name from becoming the program's controlling
    // terminal. On success the caller owns the descriptor and must close it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = errno == ENOENT || errno == ENOTDIR ? "no such file" : errno == ENXIO ? "not a regular file"
                                                                                         : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

SoundFontChoice soundFontsToTry() {
    const char* env = std::getenv("SDL_SOUNDFONTS");
    // A non-empty variable replaces the built-in list entirely. One with separators only, such as
    // ":", gives an empty list, and the built-in paths are still not tried.
    if (env && *env) return {split(env), true};
    return {{"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
             "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"},
            false};
}

// Both buffers get their full size here, so render need not allocate them while sound is being
// mixed.
MusicBus::MusicBus(int frameRate, int channels, std::function<void()> ended)
    : rate_(frameRate), channels_(channels), ended_(std::move(ended)), left_(kChunkFrames), right_(kChunkFrames) {}

MusicBus::~MusicBus() {
    // The loader uses this object and may still be running, and destroying a joinable std::thread
    // would end the program. After the join, the synthesiser goes before the settings it was made
    // from.
    awaitSoundFont();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

// Returns at once. It must not be called again while loader_ is joinable, because assigning over
// such a thread ends the program.
void MusicBus::loadSoundFont(SoundFontChoice choice) {
    loader_ = std::thread([this, choice = std::move(choice)] {
        // Our own line says what matters; FluidSynth's would repeat it in its words.
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
        fluid_settings_t* settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", rate_);
        fluid_settings_setnum(settings, "synth.gain", kMusicGain);
        fluid_synth_t* synth = settings ? new_fluid_synth(settings) : nullptr;
        std::string tried;
        bool loaded = false;
        for (const std::string& path : choice.paths) {
            if (!synth) break;
            std::string reason;
            const int fd = openSoundFont(path, reason);
            if (fd >= 0) {
                const std::string viaFd = "/proc/self/fd/" + std::to_string(fd);
                std::error_code ec;
                // The descriptor has to stay open until the load returns, since the /proc name
                // refers to it.
                loaded = fluid_synth_sfload(synth, std::filesystem::exists(viaFd, ec) ? viaFd.c_str() : path.c_str(),
                                            1) != FLUID_FAILED;
                ::close(fd);
                if (loaded) break;
                reason = "not a soundfont";
            }
            // Collects the failures for the message, for example "a.sf2: no such file; b.sf2: not
            // a soundfont".
            tried += (tried.empty() ? "" : "; ") + path + ": " + reason;
        }
        if (!loaded) {
            if (synth) delete_fluid_synth(synth);
            if (settings) delete_fluid_settings(settings);
            const std::string line =
                choice.fromEnvironment
                    ? "skidpelt: SDL_SOUNDFONTS names no readable soundfont (" + tried + "), music will be silent\n"
                    : "skidpelt: no General MIDI soundfont found, music will be silent\n";
            std::cerr << line << std::flush;
            return;
        }
        // The slow loading is done on local variables, and only the hand-over takes the lock.
        // Mixing is not held up, and render sees either no synthesiser or one with its soundfont
        // loaded.
        std::lock_guard lock(mutex_);
        settings_ = settings;
        synth_ = synth;
    });
}

void MusicBus::awaitSoundFont() {
    if (loader_.joinable()) loader_.join();
}

void MusicBus::hold(std::unique_ptr<Sequence> tune) {
    {
        std::lock_guard lock(mutex_);
        tune_.swap(tune);
        next_ = 0;
        position_ = 0;
        state_ = State::Stopped;
    }
    // `tune` is now the old one, freed outside the lock.
}

void MusicBus::release() {
    // Declared outside the locked block, so the tune is freed after the lock is gone and render
    // does not wait for it. Stopped is set together with the removal, because render uses tune_
    // without a test while the state is Playing.
    std::unique_ptr<Sequence> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(tune_);
        state_ = State::Stopped;
    }
}

// Begins at the first event every time. A cut still pending is left in place: render applies it
// before the new tune's events, so it cannot silence them.
void MusicBus::start() {
    std::lock_guard lock(mutex_);
    if (!tune_) return;
    next_ = 0;
    position_ = 0;
    state_ = State::Playing;
    paused_ = false;
    quietFrames_ = 0;
}

void MusicBus::pause() {
    std::lock_guard lock(mutex_);
    // The state stays Playing and render stops asking the synthesiser for sound, so position and
    // sounding notes freeze together.
    paused_ = true;
}

void MusicBus::resume() {
    std::lock_guard lock(mutex_);
    paused_ = false;
}

// Only leaves a request in cut_, which render carries out on its next unpaused pass with a
// synthesiser.
void MusicBus::halt() {
    std::lock_guard lock(mutex_);
    // Frozen notes must not wake up under the next tune; ringing ones may fade.
    cut_ = paused_ ? Cut::Silence : Cut::Release;
    paused_ = false;
    state_ = State::Stopped;
}

bool MusicBus::playing() {
    std::lock_guard lock(mutex_);
    // True during a pause as well; the command player relies on this to choose between resuming
    // and starting over.
    return tune_ && state_ == State::Playing;
}

void MusicBus::mix(void* self, std::uint8_t* stream, int bytes) {
    auto* bus = static_cast<MusicBus*>(self);
    // With two channels a frame is 4 bytes, so a block of 4096 bytes holds 1024 frames.
    const int frameBytes = int(sizeof(std::int16_t)) * bus->channels_;
    bus->render(reinterpret_cast<std::int16_t*>(stream), bytes / frameBytes);
}

// The caller must hold mutex_ and have made sure that synth_ exists.
void MusicBus::applyCut() {
    if (cut_ == Cut::Silence) {
        fluid_synth_system_reset(synth_);
    } else if (cut_ == Cut::Release) {
        // The next tune sets up its channels afresh; the old notes die away meanwhile.
        for (int ch = 0; ch < 16; ++ch) {
            fluid_synth_cc(synth_, ch, 64, 0);  // the sustain pedal would hold them
            fluid_synth_all_notes_off(synth_, ch);
            // Controller 121 resets the channel's other controllers, so pitch bend or modulation
            // does not carry over into the next tune.
            fluid_synth_cc(synth_, ch, 121, 0);
            // General MIDI keeps drums on its tenth channel, which is index 9 here, and soundfonts
            // hold drum kits in bank 128.
            fluid_synth_bank_select(synth_, ch, ch == 9 ? 128 : 0);
            fluid_synth_program_change(synth_, ch, 0);
        }
    }
    cut_ = Cut::None;
}

// The upper half of the status byte is the kind and the lower half the channel: 0x93 starts a note
// on channel 3.
void MusicBus::dispatch(const SequenceEvent& e) {
    const int ch = e.status & 0x0f;
    switch (e.status & 0xf0) {
        case 0x80: fluid_synth_noteoff(synth_, ch, e.data1); break;
        case 0x90:
            // By MIDI convention a note-on with velocity 0 ends the note.
            if (e.data2) fluid_synth_noteon(synth_, ch, e.data1, e.data2);
            else fluid_synth_noteoff(synth_, ch, e.data1);
            break;
        case 0xa0: fluid_synth_key_pressure(synth_, ch, e.data1, e.data2); break;
        case 0xb0: fluid_synth_cc(synth_, ch, e.data1, e.data2); break;
        case 0xc0: fluid_synth_program_change(synth_, ch, e.data1); break;
        case 0xd0: fluid_synth_channel_pressure(synth_, ch, e.data1); break;
        // The bend is a 14-bit number with its upper seven bits in data2: 0x40 and 0 give 8192,
        // the centre.
        case 0xe0: fluid_synth_pitch_bend(synth_, ch, e.data2 << 7 | e.data1); break;
        default: break;
    }
}

void MusicBus::render(std::int16_t* out, int frames) {
    // Written first, so the early returns below leave silence, as do channels beyond the second.
    std::fill(out, out + std::size_t(frames) * std::size_t(channels_), std::int16_t(0));
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        // The position does not move here, so a tune started before the soundfont is ready begins
        // at its first event once it is.
        if (!synth_ || paused_) return;
        if (cut_ != Cut::None) applyCut();
        const auto quietLimit = std::uint64_t(kQuietSeconds * rate_);
        // Skips the synthesiser after about three seconds of quiet, 132300 frames at 44100 per
        // second.
        if (state_ != State::Playing && quietFrames_ > quietLimit) return;

        for (int done = 0; done < frames;) {
            const int chunk = std::min(frames - done, kChunkFrames);
            int filled = 0;
            while (filled < chunk) {
                int n = chunk - filled;
                if (state_ == State::Playing) {
                    const auto& events = tune_->events;
                    while (next_ < events.size() && events[next_].frame <= position_) dispatch(events[next_++]);
                    if (next_ == events.size() && position_ >= tune_->endFrame) {
                        // The last event has played: the tune is over, its last notes ring on.
                        state_ = State::Ended;
                        ended = true;
                        // Goes round again without rendering; no longer Playing, the rest of the
                        // chunk is filled with the notes that ring on.
                        continue;
                    }
                    const std::uint64_t until = next_ < events.size() ? events[next_].frame : tune_->endFrame;
                    // Rendering stops at the next event, so it takes effect on its exact frame: at
                    // position 1000 with an event at 1300, n is at most 300. Due events have been
                    // sent and the end has been tested, so the difference is above zero and the
                    // loop advances.
                    n = int(std::min<std::uint64_t>(std::uint64_t(n), until - position_));
                }
                fluid_synth_write_float(synth_, n, left_.data(), filled, 1, right_.data(), filled, 1);
                if (state_ == State::Playing) position_ += std::uint64_t(n);
                filled += n;
            }

            for (int i = 0; i < chunk; ++i) {
                float l = left_[std::size_t(i)], r = right_[std::size_t(i)];
                const float peak = std::max(std::abs(l), std::abs(r)) * limiterGain_;
                // Lowers the gain at once, so this very frame meets the ceiling: a peak of 0.8 at
                // gain 1 gives 0.625, and 0.8 becomes 0.5. Both sides share the gain, which keeps
                // the stereo balance.
                if (peak > kMusicCeiling) limiterGain_ *= kMusicCeiling / peak;
                l *= limiterGain_;
                r *= limiterGain_;
                // Shrinks the distance to full level by a fixed share per frame: 0.625 becomes
                // 0.625075.
                limiterGain_ = 1 - (1 - limiterGain_) * kLimiterRelease;
                std::int16_t* frame = out + std::size_t(done + i) * std::size_t(channels_);
                // The clamp keeps the conversion to 16 bits within range, from -32767 to 32767.
                auto pcm = [](float v) { return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); };
                if (channels_ == 1) {
                    frame[0] = pcm((l + r) / 2);
                } else {
                    frame[0] = pcm(l);
                    frame[1] = pcm(r);
                }
            }
            done += chunk;
        }

        // Counting starts only when the tune is over and no voice sounds, which leaves the reverb
        // time to die away.
        if (state_ == State::Playing || fluid_synth_get_active_voice_count(synth_) > 0) {
            quietFrames_ = 0;
        } else {
            quietFrames_ += std::uint64_t(frames);
        }
    }
    // Called after the lock is released, so the callback does not keep the control methods waiting
    // for mutex_.
    if (ended) ended_();
}

}  // namespace skidpelt::ui
