#include "core/AppEvents.h"

#include "platform/engine/Director.h"
#include "platform/engine/MainThreadQueue.h"

#include <deque>
#include <mutex>
#include <optional>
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

    // Without a poll interval the event goes out as soon as the ones before it have.
    void add(std::string name, std::optional<std::chrono::milliseconds> pollInterval) {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(name), pollInterval});
    }

    // Hands over, in order, every event before the first one still waiting for the dispatcher.
    // Returns whether none is left waiting.
    bool release() {
        std::lock_guard lock(mutex_);
        const bool enabled = eventDispatcher().isEnabled();
        while (!waiting_.empty() && (enabled || !waiting_.front().pollInterval)) {
            engine::MainThreadQueue::getInstance().post(
                [event = std::move(waiting_.front())] { deliver(event.name, event.pollInterval); });
            waiting_.pop_front();
        }
        return waiting_.empty();
    }

private:
    struct Waiting {
        std::string name;
        std::optional<std::chrono::milliseconds> pollInterval;
    };

    // On the main thread. The dispatcher may have been switched off again since the hand-over (a
    // scene change does so while it runs); an event promised for an enabled dispatcher waits again.
    static void deliver(const std::string& name, std::optional<std::chrono::milliseconds> pollInterval) {
        if (pollInterval && !eventDispatcher().isEnabled()) {
            AppEvents::dispatchWhenEnabled(name, *pollInterval);
            return;
        }
        dispatchNow(name);
    }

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
    HandOver::getInstance().add(std::string(name), std::nullopt);
    HandOver::getInstance().release();
}

void dispatchWhenEnabled(std::string_view name, std::chrono::milliseconds pollInterval) {
    if (onMainThread() && eventDispatcher().isEnabled()) {
        dispatchNow(std::string(name));
        return;
    }
    HandOver::getInstance().add(std::string(name), pollInterval);
    if (HandOver::getInstance().release())
        return;
    // The dispatcher is looked at only inside release(): between a separate look and the
    // hand-over a scene change may switch it off again, and the event would be left behind.
    std::thread([pollInterval] {
        do
            std::this_thread::sleep_for(pollInterval);
        while (!HandOver::getInstance().release());
    }).detach();
}

} // namespace AppEvents
