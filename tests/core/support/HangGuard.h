#pragma once
// For calls that must not block on a FIFO. While a FifoWatchdog lives, a call
// still stuck after a generous limit is let go by opening the FIFO's other
// end, and released() says so: the test fails instead of hanging the suite.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace skidpelt::test {

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::filesystem::path fifo) : fifo_(std::move(fifo)), thread_([this] { watch(); }) {}
    ~FifoWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
        if (reader_ >= 0) ::close(reader_);
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool released() const { return released_; }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(m_);
        if (cv_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
        released_ = true;
        // Whichever end the call waits for, open the other. The write end closes
        // at once so that a reader sees the end of the file; the read end stays
        // open until the watchdog goes so that a writer gets no SIGPIPE.
        reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }

    std::filesystem::path fifo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> released_{false};
    int reader_ = -1;
    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace skidpelt::test
