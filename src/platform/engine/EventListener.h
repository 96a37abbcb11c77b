#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

#include <functional>
#include <string>

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { CUSTOM, TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return type_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Set while the listener is in a dispatcher; removal clears it at once, so a listener removed
    // during a dispatch receives nothing more.
    bool isRegistered() const { return registered_; }
    // 0 for scene-graph priority.
    int getFixedPriority() const { return fixedPriority_; }
    Node* getAssociatedNode() const { return node_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    int fixedPriority_ = 0;
    Node* node_ = nullptr;
    unsigned orderOfArrival_ = 0;
};

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;
    static RefPtr<EventListenerCustom> create(std::string eventName, Callback callback);

    const std::string& getEventName() const { return eventName_; }
    Callback onCustomEvent;

private:
    EventListenerCustom(std::string eventName, Callback callback)
        : EventListener(Type::CUSTOM), onCustomEvent(std::move(callback)), eventName_(std::move(eventName)) {}
    std::string eventName_;
};

// One touch at a time: the listener claims a touch by answering true in onTouchBegan and then
// receives its moves and its end. A swallowing listener keeps a claimed touch from the listeners
// behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create();

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool swallowTouches_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

} // namespace engine
