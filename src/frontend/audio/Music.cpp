#include "frontend/audio/Music.h"

#include "frontend/audio/BlockCodec.h"
#include "frontend/audio/SoundFontSubset.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <glib.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace skidpelt::frontend {

// Written by the renderer front to back, a block at a time, each block
// compressed without loss as it is written: the rendition of a round's tune
// would take 15 MB as it is, and takes about half that. `rendered` says how
// far; what lies below it never changes again, so the audio thread reads it
// without a lock.
struct Rendition {
    Rendition(std::uint64_t tuneFrames, std::uint64_t room);
    const std::uint64_t endFrame;  // the tune's own length; after it, its ringing
    const std::uint64_t capacity;
    // Sized once, for every block the room can hold; each filled before `rendered` passes it.
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    std::atomic<std::uint64_t> rendered{0};
    std::atomic<bool> complete{false};  // nothing more will be written
    std::atomic<bool> cancelled{false};
};

namespace {

// The limiter only catches a soundfont louder than the ones we measured.
constexpr float kMusicCeiling = 0.5f;
constexpr float kLimiterRelease = 0.9998f;  // per frame: back to full level in about a second

// After the last voice has died, the reverb rings a little longer; then the
// synthesiser is left alone until something plays.
constexpr double kQuietSeconds = 3;
// Ringing longer than this (a note never let go) is cut off.
constexpr double kMostRingingSeconds = 12;

// Renditions are kept at twice the synthesiser's full scale, so that nothing the
// limiter would have caught is clipped before it gets there.
constexpr float kStoredFullScale = 2.0f;

// A tune stopped in the middle lets its notes go: each voice into its release,
// the reverb dying after them. From a rendition that is a fade, about as quick.
constexpr double kLetGoSeconds = 0.12;  // time constant
constexpr float kGone = 1e-5f;          // -100 dB

constexpr int kPolyphony = 128;

constexpr int kChunkFrames = 4096;
// The first frames of a tune come in small pieces, so that its start plays at once.
constexpr int kFirstChunkFrames = 512;

// A rendition's block is one chunk of the renderer's: the first
// kFirstChunkFrames frames, then kChunkFrames each.
static_assert(kChunkFrames <= kMostBlockFrames);

std::uint64_t blockStart(std::uint64_t block) {
    return block == 0 ? 0 : kFirstChunkFrames + (block - 1) * kChunkFrames;
}
std::uint64_t blockOf(std::uint64_t frame) {
    return frame < kFirstChunkFrames ? 0 : 1 + (frame - kFirstChunkFrames) / kChunkFrames;
}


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

// Opened without blocking and checked on the open file, as every data file is.
// FluidSynth then reads it through /proc, so a swap after the check reaches
// nothing, and the descriptor stays open: FluidSynth opens the file again
// whenever a tune needs samples it has not loaded yet.
int openSoundFont(const std::string& path, std::string& reason) {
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

// While a soundfont loads, what FluidSynth and the libraries under it (libinstpatch,
// through GLib) have to say about it is gathered here instead of going to standard
// error: the game says it in its own one line. Elsewhere GLib's messages go on
// as before.
thread_local std::string* gathering = nullptr;

void gatherFluid(int, const char* message, void*) {
    if (gathering && message && gathering->empty()) *gathering = message;
}

void gatherGlib(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
    if (gathering) {
        if (message && gathering->empty()) *gathering = message;
        return;
    }
    g_log_default_handler(domain, level, message, data);
}

void takeLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, gatherFluid, nullptr);
        constexpr auto all = GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        g_log_set_handler(nullptr, all, gatherGlib, nullptr);
        g_log_set_handler("libInstPatch", all, gatherGlib, nullptr);
        g_log_set_handler("GLib-GObject", all, gatherGlib, nullptr);
    });
}

float fromStored(std::int16_t v) { return float(v) * (kStoredFullScale / 32767.0f); }
std::int16_t toStored(float v) {
    return std::int16_t(std::lround(std::clamp(v / kStoredFullScale, -1.0f, 1.0f) * 32767.0f));
}

// A tune sounds the same each time through when it sets everything it changes
// on a channel before that channel's first note: how it left them then does not
// matter. Otherwise the times after the first start from where it ended.
bool soundsAlikeEachTime(const Sequence& tune) {
    std::array<bool, 16> noted{};
    for (const SequenceEvent& e : tune.events) {
        const int ch = e.status & 0x0f;
        const int kind = e.status & 0xf0;
        const bool note = kind == 0x90 && e.data2 > 0;
        if (note) noted[std::size_t(ch)] = true;
        else if (kind != 0x80 && kind != 0x90 && noted[std::size_t(ch)]) return false;
    }
    return true;
}


}  // namespace

Rendition::Rendition(std::uint64_t tuneFrames, std::uint64_t room)
    : endFrame(tuneFrames), capacity(room), blocks(room ? blockOf(room - 1) + 1 : 0) {}

SoundFontChoice soundFontsToTry() {
    const char* env = std::getenv("SDL_SOUNDFONTS");
    if (env && *env) return {split(env), true};
    return {{"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
             "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"},
            false};
}

MusicBus::Stream::Stream(std::shared_ptr<Rendition> r)
    : from(std::move(r)), pcm(std::make_unique_for_overwrite<std::int16_t[]>(2 * kChunkFrames)) {}

MusicBus::MusicBus(int frameRate, int channels, std::function<void()> ended)
    : rate_(frameRate), channels_(channels), ended_(std::move(ended)), left_(kChunkFrames), right_(kChunkFrames) {
    ringing_.reserve(8);
}

MusicBus::~MusicBus() {
    {
        std::lock_guard lock(jobsMutex_);
        quit_ = true;
        for (Job& j : jobs_) {
            for (auto* r : {j.first.get(), j.repeat.get()}) r->complete = true;
        }
        jobs_.clear();
    }
    jobsChanged_.notify_all();
    if (renderer_.joinable()) renderer_.join();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
    if (fontFd_ >= 0) ::close(fontFd_);
}

void MusicBus::loadSoundFont(SoundFontChoice choice) {
    renderer_ = std::thread([this, choice = std::move(choice)] { run(choice); });
}

void MusicBus::awaitSoundFont() {
    std::unique_lock lock(jobsMutex_);
    if (!renderer_.joinable()) return;
    jobsChanged_.wait(lock, [this] { return font_ != Font::Loading; });
}

void MusicBus::awaitRendering() {
    std::unique_lock lock(jobsMutex_);
    if (!renderer_.joinable()) return;
    jobsChanged_.wait(lock, [this] { return font_ != Font::Loading && jobs_.empty() && !busy_; });
}

bool MusicBus::loadFont(const SoundFontChoice& choice) {
    takeLibraryMessages();
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", rate_);
    fluid_settings_setnum(settings_, "synth.gain", kMusicGain);
    // Only the samples of the instruments a tune plays are read, when it first
    // plays them: a large soundfont costs what the tunes use of it.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    // Each voice costs 11 kB whether it sounds or not. The round tunes reach 85
    // at once on FluidR3 and 69 on TimGM6mb, their release tails included; half
    // FluidSynth's 256 leaves half as much again before a voice is ever stolen.
    fluid_settings_setint(settings_, "synth.polyphony", kPolyphony);
    synth_ = new_fluid_synth(settings_);
    if (synth_) addSubsetLoader(synth_, settings_);
    std::string tried;
    for (const std::string& path : choice.paths) {
        if (!synth_) break;
        std::string reason;
        const int fd = openSoundFont(path, reason);
        if (fd >= 0) {
            const std::string viaFd = "/proc/self/fd/" + std::to_string(fd);
            std::error_code ec;
            std::string said;
            gathering = &said;
            const std::string from = std::filesystem::exists(viaFd, ec) ? viaFd : path;
            // Not assigned to the channels: that would read the samples of
            // every channel's first instrument (18 MB of Debian's largest) only
            // to let them go. Each channel starts, as a reset leaves it, on
            // program 0 of bank 0, or of the percussion bank 128 on channel 10.
            // An SF2 soundfont is given to FluidSynth a tune's part at a time,
            // here none of it to see that FluidSynth takes it; anything else whole.
            index_ = indexSoundFontFile(fd);
            fontFd_ = fd;
            int id = FLUID_FAILED;
            if (index_) {
                id = loadSubset(TuneNeeds{});
                if (id == FLUID_FAILED) index_.reset();
            }
            if (id == FLUID_FAILED) id = fluid_synth_sfload(synth_, from.c_str(), 0);
            gathering = nullptr;
            if (id != FLUID_FAILED) {
                fontPath_ = from;
                fontId_ = id;
                for (int ch = 0; ch < 16; ++ch) parked_[std::size_t(ch)] = {true, ch == 9 ? 128 : 0, 0};
                return true;
            }
            ::close(fd);
            fontFd_ = -1;
            reason = "not a soundfont";
        }
        tried += (tried.empty() ? "" : "; ") + path + ": " + reason;
    }
    const std::string line =
        choice.fromEnvironment
            ? "skidpelt: SDL_SOUNDFONTS names no readable soundfont (" + tried + "), music will be silent\n"
            : "skidpelt: no General MIDI soundfont found, music will be silent\n";
    std::cerr << line << std::flush;
    return false;
}

void MusicBus::run(const SoundFontChoice& choice) {
    pthread_setname_np(pthread_self(), "skidpelt-music");
    const bool ready = loadFont(choice);
    if (!ready) {
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
    }
    fontReady_ = ready;
    {
        std::lock_guard lock(jobsMutex_);
        font_ = ready ? Font::Ready : Font::Failed;
    }
    jobsChanged_.notify_all();
    {
        std::lock_guard lock(progressMutex_);
    }
    progressed_.notify_all();

    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobsMutex_);
            busy_ = false;
            jobsChanged_.notify_all();
            jobsChanged_.wait(lock, [this] { return quit_ || !jobs_.empty() || refetch_; });
            if (quit_) return;
            if (jobs_.empty()) {
                refetch_ = false;
                busy_ = true;
                lock.unlock();
                if (synth_) reloadFont();
                continue;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        if (synth_) renderJob(job);
        for (auto* r : {job.first.get(), job.repeat.get()}) r->complete = true;
        {
            std::lock_guard lock(progressMutex_);
        }
        progressed_.notify_all();
    }
}

void MusicBus::applyCut(Cut cut) {
    if (!synthQuiet_) {
        // A tune given up half rendered: its notes must not ring into the next
        // one, which they would only double, as its own stream lets them go.
        fluid_synth_system_reset(synth_);
        for (int ch = 0; ch < 16; ++ch) {
            static constexpr int kKept[4] = {7, 10, 91, 93};
            for (int k = 0; k < 4; ++k)
                if (kept_[std::size_t(ch)][std::size_t(k)] > 0)
                    fluid_synth_cc(synth_, ch, kKept[k], kept_[std::size_t(ch)][std::size_t(k)] - 1);
        }
        synthQuiet_ = true;
    }
    if (cut == Cut::Silence) {
        fluid_synth_system_reset(synth_);
        kept_ = {};
        parkPrograms();
    } else if (cut == Cut::Release) {
        // The next tune sets up its channels afresh.
        for (int ch = 0; ch < 16; ++ch) {
            fluid_synth_cc(synth_, ch, 64, 0);
            fluid_synth_all_notes_off(synth_, ch);
            fluid_synth_cc(synth_, ch, 121, 0);
            fluid_synth_bank_select(synth_, ch, ch == 9 ? 128 : 0);
            Program& p = parked_[std::size_t(ch)];
            if (p.set) {
                p.bank = ch == 9 ? 128 : 0;
                p.program = 0;
            }
        }
    }
}

void MusicBus::parkPrograms() {
    for (int ch = 0; ch < 16; ++ch) {
        Program& p = parked_[std::size_t(ch)];
        int font = 0, bank = 0, program = 0;
        if (fluid_synth_get_program(synth_, ch, &font, &bank, &program) == FLUID_OK && font != 0) p = {true, bank, program};
        fluid_synth_unset_program(synth_, ch);
    }
    // The samples let go are many small blocks: hand the memory back.
    malloc_trim(0);
}

void MusicBus::restorePrograms(const Sequence& tune) {
    // Only a channel that plays before it chooses its own instrument needs the one it had.
    std::array<bool, 16> decided{};
    for (const SequenceEvent& e : tune.events) {
        const auto ch = std::size_t(e.status & 0x0f);
        const int kind = e.status & 0xf0;
        if (decided[ch]) continue;
        if (kind == 0xc0) {
            decided[ch] = true;
        } else if (kind == 0x90 && e.data2 > 0) {
            decided[ch] = true;
            const Program& p = parked_[ch];
            if (p.set && fontId_ >= 0) fluid_synth_program_select(synth_, int(ch), fontId_, p.bank, p.program);
        }
    }
}

void sendToSynth(fluid_synth_t* synth, const SequenceEvent& e) {
    const int ch = e.status & 0x0f;
    switch (e.status & 0xf0) {
        case 0x80: fluid_synth_noteoff(synth, ch, e.data1); break;
        case 0x90:
            if (e.data2) fluid_synth_noteon(synth, ch, e.data1, e.data2);
            else fluid_synth_noteoff(synth, ch, e.data1);
            break;
        case 0xa0: fluid_synth_key_pressure(synth, ch, e.data1, e.data2); break;
        case 0xb0: fluid_synth_cc(synth, ch, e.data1, e.data2); break;
        case 0xc0: fluid_synth_program_change(synth, ch, e.data1); break;
        case 0xd0: fluid_synth_channel_pressure(synth, ch, e.data1); break;
        case 0xe0: fluid_synth_pitch_bend(synth, ch, e.data2 << 7 | e.data1); break;
        default: break;
    }
}

void MusicBus::dispatch(const SequenceEvent& e) {
    sendToSynth(synth_, e);
    if ((e.status & 0xf0) != 0xb0) return;
    const int slot = e.data1 == 7 ? 0 : e.data1 == 10 ? 1 : e.data1 == 91 ? 2 : e.data1 == 93 ? 3 : -1;
    if (slot >= 0) kept_[std::size_t(e.status & 0x0f)][std::size_t(slot)] = e.data2 + 1;
}

void MusicBus::renderJob(const Job& job) {
    if (index_) {
        // The tune's own part of the soundfont, with every instrument a channel holds as it starts.
        unloadFont();
        std::array<std::optional<std::pair<int, int>>, 16> held;
        for (std::size_t ch = 0; ch < 16; ++ch)
            if (parked_[ch].set) held[ch] = std::pair(parked_[ch].bank, parked_[ch].program);
        std::string said;
        gathering = &said;
        fontId_ = loadSubset(needsOf(*job.tune, held));
        gathering = nullptr;
        if (fontId_ == FLUID_FAILED && !fontLost_) {
            fontLost_ = true;
            std::cerr << "skidpelt: the soundfont cannot be read again (" << (said.empty() ? fontPath_ : said)
                      << "), music will be silent\n" << std::flush;
        }
    }
    reloadFont();
    applyCut(job.cut);
    restorePrograms(*job.tune);
    renderTune(*job.first, *job.tune);
    if (job.repeat != job.first && !job.repeat->cancelled) renderTune(*job.repeat, *job.tune);
    parkPrograms();
    unloadFont();
}

// While a tune plays from its rendition the soundfont is let go: what FluidSynth
// keeps of a loaded one (its presets, zones and generators) is 5 to 10 MB with
// Debian's. No channel holds an instrument then (parkPrograms), so nothing in
// the synthesiser refers to it. Loading it again from the descriptor kept open
// takes 15 to 40 ms, done when the tune is stopped (refetch), so that the
// next round's tune renders at once.
void MusicBus::unloadFont() {
    if (fontId_ < 0) return;
    fluid_synth_sfunload(synth_, fontId_, 0);
    fontId_ = -1;
    unregisterSubset(subsetName_);
    subsetName_.clear();
    malloc_trim(0);
}

int MusicBus::loadSubset(const TuneNeeds& needs) {
    subsetName_ = registerSubset(subsetFor(*index_, needs), fontFd_);
    const int id = fluid_synth_sfload(synth_, subsetName_.c_str(), 0);
    if (id == FLUID_FAILED) {
        unregisterSubset(subsetName_);
        subsetName_.clear();
    }
    return id;
}

void MusicBus::reloadFont() {
    // A tune's part of the soundfont is loaded when the tune is rendered.
    if (fontId_ >= 0 || fontPath_.empty() || index_) return;
    std::string said;
    gathering = &said;
    const int id = fluid_synth_sfload(synth_, fontPath_.c_str(), 0);
    gathering = nullptr;
    if (id != FLUID_FAILED) {
        fontId_ = id;
    } else if (!fontLost_) {
        fontLost_ = true;
        std::cerr << "skidpelt: the soundfont cannot be read again (" << (said.empty() ? fontPath_ : said)
                  << "), music will be silent\n" << std::flush;
    }
}

void MusicBus::renderTune(Rendition& r, const Sequence& tune) {
    std::vector<float> left(kChunkFrames), right(kChunkFrames);
    std::vector<std::int16_t> pcm(2 * kChunkFrames);
    std::vector<std::uint8_t> packed;
    std::uint64_t position = 0, quiet = 0;
    std::size_t next = 0;
    const auto quietLimit = std::uint64_t(kQuietSeconds * rate_);
    int chunk = kFirstChunkFrames;
    synthQuiet_ = false;
    while (position < r.capacity && !r.cancelled.load(std::memory_order_relaxed)) {
        const bool inTune = position < tune.endFrame || next < tune.events.size();
        if (!inTune && quiet > quietLimit) {
            synthQuiet_ = true;
            break;
        }
        const int want = int(std::min<std::uint64_t>(std::uint64_t(chunk), r.capacity - position));
        int filled = 0;
        while (filled < want) {
            while (next < tune.events.size() && tune.events[next].frame <= position) dispatch(tune.events[next++]);
            std::uint64_t until = position + std::uint64_t(want - filled);
            if (next < tune.events.size()) until = std::min(until, tune.events[next].frame);
            else if (position < tune.endFrame) until = std::min(until, tune.endFrame);
            const int n = int(until - position);
            fluid_synth_write_float(synth_, n, left.data(), filled, 1, right.data(), filled, 1);
            position += std::uint64_t(n);
            filled += n;
        }
        const std::uint64_t base = r.rendered.load(std::memory_order_relaxed);
        for (int i = 0; i < filled; ++i) {
            pcm[2 * std::size_t(i)] = toStored(left[std::size_t(i)]);
            pcm[2 * std::size_t(i) + 1] = toStored(right[std::size_t(i)]);
        }
        r.blocks[blockOf(base)] = encodeBlock(pcm.data(), filled, packed);
        r.rendered.store(base + std::uint64_t(filled), std::memory_order_release);
        {
            std::lock_guard lock(progressMutex_);
        }
        progressed_.notify_all();
        if (position >= tune.endFrame && next == tune.events.size() && fluid_synth_get_active_voice_count(synth_) == 0)
            quiet += std::uint64_t(filled);
        else
            quiet = 0;
        chunk = kChunkFrames;
    }
    r.complete = true;
}

void MusicBus::hold(std::unique_ptr<Sequence> tune) {
    std::shared_ptr<const Sequence> shared(std::move(tune));
    const auto room = shared->endFrame + std::uint64_t(kMostRingingSeconds * rate_);
    auto first = std::make_shared<Rendition>(shared->endFrame, room);
    auto repeat = soundsAlikeEachTime(*shared) ? first : std::make_shared<Rendition>(shared->endFrame, room);
    Cut cut;
    std::shared_ptr<Rendition> oldFirst, oldRepeat;
    {
        std::lock_guard lock(mutex_);
        cut = lastCut_;
        lastCut_ = Cut::None;
        oldFirst.swap(first_);
        oldRepeat.swap(repeat_);
        first_ = first;
        repeat_ = repeat;
        held_ = true;
        timesStarted_ = 0;
        state_ = State::Stopped;
    }
    {
        std::lock_guard lock(jobsMutex_);
        // What was asked before and is not done is of no use now.
        for (Job& j : jobs_)
            for (auto* r : {j.first.get(), j.repeat.get()}) r->cancelled = r->complete = true;
        jobs_.clear();
        for (auto* r : {oldFirst.get(), oldRepeat.get()})
            if (r) r->cancelled = true;
        jobs_.push_back(Job{shared, first, repeat, cut});
    }
    jobsChanged_.notify_all();
    // The old renditions go here, outside every lock, unless a stream still rings on them.
}

void MusicBus::refetchFont() {
    {
        std::lock_guard lock(jobsMutex_);
        refetch_ = true;
    }
    jobsChanged_.notify_all();
}

void MusicBus::release() {
    refetchFont();
    std::shared_ptr<Rendition> oldFirst, oldRepeat;
    std::lock_guard lock(mutex_);
    oldFirst.swap(first_);
    oldRepeat.swap(repeat_);
    held_ = false;
    state_ = State::Stopped;
}

void MusicBus::start() {
    std::lock_guard lock(mutex_);
    if (!held_) return;
    if (hasLead_) {
        // The last time through rings on under this one.
        if (ringing_.size() >= 4) ringing_.erase(ringing_.begin());
        ringing_.push_back(std::move(lead_));
    }
    lead_ = Stream(timesStarted_ == 0 ? first_ : repeat_);
    hasLead_ = true;
    ++timesStarted_;
    state_ = State::Playing;
    paused_ = false;
}

void MusicBus::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void MusicBus::resume() {
    std::lock_guard lock(mutex_);
    paused_ = false;
}

void MusicBus::halt() {
    refetchFont();
    std::vector<Stream> dropped;
    std::lock_guard lock(mutex_);
    // Frozen notes must not wake up under the next tune; ringing ones may fade.
    if (paused_) {
        lastCut_ = Cut::Silence;
        dropped.swap(ringing_);
        if (hasLead_) dropped.push_back(std::move(lead_));
        hasLead_ = false;
    } else {
        lastCut_ = Cut::Release;
        if (hasLead_) {
            if (lead_.at < lead_.from->endFrame) lead_.fading = true;
            if (ringing_.size() >= 4) ringing_.erase(ringing_.begin());
            ringing_.push_back(std::move(lead_));
            hasLead_ = false;
        }
        for (Stream& s : ringing_)
            if (s.at < s.from->endFrame) s.fading = true;
    }
    paused_ = false;
    state_ = State::Stopped;
}

bool MusicBus::playing() {
    std::lock_guard lock(mutex_);
    return held_ && state_ == State::Playing;
}

void MusicBus::mix(void* self, std::uint8_t* stream, int bytes) {
    auto* bus = static_cast<MusicBus*>(self);
    const int frameBytes = int(sizeof(std::int16_t)) * bus->channels_;
    bus->render(reinterpret_cast<std::int16_t*>(stream), bytes / frameBytes);
}

bool MusicBus::add(Stream& s, int frames) {
    Rendition& r = *s.from;
    const std::uint64_t need = s.at + std::uint64_t(frames);
    std::uint64_t have = r.rendered.load(std::memory_order_acquire);
    if (have < need && !r.complete) {
        // Until the soundfont is there the music waits where it is; after that
        // the renderer is far quicker than the device, so the wait is short.
        if (!fontReady_) return true;
        std::unique_lock lock(progressMutex_);
        progressed_.wait(lock, [&] { return r.rendered.load(std::memory_order_acquire) >= need || r.complete; });
        have = r.rendered.load(std::memory_order_acquire);
    }
    const int n = int(std::min<std::uint64_t>(std::uint64_t(frames), have > s.at ? have - s.at : 0));
    const float step = s.fading ? float(std::exp(-1.0 / (kLetGoSeconds * rate_))) : 1.0f;
    for (int done = 0; done < n;) {
        // The block that holds the stream's place, decoded once for all the buffers it spans.
        const std::uint64_t at = s.at + std::uint64_t(done);
        const std::uint64_t block = blockOf(at);
        if (s.block != block) {
            s.blockFrames = decodeBlock(r.blocks[block].get(), s.pcm.get());
            s.block = block;
        }
        const std::uint64_t offset = at - blockStart(block);
        const int m = std::min(n - done, int(std::uint64_t(s.blockFrames) - offset));
        const std::int16_t* pcm = s.pcm.get() + 2 * offset;
        float* left = left_.data() + done;
        float* right = right_.data() + done;
        if (s.fading) {
            for (int i = 0; i < m; ++i) {
                left[i] += fromStored(pcm[2 * i]) * s.gain;
                right[i] += fromStored(pcm[2 * i + 1]) * s.gain;
                s.gain *= step;
            }
        } else {
            for (int i = 0; i < m; ++i) {
                left[i] += fromStored(pcm[2 * i]);
                right[i] += fromStored(pcm[2 * i + 1]);
            }
        }
        done += m;
    }
    s.at += std::uint64_t(n);
    if (s.fading && s.gain < kGone) return false;
    return !(r.complete && s.at >= r.rendered.load(std::memory_order_acquire));
}

void MusicBus::render(std::int16_t* out, int frames) {
    std::fill(out, out + std::size_t(frames) * std::size_t(channels_), std::int16_t(0));
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        if (paused_ || (!hasLead_ && ringing_.empty())) return;

        for (int done = 0; done < frames;) {
            const int chunk = std::min(frames - done, kChunkFrames);
            std::fill(left_.begin(), left_.begin() + chunk, 0.0f);
            std::fill(right_.begin(), right_.begin() + chunk, 0.0f);
            if (hasLead_) {
                const bool more = add(lead_, chunk);
                if (state_ == State::Playing && lead_.at >= lead_.from->endFrame) {
                    // The last event has played: the tune is over, its last notes ring on.
                    state_ = State::Ended;
                    ended = true;
                }
                if (!more) hasLead_ = false;
            }
            std::erase_if(ringing_, [&](Stream& s) { return !add(s, chunk); });

            for (int i = 0; i < chunk; ++i) {
                float l = left_[std::size_t(i)], r = right_[std::size_t(i)];
                const float peak = std::max(std::abs(l), std::abs(r)) * limiterGain_;
                if (peak > kMusicCeiling) limiterGain_ *= kMusicCeiling / peak;
                l *= limiterGain_;
                r *= limiterGain_;
                limiterGain_ = 1 - (1 - limiterGain_) * kLimiterRelease;
                std::int16_t* frame = out + std::size_t(done + i) * std::size_t(channels_);
                auto pcm = [](float v) { return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); };
                if (channels_ == 1) {
                    frame[0] = pcm((l + r) / 2);
                } else {
                    frame[0] = pcm(l);
                    frame[1] = pcm(r);
                }
            }
            done += chunk;
            if (!hasLead_ && ringing_.empty()) break;
        }
    }
    if (ended) ended_();
}

}  // namespace skidpelt::frontend
