#pragma once
// The players through SDL's disk driver: the mixed output lands in a raw file
// (16-bit stereo at 44100 Hz, as opened), which we measure stretch by stretch.
// The driver runs as fast as it can, so "later" is counted in bytes of output,
// never in wall-clock time, and a command's place in the output is taken with
// the mixer held still, or the command is given on the audio thread at its
// place: where it lands does not depend on how the test thread and the audio
// thread are scheduled. Nothing here waits for a time: only for the output.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Signal.h"
#include "ui/audio/Audio.h"

namespace skidpelt::ui::testing_audio {

namespace fs = std::filesystem;

constexpr double kFrameRate = 44100;
constexpr double kBytesPerSecond = kFrameRate * 2 * 2;

inline std::uintmax_t at(double seconds) {
    return std::uintmax_t(seconds * kBytesPerSecond) & ~std::uintmax_t(3);
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of `stderrText` that `keep` keeps.
inline std::string linesWhere(const std::string& stderrText, const std::function<bool(std::string_view)>& keep) {
    std::string lines;
    std::size_t start = 0;
    while (start < stderrText.size()) {
        auto end = stderrText.find('\n', start);
        if (end == std::string::npos) end = stderrText.size();
        const std::string_view line(stderrText.data() + start, end - start);
        if (keep(line)) lines += stderrText.substr(start, end + 1 - start);
        start = end + 1;
    }
    return lines;
}

// The disk driver announces itself on standard error; only our lines count.
inline std::string ours(const std::string& stderrText) {
    return linesWhere(stderrText, [](std::string_view line) { return line.starts_with("skidpelt:"); });
}

// Everything on standard error but the disk driver's own announcement.
inline std::string withoutDiskDriver(const std::string& stderrText) {
    return linesWhere(stderrText, [](std::string_view line) {
        return !line.starts_with("CRITICAL: You are using the SDL disk") && !line.starts_with("CRITICAL:  Writing to file [");
    });
}

// Stands in for the UI thread's event queue. With a clock, each function
// posted is stamped with the clock's time then, read by postedAt() while it runs.
class PostQueue {
public:
    PostQueue() = default;
    explicit PostQueue(std::function<std::uintmax_t()> clock) : clock_(std::move(clock)) {}

    std::function<void(std::function<void()>)> post() {
        return [this](std::function<void()> f) {
            const std::uintmax_t now = clock_ ? clock_() : 0;
            std::lock_guard lock(mutex_);
            queue_.push_back({now, std::move(f)});
        };
    }
    void drain() {
        std::deque<Posted> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(queue_);
        }
        for (auto& p : ready) {
            postedAt_ = p.at;
            p.f();
        }
    }
    bool empty() {
        std::lock_guard lock(mutex_);
        return queue_.empty();
    }
    std::uintmax_t postedAt() const { return postedAt_; }

private:
    struct Posted {
        std::uintmax_t at;
        std::function<void()> f;
    };
    std::function<std::uintmax_t()> clock_;
    std::mutex mutex_;
    std::deque<Posted> queue_;
    std::uintmax_t postedAt_ = 0;
};

class ScopedDir {
public:
    ScopedDir() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name) c = c == '/' ? '-' : c;
        path_ = fs::temp_directory_path() / ("skidpelt-audio-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScopedDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Points SDL at a file in `dir` and reads back what the mixer wrote there.
// The bytes mixed are counted as the mixer hands them on, so the count is the
// output's own time: byte N of the count is byte N of the output. The file
// begins with the silence the device writes while it is opened and still
// paused, as long as the opening happens to take; the first frame mixed is
// marked (one step above silence), so the output is found where it begins.
class DiskOutput {
public:
    explicit DiskOutput(const fs::path& dir) : file_(dir / "out.raw") {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        Mix_SetPostMix(&DiskOutput::counted, this);
    }
    ~DiskOutput() { Mix_SetPostMix(nullptr, nullptr); }
    DiskOutput(const DiskOutput&) = delete;
    DiskOutput& operator=(const DiskOutput&) = delete;

    // The output's time: bytes mixed so far. Read on the audio thread, in a
    // player's callback, it is where the buffer being mixed starts.
    std::uintmax_t mixed() const { return mixed_.load(); }

    // Runs `act` with the mixer held between two buffers and returns where in
    // the output its effect begins.
    std::uintmax_t mark(const std::function<void()>& act) const {
        const SDL_AudioDeviceID device = openDevice();
        SDL_LockAudioDevice(device);
        act();
        const std::uintmax_t at = mixed_.load();
        SDL_UnlockAudioDevice(device);
        return at;
    }

    // Runs `act` on the audio thread, between two buffers, once the output has
    // reached `position`: a command placed in the output's time however late
    // the test thread gets to run. One at a time; done() says when it has run.
    void at(std::uintmax_t position, std::function<void()> act) {
        std::lock_guard lock(actMutex_);
        actAt_ = position;
        act_ = std::move(act);
    }
    bool done() {
        std::lock_guard lock(actMutex_);
        return !act_;
    }

    // Bytes of the output in the file so far.
    std::uintmax_t written() const {
        std::error_code ec;
        const auto size = fs::file_size(file_, ec);
        const auto begins = start();
        return ec || !begins || size < *begins ? 0 : size - *begins;
    }

    // Keeps `turn` running (the stand-in UI queue) until `pending` is false.
    // Only an output that stops for good fails: the guard is there so that a
    // stalled mixer fails rather than hangs, and a busy machine slows the
    // output but never holds it still this long.
    // Each turn follows a buffer mixed: whatever the audio thread posted or
    // wrote is there by the next.
    void runWhile(const std::function<bool()>& pending, const std::function<void()>& turn) const {
        constexpr auto kStalled = std::chrono::seconds(60);
        while (pending()) {
            turn();
            std::unique_lock lock(progressMutex_);
            const std::uintmax_t last = mixed_.load();
            ASSERT_TRUE(progressed_.wait_for(lock, kStalled, [&] { return mixed_.load() != last; })) << "output stalled";
        }
        turn();
    }

    // Samples of both channels, interleaved, in [from, to) bytes of the output.
    std::vector<std::int16_t> pcm(std::uintmax_t from, std::uintmax_t to) const {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(std::streamoff(start().value_or(0) + from));
        std::vector<std::int16_t> samples((to - from) / 2);
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
        samples.resize(std::size_t(in.gcount()) / 2);
        return samples;
    }

    // The same stretch as one channel at full scale 1, both channels averaged.
    sig::Samples mono(std::uintmax_t from, std::uintmax_t to) const {
        const auto s = pcm(from, to);
        sig::Samples out;
        out.reserve(s.size() / 2);
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) out.push_back((s[i] + s[i + 1]) / 65536.0);
        return out;
    }

private:
    static void SDLCALL counted(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<DiskOutput*>(self);
        if (out->mixed_ == 0 && bytes >= 4) {
            const std::int16_t mark[2] = {1, 1};
            std::memcpy(stream, mark, sizeof mark);
        }
        std::uintmax_t now = 0;
        {
            std::lock_guard lock(out->progressMutex_);
            now = out->mixed_ += std::uintmax_t(bytes);
        }
        out->progressed_.notify_all();
        std::lock_guard lock(out->actMutex_);
        if (out->act_ && now >= out->actAt_) {
            out->act_();
            out->act_ = nullptr;
        }
    }
    // Where the output begins in the file: its first frame that is not silence.
    std::optional<std::uintmax_t> start() const {
        if (start_) return start_;
        std::ifstream in(file_, std::ios::binary);
        in.seekg(std::streamoff(scanned_));
        std::int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
            if (frame[0] || frame[1]) return start_ = scanned_;
            scanned_ += sizeof frame;
        }
        return std::nullopt;
    }
    // The mixer's device: the one open and not stopped (SDL_mixer does not say its id).
    static SDL_AudioDeviceID openDevice() {
        for (SDL_AudioDeviceID id = 1; id < 64; ++id)
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
        ADD_FAILURE() << "no audio device open";
        return 0;
    }

    fs::path file_;
    std::atomic<std::uintmax_t> mixed_{0};
    mutable std::mutex progressMutex_;
    mutable std::condition_variable progressed_;
    mutable std::optional<std::uintmax_t> start_;
    mutable std::uintmax_t scanned_ = 0;
    std::mutex actMutex_;
    std::function<void()> act_;
    std::uintmax_t actAt_ = 0;
};

// Both General MIDI soundfonts a Debian machine may have; tests skip the ones missing.
struct SoundFont {
    const char* name;
    const char* path;
};
inline const SoundFont kSoundFonts[] = {
    {"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2"},
    {"FluidR3", "/usr/share/sounds/sf2/FluidR3_GM.sf2"},
};
inline std::string soundFontName(const testing::TestParamInfo<SoundFont>& info) { return info.param.name; }

inline fs::path dataFolder() { return SKIDPELT_TEST_DATA_DIR; }

}  // namespace skidpelt::ui::testing_audio
