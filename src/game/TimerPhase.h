#pragma once
// When a repeating timer is next due, on any clock that counts milliseconds. The
// desktop and the tests' virtual clock share it, so both keep the same rhythm.
#include <algorithm>
#include <cmath>

namespace skidpelt {

class TimerPhase {
public:
    bool running() const { return running_; }
    int interval() const { return interval_; }
    double due() const { return due_; }

    // Enabling starts the count afresh. An interval of zero or less never fires.
    void start(double now, int intervalMs) {
        interval_ = intervalMs;
        running_ = intervalMs > 0;
        last_ = now;
        due_ = now + intervalMs;
    }
    void stop() { running_ = false; }

    // A new interval keeps the phase: the next firing comes one new interval after
    // the last one, or at once when that moment has passed. Restarting the count
    // instead would starve the tick while a held key keeps changing the speed.
    void setInterval(double now, int intervalMs) {
        if (!running_ || intervalMs <= 0) return start(now, intervalMs);
        interval_ = intervalMs;
        due_ = std::max(last_ + intervalMs, now);
    }

    // The firing that was due has begun. The next one follows one interval later,
    // so firings keep to their deadlines however late each one runs; moments missed
    // altogether while the thread was busy are dropped, not caught up in a burst.
    void fired(double now) {
        last_ = due_;
        due_ += interval_;
        if (due_ <= now) due_ += interval_ * (std::floor((now - due_) / interval_) + 1);
    }

private:
    bool running_ = false;
    int interval_ = 0;
    double last_ = 0;  // when the last firing was due, or when the count started
    double due_ = 0;
};

}  // namespace skidpelt
