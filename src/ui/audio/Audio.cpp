#include "ui/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "disk/Files.h"
#include "frontend/audio/CommandPlayer.h"
#include "frontend/audio/Music.h"
#include "frontend/audio/Sequence.h"
#include "ui/audio/SilentAudio.h"

namespace skidpelt::ui {
namespace {

using frontend::CommandPlayer;
using frontend::DoneState;
using frontend::MusicBus;
using frontend::Post;
using frontend::Sequence;
using frontend::readSequence;
using frontend::soundFontsToTry;

// Hits always go to channel 0 so a new one cuts off the last; the wave player
// keeps channel 1 to itself.
constexpr int kHitChannel = 0;
constexpr int kWaveChannel = 1;
// Half level: a hit peaks near -7 dBFS, and the music stays under -6 dBFS
// (Music.cpp), so the two together never reach full scale.
constexpr int kEffectVolume = MIX_MAX_VOLUME / 2;

// Far more than any hit or tune; a file past this is not one of ours.
constexpr std::size_t kMaxWaveBytes = std::size_t(16) << 20;
constexpr std::size_t kMaxTuneBytes = std::size_t(2) << 20;

// A file that gives no sound is named once, with the reason, and then left alone.
class Complaints {
public:
    void once(const char* what, const std::string& path, const std::string& reason) {
        if (!said_.insert(std::string(what) + '\0' + path).second) return;
        std::cerr << ("skidpelt: cannot play " + std::string(what) + " " + path + ": " + reason + "\n") << std::flush;
    }

private:
    std::unordered_set<std::string> said_;
};

// Read whole without blocking, then decoded from memory: a FIFO or a device
// where a sound should be costs nothing.
Mix_Chunk* decodeWave(const std::string& path, Complaints& complaints) {
    const auto read = files::readRegularFile(path, kMaxWaveBytes);
    if (!read.ok()) {
        complaints.once("sound", path, files::describe(read.error));
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(read.bytes.data(), int(read.bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) complaints.once("sound", path, std::string("not a sound file (") + Mix_GetError() + ")");
    return chunk;
}

std::unique_ptr<Sequence> readTune(const std::string& path, int frameRate, Complaints& complaints) {
    const auto read = files::readRegularFile(path, kMaxTuneBytes);
    if (!read.ok()) {
        complaints.once("tune", path, files::describe(read.error));
        return nullptr;
    }
    std::string error;
    auto tune = readSequence(read.bytes, frameRate, error);
    if (!tune) {
        complaints.once("tune", path, error);
        return nullptr;
    }
    return std::make_unique<Sequence>(std::move(*tune));
}

class MusicPlayer final : public CommandPlayer {
public:
    MusicPlayer(Post post, Complaints& complaints) : CommandPlayer(std::move(post)), complaints_(complaints) {}
    // Set once, before any command: the bus needs the player for its Done.
    void attach(MusicBus& bus, int frameRate) {
        bus_ = &bus;
        frameRate_ = frameRate;
    }

protected:
    bool load(const std::string& file) override {
        if (!bus_) return false;
        auto tune = readTune(file, frameRate_, complaints_);
        if (!tune) return false;
        bus_->hold(std::move(tune));
        return true;
    }
    void unload() override { bus_->release(); }
    void start() override { bus_->start(); }
    void pause() override { bus_->pause(); }
    void resume() override { bus_->resume(); }
    void halt() override { bus_->halt(); }
    bool sounding() override { return bus_->playing(); }

private:
    Complaints& complaints_;
    MusicBus* bus_ = nullptr;
    int frameRate_ = 0;
};

class WavePlayer final : public CommandPlayer {
public:
    WavePlayer(Post post, Complaints& complaints) : CommandPlayer(std::move(post)), complaints_(complaints) {}

protected:
    bool load(const std::string& file) override {
        sound_ = decodeWave(file, complaints_);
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
    Complaints& complaints_;
    Mix_Chunk* sound_ = nullptr;
};

class SdlAudio;
// SDL's finish hook carries no user data. Set and cleared only around
// registering the hook, which takes the same lock the hook runs under.
std::atomic<SdlAudio*> liveAudio{nullptr};

class SdlAudio final : public Audio {
public:
    SdlAudio(const Post& post, int frameRate, int channels)
        : midi_(post, complaints_), wav_(post, complaints_) {
        liveAudio = this;
        Mix_ChannelFinished(&SdlAudio::channelFinished);
        if (channels > 0) {
            bus_ = std::make_unique<MusicBus>(frameRate, channels, [this] { midi_.finishedByItself(); });
            midi_.attach(*bus_, frameRate);
            bus_->loadSoundFont(soundFontsToTry());
            Mix_HookMusic(&MusicBus::mix, bus_.get());
        }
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

    void awaitSoundFont() override {
        if (bus_) bus_->awaitSoundFont();
    }

    void close() override {
        if (closed_) return;
        closed_ = true;
        midi_.shutDown();
        wav_.shutDown();
        Mix_HookMusic(nullptr, nullptr);
        Mix_ChannelFinished(nullptr);
        SdlAudio* self = this;
        liveAudio.compare_exchange_strong(self, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : sounds_) Mix_FreeChunk(chunk);
        sounds_.clear();
        Mix_CloseAudio();
        bus_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    Mix_Chunk* decoded(const std::string& path) {
        auto [it, fresh] = sounds_.try_emplace(path, nullptr);
        // A file that failed once stays failed: no retry and no message each hit.
        if (fresh) it->second = decodeWave(path, complaints_);
        return it->second;
    }

    static void SDLCALL channelFinished(int channel) {
        if (channel != kWaveChannel) return;
        if (auto* audio = liveAudio.load()) audio->wav_.finishedByItself();
    }

    Complaints complaints_;
    MusicPlayer midi_;
    WavePlayer wav_;
    std::unique_ptr<MusicBus> bus_;
    std::unordered_map<std::string, Mix_Chunk*> sounds_;
    bool closed_ = false;
};

std::unique_ptr<Audio> silently() {
    std::cerr << "skidpelt: no audio device, playing silently (" << SDL_GetError() << ")\n";
    return std::make_unique<SilentAudio>();
}

}  // namespace

std::unique_ptr<Audio> Audio::open(std::function<void(std::function<void()>)> post) {
    // SDL would take SIGINT and SIGTERM for a quit event nobody reads; the
    // window handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silently();
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        auto audio = silently();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return audio;
    }
    int frameRate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frameRate, &format, &channels);
    Mix_AllocateChannels(2);
    Mix_ReserveChannels(2);
    Mix_Volume(-1, kEffectVolume);
    // Mix_OpenAudio keeps the sample format; music needs it, and a channel.
    return std::make_unique<SdlAudio>(post, frameRate, format == AUDIO_S16SYS ? channels : 0);
}

}  // namespace skidpelt::ui
