#include "platform/engine/MainThreadQueue.h"

namespace engine {

// Never destroyed: the packet worker and deferred-delivery threads may still post while the
// program exits.
MainThreadQueue& MainThreadQueue::getInstance() {
    static auto* queue = new MainThreadQueue;
    return *queue;
}

// Notified under the lock: whoever takes the work has then seen the notification finish, so a
// short-lived poster never touches the queue after the main thread is done with it.
void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    posted_.notify_one();
}

size_t MainThreadQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& work : batch)
        work();
    return batch.size();
}

bool MainThreadQueue::waitForWork(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    return posted_.wait_until(lock, until, [this] { return !pending_.empty(); });
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

} // namespace engine
