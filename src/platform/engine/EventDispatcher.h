#pragma once

#include "platform/engine/EventListener.h"

#include <atomic>
#include <map>
#include <string_view>
#include <vector>

namespace engine {

class Node;

// Delivers custom, touch and keyboard events to listeners on the main thread. Order: fixed
// priorities below 0 (lowest first), then scene-graph listeners front to back (global z-order,
// then drawing order), then fixed priorities above 0. Equal priorities keep the order in which
// they were added. A scene-graph listener hears only while its node is on stage. Listeners added
// during a dispatch hear the next event; listeners removed during a dispatch hear nothing more.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    // `priority` must not be 0, which is reserved for scene-graph listeners.
    void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority);
    // A custom listener with fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                EventListenerCustom::Callback callback);

    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(std::string_view eventName);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view customEventName) const;

    // While disabled nothing is delivered. Safe to query from any thread.
    void setEnabled(bool enabled) { enabled_.store(enabled); }
    bool isEnabled() const { return enabled_.load(); }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // One phase of one touch; the engine's input and the test pump call it.
    void dispatchTouch(EventTouch::EventCode phase, Touch& touch);

private:
    using Listeners = std::vector<RefPtr<EventListener>>;

    void add(RefPtr<EventListener> listener);
    void unregister(EventListener* listener);
    template <class Predicate> void removeWhere(Predicate predicate);
    // The listeners that may hear an event now, in delivery order.
    Listeners deliveryOrder(const Listeners& candidates) const;
    static bool canHear(const EventListener& listener);
    void dispatchCustom(EventCustom& event);
    void dispatchKeyboard(EventKeyboard& event);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, Listeners> claimedTouches_;
    std::atomic<bool> enabled_{true};
    unsigned nextOrderOfArrival_ = 0;
};

} // namespace engine
