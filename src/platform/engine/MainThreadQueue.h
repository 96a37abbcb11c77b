#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// The only way other threads reach nodes: closures posted here run on the main thread, in the
// order posted, when the director drains the queue at the start of a frame.
class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();
    MainThreadQueue() = default;

    void post(std::function<void()> work);
    // Runs everything posted before the call; work posted meanwhile waits for the next drain.
    // Returns the number of closures run.
    size_t drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

} // namespace engine
