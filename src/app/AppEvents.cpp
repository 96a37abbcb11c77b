#include "app/AppEvents.h"

#include "platform/engine/Director.h"
#include "platform/engine/MainThreadQueue.h"

#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

engine::EventDispatcher& eventDispatcher() {
    return *engine::Director::getInstance()->getEventDispatcher();
}

void dispatchNow(const std::string& name) {
    eventDispatcher().dispatchCustomEvent(name, nullptr);
}

// Events raised off the main thread wait here in the order raised until they may be handed to
// the main thread. One that waits for the dispatcher holds back every later one, which keeps the
// order across deferred and immediate events.
class HandOver {
public:
    static HandOver& getInstance() {
        // Never destroyed: detached waiting threads may still use it while the process exits.
        static auto* instance = new HandOver;
        return *instance;
    }

    void add(std::string name, bool waitsForDispatcher) {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(name), waitsForDispatcher});
    }

    // Hands over, in order, every event before the first one still waiting for the dispatcher.
    // Returns whether none is left waiting.
    bool release() {
        std::lock_guard lock(mutex_);
        const bool enabled = eventDispatcher().isEnabled();
        while (!waiting_.empty() && (enabled || !waiting_.front().waitsForDispatcher)) {
            engine::MainThreadQueue::getInstance().post(
                [name = std::move(waiting_.front().name)] { dispatchNow(name); });
            waiting_.pop_front();
        }
        return waiting_.empty();
    }

private:
    struct Waiting {
        std::string name;
        bool waitsForDispatcher;
    };

    std::mutex mutex_;
    std::deque<Waiting> waiting_;
};

bool onMainThread() {
    return engine::Director::isMainThread();
}

} // namespace

namespace AppEvents {

void dispatch(std::string_view name) {
    if (onMainThread()) {
        dispatchNow(std::string(name));
        return;
    }
    HandOver::getInstance().add(std::string(name), false);
    HandOver::getInstance().release();
}

void dispatchWhenEnabled(std::string_view name, std::chrono::milliseconds pollInterval) {
    if (onMainThread() && eventDispatcher().isEnabled()) {
        dispatchNow(std::string(name));
        return;
    }
    HandOver::getInstance().add(std::string(name), true);
    if (HandOver::getInstance().release())
        return;
    std::thread([pollInterval] {
        while (!eventDispatcher().isEnabled())
            std::this_thread::sleep_for(pollInterval);
        HandOver::getInstance().release();
    }).detach();
}

} // namespace AppEvents
