#pragma once
// The command-string protocol of a multimedia player: "open", "play", "stop"
// and "Close", and a Done when a sound finishes by itself. No SDL here: each
// front end says what loading, starting, pausing and halting mean for its
// kind of sound.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/Platform.h"

namespace skidpelt::frontend {

// Runs the given function later on the user-interface thread; safe to call from any thread.
using Post = std::function<void(std::function<void()>)>;

inline bool sameCommand(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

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

    // Runs on the audio thread, inside SDL's mixing or one of our own halts:
    // nothing here may call SDL.
    void finishedByItself() {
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

}  // namespace skidpelt::frontend
