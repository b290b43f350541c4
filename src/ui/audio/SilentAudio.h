#pragma once
// What plays when nothing can: no device, or no sound code to play on.
#include "ui/audio/Audio.h"

namespace skidpelt::ui {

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
    void awaitSoundFont() override {}
    void close() override {}

private:
    SilentPlayer midi_;
    SilentPlayer wav_;
};

}  // namespace skidpelt::ui
