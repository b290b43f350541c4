#pragma once
// Our own players on SDL2_mixer, with only SDL's audio subsystem: the music
// player (FluidSynth, fed into SDL_mixer's output) and the wave player driven
// by command strings, and the hit-sound call.
#include <functional>
#include <memory>
#include <string>

#include "game/Platform.h"

namespace skidpelt::ui {

class Audio {
public:
    // Opens the audio device and starts reading the soundfont in the background.
    // Without a device, or without a soundfont for MIDI, everything still works
    // and stays silent; one line on standard error says so. So does each wave
    // or tune that cannot be read, once.
    // `post` must run the given function later on the user-interface thread: the
    // players use it to deliver their Done notifications there. It is called from
    // SDL's audio thread, so it must be safe to call from any thread.
    static std::unique_ptr<Audio> open(std::function<void(std::function<void()>)> post);
    virtual ~Audio() = default;

    virtual MediaPlayer& midi() = 0;
    virtual MediaPlayer& wav() = 0;
    // Called on the user-interface thread when a tune has finished by itself
    // (never after "stop" or "Close").
    virtual void onMidiDone(std::function<void()> handler) = 0;
    virtual void onWavDone(std::function<void()> handler) = 0;
    // Plays a wave file without waiting, on one channel: a new sound cuts off the
    // one still playing. Each file is decoded once and kept.
    virtual void playSound(const std::string& path) = 0;
    // Decodes and keeps a wave file without playing it.
    virtual void preloadSound(const std::string& path) = 0;
    // Waits until the soundfont has loaded or failed. The game never needs to:
    // a tune played before then starts once it can. For tests and benchmarks.
    virtual void awaitSoundFont() = 0;
    // Closes both players and the device; nothing of SDL is left running.
    virtual void close() = 0;
};

}  // namespace skidpelt::ui
