#include "ui/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unordered_map>
#include <utility>

namespace skidpelt::ui {
namespace {

using Post = std::function<void(std::function<void()>)>;

// Hits always go to channel 0 so a new one cuts off the last; the wave player
// keeps channel 1 to itself.
constexpr int kHitChannel = 0;
constexpr int kWaveChannel = 1;

bool sameCommand(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

class SilentPlayer final : public MediaPlayer {
public:
    void setDeviceType(std::string_view) override {}
    void setFileName(std::string_view) override {}
    void setWait(bool) override {}
    void setNotify(bool) override {}
    void command(std::string_view) override {}
};

class SilentAudio final : public Audio {
public:
    MediaPlayer& midi() override { return midi_; }
    MediaPlayer& wav() override { return wav_; }
    void onMidiDone(std::function<void()>) override {}
    void onWavDone(std::function<void()>) override {}
    void playSound(const std::string&) override {}
    void preloadSound(const std::string&) override {}
    void close() override {}

private:
    SilentPlayer midi_;
    SilentPlayer wav_;
};

// Shared with the closures we post, which may run after the player is gone.
struct DoneState {
    // Bumped whenever we stop or halt the tune ourselves: a finish reported
    // under an older generation was caused by us, or is stale, and is dropped.
    std::atomic<unsigned> generation{0};
    std::function<void()> handler;
};

// The command-string protocol; the subclasses say what open, play and stop
// mean for their kind of sound.
class CommandPlayer : public MediaPlayer {
public:
    explicit CommandPlayer(Post post) : post_(std::move(post)) {}

    void setDeviceType(std::string_view type) override { deviceType_ = type; }
    void setFileName(std::string_view file) override { fileName_ = file; }
    void setWait(bool wait) override { wait_ = wait; }
    void setNotify(bool notify) override { notify_ = notify; }

    void command(std::string_view cmd) override {
        if (shutDown_) return;
        if (sameCommand(cmd, "open")) {
            open();
        } else if (sameCommand(cmd, "play")) {
            play();
        } else if (sameCommand(cmd, "stop")) {
            stop();
        } else if (sameCommand(cmd, "close")) {
            close();
        }
    }

    void onDone(std::function<void()> handler) { done_->handler = std::move(handler); }

    // Runs with SDL's audio lock held, on the audio thread or inside one of our
    // own halts: nothing here may call SDL.
    void finishedBySdl() {
        post_([weak = std::weak_ptr<DoneState>(done_), gen = done_->generation.load()] {
            auto done = weak.lock();
            if (done && done->generation.load() == gen && done->handler) done->handler();
        });
    }

    void shutDown() {
        close();
        done_->handler = nullptr;
        shutDown_ = true;
    }

protected:
    virtual bool load(const std::string& file) = 0;
    virtual void unload() = 0;
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void halt() = 0;
    // True while the sound is playing or paused, false once it has finished.
    virtual bool sounding() = 0;

private:
    void open() {
        close();
        isOpen_ = load(fileName_);
    }

    void play() {
        if (!isOpen_) return;
        if (paused_ && sounding()) {
            resume();
        } else if (!sounding()) {
            start();
        }
        paused_ = false;
    }

    void stop() {
        if (!isOpen_) return;
        if (sounding()) {
            pause();
            paused_ = true;
        }
        forgetFinish();
    }

    void close() {
        if (!isOpen_) return;
        halt();
        forgetFinish();
        unload();
        isOpen_ = false;
        paused_ = false;
    }

    // After the halt or pause: SDL reports a halt we cause while we are still
    // inside it, under the old generation.
    void forgetFinish() { ++done_->generation; }

    Post post_;
    std::shared_ptr<DoneState> done_ = std::make_shared<DoneState>();
    std::string fileName_;
    // Kept for the record only: SDL tells tunes from waves by their contents,
    // play never blocks, and a natural end is always reported.
    [[maybe_unused]] std::string deviceType_;
    [[maybe_unused]] bool wait_ = false;
    [[maybe_unused]] bool notify_ = false;
    bool isOpen_ = false;
    bool paused_ = false;
    bool shutDown_ = false;
};

class MusicPlayer final : public CommandPlayer {
public:
    using CommandPlayer::CommandPlayer;

protected:
    bool load(const std::string& file) override {
        tune_ = Mix_LoadMUS(file.c_str());
        return tune_ != nullptr;
    }
    void unload() override {
        Mix_FreeMusic(tune_);
        tune_ = nullptr;
    }
    void start() override {
        Mix_PlayMusic(tune_, 0);
        Mix_ResumeMusic();  // a pause left over from an earlier tune must not hold it
    }
    void pause() override { Mix_PauseMusic(); }
    void resume() override { Mix_ResumeMusic(); }
    void halt() override { Mix_HaltMusic(); }
    bool sounding() override { return Mix_PlayingMusic() != 0; }

private:
    Mix_Music* tune_ = nullptr;
};

class WavePlayer final : public CommandPlayer {
public:
    using CommandPlayer::CommandPlayer;

protected:
    bool load(const std::string& file) override {
        sound_ = Mix_LoadWAV(file.c_str());
        return sound_ != nullptr;
    }
    void unload() override {
        Mix_FreeChunk(sound_);
        sound_ = nullptr;
    }
    void start() override {
        Mix_PlayChannel(kWaveChannel, sound_, 0);
        Mix_Resume(kWaveChannel);
    }
    void pause() override { Mix_Pause(kWaveChannel); }
    void resume() override { Mix_Resume(kWaveChannel); }
    void halt() override { Mix_HaltChannel(kWaveChannel); }
    bool sounding() override { return Mix_Playing(kWaveChannel) != 0; }

private:
    Mix_Chunk* sound_ = nullptr;
};

class SdlAudio;
// SDL's finish hooks carry no user data. Set and cleared only around
// registering the hooks, which takes the same lock the hooks run under.
std::atomic<SdlAudio*> liveAudio{nullptr};

class SdlAudio final : public Audio {
public:
    explicit SdlAudio(const Post& post) : midi_(post), wav_(post) {
        liveAudio = this;
        Mix_HookMusicFinished(&SdlAudio::musicFinished);
        Mix_ChannelFinished(&SdlAudio::channelFinished);
    }
    ~SdlAudio() override { close(); }

    MediaPlayer& midi() override { return midi_; }
    MediaPlayer& wav() override { return wav_; }
    void onMidiDone(std::function<void()> handler) override { midi_.onDone(std::move(handler)); }
    void onWavDone(std::function<void()> handler) override { wav_.onDone(std::move(handler)); }

    void playSound(const std::string& path) override {
        if (closed_) return;
        if (Mix_Chunk* chunk = decoded(path)) Mix_PlayChannel(kHitChannel, chunk, 0);
    }

    void preloadSound(const std::string& path) override {
        if (!closed_) decoded(path);
    }

    void close() override {
        if (closed_) return;
        closed_ = true;
        midi_.shutDown();
        wav_.shutDown();
        Mix_HookMusicFinished(nullptr);
        Mix_ChannelFinished(nullptr);
        SdlAudio* self = this;
        liveAudio.compare_exchange_strong(self, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : sounds_) Mix_FreeChunk(chunk);
        sounds_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    Mix_Chunk* decoded(const std::string& path) {
        auto [it, fresh] = sounds_.try_emplace(path, nullptr);
        // A file that failed once stays failed: no retry and no message each hit.
        if (fresh) it->second = Mix_LoadWAV(path.c_str());
        return it->second;
    }

    static void SDLCALL musicFinished() {
        if (auto* audio = liveAudio.load()) audio->midi_.finishedBySdl();
    }
    static void SDLCALL channelFinished(int channel) {
        if (channel != kWaveChannel) return;
        if (auto* audio = liveAudio.load()) audio->wav_.finishedBySdl();
    }

    MusicPlayer midi_;
    WavePlayer wav_;
    std::unordered_map<std::string, Mix_Chunk*> sounds_;
    bool closed_ = false;
};

void chooseSoundFont() {
    // Whoever sets SDL_SOUNDFONTS knows better than our list.
    if (std::getenv("SDL_SOUNDFONTS")) return;
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/soundfonts/default.sf2",
    };
    for (const char* path : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            Mix_SetSoundFonts(path);
            return;
        }
    }
    std::cerr << "skidpelt: no General MIDI soundfont found, music will be silent\n";
}

std::unique_ptr<Audio> silently() {
    std::cerr << "skidpelt: no audio device, playing silently (" << SDL_GetError() << ")\n";
    return std::make_unique<SilentAudio>();
}

}  // namespace

std::unique_ptr<Audio> Audio::open(std::function<void(std::function<void()>)> post) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silently();
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        auto audio = silently();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return audio;
    }
    chooseSoundFont();
    Mix_AllocateChannels(2);
    Mix_ReserveChannels(2);
    return std::make_unique<SdlAudio>(post);
}

}  // namespace skidpelt::ui
