#pragma once
// One FluidSynth synthesiser with its soundfont for the program's life, on a
// thread of its own. A tune opened there is rendered whole, well ahead of the
// music hook that plays it into SDL_mixer's output: the hook only copies, so its
// repeats cost next to nothing, and SDL's audio thread never synthesises.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/audio/Sequence.h"
#include "frontend/audio/SoundFontSubset.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace skidpelt::frontend {

// Where the soundfont comes from: SDL_SOUNDFONTS when set (paths split at ':'
// or ';', the first readable one wins), else the system's General MIDI ones.
struct SoundFontChoice {
    std::vector<std::string> paths;
    bool fromEnvironment = false;
};
SoundFontChoice soundFontsToTry();

// The synthesiser's gain: the music's level before the effects go on top. With
// the effects' own level (Audio.cpp) the sum keeps clear of full scale.
inline constexpr double kMusicGain = 0.3;

// Hands one channel message of a tune to the synthesiser, as the music plays it.
void sendToSynth(fluid_synth_t* synth, const SequenceEvent& e);

// A tune as the synthesiser plays it from a quiet start: the tune itself, then
// its last notes and the reverb ringing on until all is still. The renderer
// writes it front to back; the audio thread reads what is written.
struct Rendition;

class MusicBus {
public:
    // `ended` runs on the audio thread, with no lock of ours held, when a tune
    // reaches its end by itself.
    MusicBus(int frameRate, int channels, std::function<void()> ended);
    ~MusicBus();
    MusicBus(const MusicBus&) = delete;
    MusicBus& operator=(const MusicBus&) = delete;

    // Starts the renderer, which reads the soundfont first; until it is ready
    // the music waits where it is, silent.
    void loadSoundFont(SoundFontChoice choice);
    // Blocks until the soundfont is ready or has failed.
    void awaitSoundFont();
    // Blocks until every tune given so far is rendered. For tests and benchmarks.
    void awaitRendering();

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
    enum class Font { Loading, Ready, Failed };

    // What the renderer is asked: a tune, from the synthesiser's state after `cut`.
    struct Job {
        std::shared_ptr<const Sequence> tune;
        std::shared_ptr<Rendition> first;   // the first time through
        std::shared_ptr<Rendition> repeat;  // the times after; the same when they sound alike
        Cut cut = Cut::None;
    };
    // One rendition being played: the current time through, or one ringing on,
    // with the block of it being played decoded.
    struct Stream {
        Stream() = default;
        explicit Stream(std::shared_ptr<Rendition> r);
        std::shared_ptr<Rendition> from;
        std::uint64_t at = 0;
        float gain = 1;
        bool fading = false;
        std::unique_ptr<std::int16_t[]> pcm;
        std::uint64_t block = ~std::uint64_t(0);
        int blockFrames = 0;
    };

    void run(const SoundFontChoice& choice);  // the renderer thread
    bool loadFont(const SoundFontChoice& choice);
    void renderJob(const Job& job);
    void renderTune(Rendition& r, const Sequence& tune);
    void dispatch(const SequenceEvent& e);
    void applyCut(Cut cut);
    void parkPrograms();
    void restorePrograms(const Sequence& tune);
    void unloadFont();
    void reloadFont();
    int loadSubset(const TuneNeeds& needs);  // the font's id, or FLUID_FAILED
    void refetchFont();  // any thread: load it again ahead of the next tune

    void render(std::int16_t* out, int frames);
    // Adds `frames` of the stream to the mix; false once it has nothing more to give.
    bool add(Stream& s, int frames);

    const int rate_;
    const int channels_;
    const std::function<void()> ended_;
    std::thread renderer_;

    // The renderer's own: the synthesiser, and the soundfont's descriptor, kept
    // open for as long as FluidSynth may load samples from it.
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int fontFd_ = -1;
    std::string fontPath_;  // what FluidSynth loads it from again
    int fontId_ = -1;       // while loaded, for a tune
    // An SF2 soundfont's presets, for the part of it each tune is given.
    std::optional<SoundFontIndex> index_;
    std::string subsetName_;
    bool fontLost_ = false;
    bool synthQuiet_ = true;  // nothing sounds and the reverb is still
    std::array<std::array<int, 4>, 16> kept_{};  // what a soft reset keeps, by channel
    // Between tunes no channel holds an instrument, so no sample stays in memory;
    // each channel's is remembered here and given back when a tune needs it.
    struct Program {
        bool set = false;
        int bank = 0, program = 0;
    };
    std::array<Program, 16> parked_{};

    // Between the UI thread and the renderer.
    std::mutex jobsMutex_;
    std::condition_variable jobsChanged_;
    std::deque<Job> jobs_;
    Font font_ = Font::Loading;
    bool busy_ = false;
    bool quit_ = false;
    bool refetch_ = false;  // the soundfont wanted again for the next tune
    std::atomic<bool> fontReady_{false};

    // The renderer's progress, waited for by the audio thread.
    std::mutex progressMutex_;
    std::condition_variable progressed_;

    // Shared by the UI and audio threads: only under mutex_.
    std::mutex mutex_;
    std::shared_ptr<Rendition> first_, repeat_;  // of the tune held
    bool held_ = false;
    int timesStarted_ = 0;
    Cut lastCut_ = Cut::None;
    Stream lead_;
    bool hasLead_ = false;
    std::vector<Stream> ringing_;
    State state_ = State::Stopped;
    bool paused_ = false;

    // The audio thread's own.
    std::vector<float> left_, right_;
    float limiterGain_ = 1;
};

}  // namespace skidpelt::frontend
