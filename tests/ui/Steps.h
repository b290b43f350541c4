#pragma once
// Things to do as the states they wait for come about, run from whichever
// event loop is turning then: a dialog's own loop, or a replay's wait. Each
// step waits for its state, never for a time; a step whose state has not come
// after a long while runs `stuck` instead, so that a failure ends the test
// rather than hanging it.
#include <QElapsedTimer>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace skidpelt::ui::test {

class Steps {
public:
    explicit Steps(std::function<void()> stuck = {}) : stuck_(std::move(stuck)) {
        since_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
        timer_.start();
    }
    // `f` runs once the step before it has run and `ready` holds.
    Steps& when(std::function<bool()> ready, std::function<void()> f) {
        steps_.push_back({std::move(ready), std::move(f)});
        return *this;
    }
    Steps& then(std::function<void()> f) {
        return when([] { return true; }, std::move(f));
    }
    bool done() const { return steps_.empty(); }

private:
    static constexpr qint64 kHangMs = 60000;  // only a hang fails
    void run() {
        // One at a time, taken off first: a step may open a dialog whose loop runs the next.
        while (!steps_.empty()) {
            if (!steps_.front().first()) {
                if (since_.elapsed() < kHangMs) return;
                ADD_FAILURE() << "a step's state never came";
                steps_.clear();
                if (stuck_) stuck_();
                return;
            }
            auto f = std::move(steps_.front().second);
            steps_.pop_front();
            since_.restart();
            f();
        }
    }

    std::function<void()> stuck_;
    QElapsedTimer since_;
    QTimer timer_;
    std::deque<std::pair<std::function<bool()>, std::function<void()>>> steps_;
};

}  // namespace skidpelt::ui::test
