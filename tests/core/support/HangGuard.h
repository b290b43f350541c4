#pragma once
// For calls that must not block on a FIFO: the call runs on a thread of its
// own, and one still stuck after a generous limit fails the test instead of
// hanging the suite. Opening the FIFO's other end then lets it go.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <utility>

namespace skidpelt::test {

template <class F>
auto withoutBlocking(const std::filesystem::path& fifo, F&& f) -> std::optional<decltype(f())> {
    auto call = std::async(std::launch::async, std::forward<F>(f));
    if (call.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return call.get();
    // Stuck in open(): whichever end it waits for, open the other. The write end
    // closes at once so that a reader sees the end of the file; the read end
    // stays open until the call is done so that a writer gets no SIGPIPE.
    const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (w >= 0) ::close(w);
    call.wait();
    if (r >= 0) ::close(r);
    return std::nullopt;
}

}  // namespace skidpelt::test
