#pragma once
// One FluidSynth synthesiser with its soundfont for the program's life, played
// into SDL_mixer's output through its music hook. Opening a tune only hands over
// its events; the soundfont is read once, at start-up, off the UI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/audio/Sequence.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace skidpelt::ui {

// Where the soundfont comes from: SDL_SOUNDFONTS when set (paths split at ':'
// or ';', the first readable one wins), else the system's General MIDI ones.
struct SoundFontChoice {
    std::vector<std::string> paths;
    bool fromEnvironment = false;
};
SoundFontChoice soundFontsToTry();

class MusicBus {
public:
    // `ended` runs on the audio thread, with no lock of ours held, when a tune
    // reaches its end by itself.
    MusicBus(int frameRate, int channels, std::function<void()> ended);
    ~MusicBus();
    MusicBus(const MusicBus&) = delete;
    MusicBus& operator=(const MusicBus&) = delete;

    // Starts reading the soundfont on a thread of its own; until it is ready the
    // music waits where it is, silent.
    void loadSoundFont(SoundFontChoice choice);
    // Blocks until the soundfont is ready or has failed.
    void awaitSoundFont();

    // The UI thread's side. A tune given replaces the one held.
    void hold(std::unique_ptr<Sequence> tune);
    void release();
    void start();    // from the top
    void pause();    // everything freezes where it is, the last notes' release too
    void resume();
    void halt();     // the tune stops for good; what still sounds dies away
    bool playing();  // started, not yet at its end (paused counts)

    // For Mix_HookMusic: fills SDL_mixer's buffer with the music.
    static void mix(void* self, std::uint8_t* stream, int bytes);

private:
    enum class State { Stopped, Playing, Ended };
    enum class Cut { None, Release, Silence };

    void render(std::int16_t* out, int frames);
    void dispatch(const SequenceEvent& e);
    void applyCut();

    const int rate_;
    const int channels_;
    const std::function<void()> ended_;
    std::thread loader_;

    // Shared with the audio thread: only under mutex_. The synthesiser is
    // called only from the audio thread once it is published here.
    std::mutex mutex_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::unique_ptr<Sequence> tune_;
    std::size_t next_ = 0;
    std::uint64_t position_ = 0;
    State state_ = State::Stopped;
    bool paused_ = false;
    Cut cut_ = Cut::None;
    std::uint64_t quietFrames_ = ~std::uint64_t(0) / 2;  // nothing has sounded yet

    // The audio thread's own.
    std::vector<float> left_, right_;
    float limiterGain_ = 1;
};

}  // namespace skidpelt::ui
