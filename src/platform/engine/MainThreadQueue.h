#pragma once

#include <chrono>
#include <condition_variable>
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
    // Waits until work is posted or `until` has come; answers whether work waits. The main loop
    // sleeps here between frames, so a message from another thread is shown at once instead of
    // at the next frame.
    bool waitForWork(std::chrono::steady_clock::time_point until);

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> pending_;
};

} // namespace engine
