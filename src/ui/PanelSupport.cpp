/*
 * Sends panel diagnostics to the log, makes and plays timelines, and adds, removes and raises
 * application events. A timeline or animation that is missing ends in one log line and a null or
 * false result, so a panel can go on without it. What EventListeners::listen registers stays with
 * the dispatcher until removeAll takes it off.
 */
#include "ui/PanelSupport.h"

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/SceneReader.h"
#include "services/LPHelper.h"


namespace panel {

void diagnose(std::string_view owner, std::string_view what) {
    LPHelper().printLog(std::string(owner) + ": " + std::string(what));
}

engine::RefPtr<engine::ActionTimeline> timeline(std::string_view file, std::string_view owner) {
    auto made = engine::SceneReader::createTimeline(std::string(file));
    if (!made)
        diagnose(owner, "no timeline: " + std::string(file));
    return made;
}

bool play(engine::ActionTimeline* timeline, std::string_view animation, bool loop, std::string_view owner) {
    const std::string name(animation);
    // A null timeline and a missing animation give the same log line, so callers may pass the
    // result of timeline() unchecked.
    if (!timeline || !timeline->IsAnimationInfoExists(name)) {
        diagnose(owner, "no animation: " + name);
        return false;
    }
    timeline->play(name, loop);
    return true;
}

void setVisible(engine::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

void EventListeners::listen(std::string_view eventName, std::function<void(engine::EventCustom*)> callback) {
    auto* listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        std::string(eventName), std::move(callback));
    listeners_.emplace_back(listener);
}

void EventListeners::removeAll() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const auto& listener : listeners_)
        dispatcher->removeEventListener(listener.get());
    // Emptying the list makes a second removeAll do nothing and leaves the object ready for the
    // next round of listen calls.
    listeners_.clear();
}

void raise(std::string_view eventName, const void* data) {
    // Listeners only read what the event carries.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(std::string(eventName),
                                                                               const_cast<void*>(data));
}

} // namespace panel
