/*
 * Keeps one list of registered listeners and delivers events to them synchronously. Each dispatch
 * picks the listeners of the right kind, has deliveryOrder filter and sort a copy, then calls them
 * one at a time, checking again before each call because an earlier callback may have changed
 * things. Touches differ: the first phase records who claimed the touch under its id, and later
 * phases go to those claimers alone. Removal clears a listener's registered flag and its claims,
 * which is how copies already being walked learn of it.
 */
#include "platform/engine/EventDispatcher.h"

#include "platform/engine/Director.h"
#include "platform/engine/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

bool isAncestorOrSelf(const Node* ancestor, const Node* node) {
    for (; node; node = node->getParent())
        if (node == ancestor)
            return true;
    return false;
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() = default;

// A listener that is already registered is ignored rather than moved. The node is kept as a raw
// pointer and read in later dispatches, so the listener must be removed before the node is
// destroyed.
void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node) {
    if (!listener || !node || listener->registered_)
        return;
    listener->fixedPriority_ = 0;
    listener->node_ = node;
    add(std::move(listener));
}

void EventDispatcher::addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority) {
    if (!listener || priority == 0 || listener->registered_)
        return;
    listener->fixedPriority_ = priority;
    listener->node_ = nullptr;
    add(std::move(listener));
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             EventListenerCustom::Callback callback) {
    auto listener = EventListenerCustom::create(eventName, std::move(callback));
    // A new listener with priority 1 is always accepted, so the list holds a reference and the
    // returned raw pointer stays valid until removal.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::add(RefPtr<EventListener> listener) {
    listener->registered_ = true;
    listener->orderOfArrival_ = ++nextOrderOfArrival_;
    listeners_.push_back(std::move(listener));
}

// Claims are dropped along with the flag so that a removed listener gets no further phase of a
// touch in progress.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    for (auto& [id, claimers] : claimedTouches_)
        std::erase(claimers, listener);
}

template <class Predicate> void EventDispatcher::removeWhere(Predicate predicate) {
    // Erasing from the list is safe during a dispatch: deliveries walk their own snapshot.
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& listener) {
        if (!predicate(*listener))
            return false;
        // Runs while the list still owns the listener, so dropping its claims cannot destroy it
        // midway.
        unregister(listener);
        return true;
    });
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    removeWhere([listener](const EventListener& candidate) { return &candidate == listener; });
}

void EventDispatcher::removeCustomEventListeners(std::string_view eventName) {
    removeWhere([eventName](const EventListener& listener) {
        return listener.getType() == EventListener::Type::CUSTOM &&
               static_cast<const EventListenerCustom&>(listener).getEventName() == eventName;
    });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    removeWhere([node, recursive](const EventListener& listener) {
        // Fixed-priority listeners have no node; without this check a null node with recursive
        // false would match all of them.
        if (!listener.node_)
            return false;
        return recursive ? isAncestorOrSelf(node, listener.node_) : listener.node_ == node;
    });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    removeWhere([type](const EventListener& listener) { return listener.getType() == type; });
}

void EventDispatcher::removeAllEventListeners() {
    removeWhere([](const EventListener&) { return true; });
}

bool EventDispatcher::hasEventListener(std::string_view customEventName) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [customEventName](const auto& listener) {
        return listener->getType() == EventListener::Type::CUSTOM &&
               static_cast<const EventListenerCustom&>(*listener).getEventName() == customEventName;
    });
}

bool EventDispatcher::canHear(const EventListener& listener) {
    if (!listener.registered_ || !listener.enabled_)
        return false;
    return !listener.node_ || listener.node_->isRunning();
}

// Splits the candidates by the sign of their priority, sorts each group and joins them. The result
// holds references, so a listener removed by a callback stays alive until the walk ends.
EventDispatcher::Listeners EventDispatcher::deliveryOrder(const Listeners& candidates) const {
    Listeners fixedBefore, sceneGraph, fixedAfter;
    for (const auto& listener : candidates) {
        if (!canHear(*listener))
            continue;
        if (listener->fixedPriority_ < 0)
            fixedBefore.push_back(listener);
        else if (listener->fixedPriority_ > 0)
            fixedAfter.push_back(listener);
        else
            sceneGraph.push_back(listener);
    }
    auto byPriority = [](const auto& a, const auto& b) {
        if (a->fixedPriority_ != b->fixedPriority_)
            return a->fixedPriority_ < b->fixedPriority_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    };
    std::sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
    std::sort(fixedAfter.begin(), fixedAfter.end(), byPriority);

    if (!sceneGraph.empty()) {
        // Drawing position of every node on stage; the front is drawn last.
        std::vector<Node*> drawn;
        if (Scene* running = Director::getInstance()->getRunningScene())
            running->visit([&drawn](Node* node) { drawn.push_back(node); });
        sortByGlobalZOrder(drawn, [](const Node* node) { return node; });
        std::unordered_map<const Node*, size_t> drawIndex;
        // The size before the insertion is the node's position: 0 for the first drawn, then 1, 2
        // and so on.
        for (const Node* node : drawn)
            drawIndex.emplace(node, drawIndex.size());
        auto rank = [&drawIndex](const Node* node) {
            auto found = drawIndex.find(node);
            // A node the walk did not reach ranks with the first drawn one, at the back.
            return found == drawIndex.end() ? size_t{0} : found->second;
        };
        // Higher global z comes first, then the node drawn later: positions 7 and 3 at the same z
        // are heard as 7, 3. Listeners on one node keep their order of arrival.
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [&](const auto& a, const auto& b) {
            if (a->node_->getGlobalZOrder() != b->node_->getGlobalZOrder())
                return a->node_->getGlobalZOrder() > b->node_->getGlobalZOrder();
            if (a->node_ != b->node_)
                return rank(a->node_) > rank(b->node_);
            return a->orderOfArrival_ < b->orderOfArrival_;
        });
    }

    Listeners ordered = std::move(fixedBefore);
    ordered.insert(ordered.end(), sceneGraph.begin(), sceneGraph.end());
    ordered.insert(ordered.end(), fixedAfter.begin(), fixedAfter.end());
    return ordered;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !isEnabled())
        return;
    switch (event->getType()) {
    case Event::Type::CUSTOM:
        dispatchCustom(static_cast<EventCustom&>(*event));
        break;
    case Event::Type::KEYBOARD:
        dispatchKeyboard(static_cast<EventKeyboard&>(*event));
        break;
    // A touch event needs its Touch as well, so touches arrive through dispatchTouch and one
    // passed here reaches nobody.
    case Event::Type::TOUCH:
        break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on this stack frame, so a callback must not keep its pointer.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustom(EventCustom& event) {
    Listeners named;
    for (const auto& listener : listeners_)
        if (listener->getType() == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom&>(*listener).getEventName() == event.getEventName())
            named.push_back(listener);
    for (const auto& listener : deliveryOrder(named)) {
        if (event.isStopped())
            break;
        auto& custom = static_cast<EventListenerCustom&>(*listener);
        if (!canHear(custom) || !custom.onCustomEvent)
            continue;
        event.setCurrentTarget(custom.node_);
        // The copy keeps the function alive if the callback replaces its own onCustomEvent.
        auto callback = custom.onCustomEvent;
        callback(&event);
    }
}

void EventDispatcher::dispatchKeyboard(EventKeyboard& event) {
    Listeners keyboard;
    for (const auto& listener : listeners_)
        if (listener->getType() == EventListener::Type::KEYBOARD)
            keyboard.push_back(listener);
    for (const auto& listener : deliveryOrder(keyboard)) {
        if (event.isStopped())
            break;
        auto& keys = static_cast<EventListenerKeyboard&>(*listener);
        if (!canHear(keys))
            continue;
        event.setCurrentTarget(keys.node_);
        auto callback = event.isPressed() ? keys.onKeyPressed : keys.onKeyReleased;
        if (callback)
            callback(event.getKeyCode(), &event);
    }
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode phase, Touch& touch) {
    bool finished = phase == EventTouch::EventCode::ENDED || phase == EventTouch::EventCode::CANCELLED;
    if (!isEnabled()) {
        // The claim of a touch that ends unheard must not outlive it.
        if (finished)
            claimedTouches_.erase(touch.getID());
        return;
    }
    EventTouch event(phase);
    if (phase == EventTouch::EventCode::BEGAN) {
        Listeners touchListeners;
        for (const auto& listener : listeners_)
            if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
                touchListeners.push_back(listener);
        // Clears claims left by an earlier touch with the same id whose end was never dispatched.
        claimedTouches_[touch.getID()].clear();
        for (const auto& listener : deliveryOrder(touchListeners)) {
            auto& oneByOne = static_cast<EventListenerTouchOneByOne&>(*listener);
            if (!canHear(oneByOne) || !oneByOne.onTouchBegan)
                continue;
            event.setCurrentTarget(oneByOne.node_);
            auto began = oneByOne.onTouchBegan;
            // A listener that removed itself while answering is not recorded, as unregister has
            // already run and would not clear the claim again.
            if (!began(&touch, &event) || !oneByOne.registered_)
                continue;
            claimedTouches_[touch.getID()].push_back(listener);
            // The claim is stored first, so the listener that ends the walk still gets the later
            // phases.
            if (oneByOne.isSwallowTouches() || event.isStopped())
                break;
        }
        return;
    }
    auto found = claimedTouches_.find(touch.getID());
    // No entry: the touch has already finished, or its beginning came while the dispatcher was
    // disabled.
    if (found == claimedTouches_.end())
        return;
    // A copy, since a callback may remove listeners and so change the stored list. A finished
    // touch loses its entry before the handlers run, so a new touch they start under the same id
    // keeps its claims.
    Listeners claimers = found->second;
    if (finished)
        claimedTouches_.erase(found);
    for (const auto& listener : claimers) {
        auto& oneByOne = static_cast<EventListenerTouchOneByOne&>(*listener);
        // Only registration counts here: a claimer disabled or taken off stage midway still
        // receives the rest of its touch.
        if (!oneByOne.registered_)
            continue;
        event.setCurrentTarget(oneByOne.node_);
        std::function<void(Touch*, Event*)> handler;
        switch (phase) {
        case EventTouch::EventCode::MOVED:
            handler = oneByOne.onTouchMoved;
            break;
        case EventTouch::EventCode::ENDED:
            handler = oneByOne.onTouchEnded;
            break;
        case EventTouch::EventCode::CANCELLED:
            handler = oneByOne.onTouchCancelled;
            break;
        case EventTouch::EventCode::BEGAN:
            break;
        }
        if (handler)
            handler(&touch, &event);
        if (event.isStopped())
            break;
    }
}

} // namespace engine
