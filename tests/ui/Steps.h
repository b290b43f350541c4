#pragma once
// Things to do at given moments, run from whichever event loop is turning then:
// a dialog's own loop, or a replay's wait.
#include <QElapsedTimer>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>

namespace skidpelt::ui::test {

class Steps {
public:
    Steps() {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
        timer_.start();
    }
    // `f` runs `ms` after the step before it.
    Steps& then(int ms, std::function<void()> f) {
        last_ += ms;
        steps_.emplace_back(last_, std::move(f));
        return *this;
    }
    bool done() const { return steps_.empty(); }

private:
    void run() {
        // One at a time, taken off first: a step may open a dialog whose loop runs the next.
        while (!steps_.empty() && clock_.elapsed() >= steps_.front().first) {
            auto f = std::move(steps_.front().second);
            steps_.pop_front();
            f();
        }
    }

    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    std::deque<std::pair<qint64, std::function<void()>>> steps_;
};

}  // namespace skidpelt::ui::test
