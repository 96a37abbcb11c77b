#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Node.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Small pieces the panels share: named lookups that report what a scene file lacks, timelines
// that may be missing, and application-event listeners removed by name when a panel leaves.
namespace panel {

// One diagnostic line through the analytics bridge's log.
void diagnose(std::string_view owner, std::string_view what);

// The node of that name below (or at) `root`, of type T; null, with one diagnostic, when the file
// lacks it or it has another type.
template <class T = engine::Node>
T* find(engine::Node* root, std::string_view name, std::string_view owner) {
    auto* node = root ? engine::ui::Helper::seekNodeByName(root, name) : nullptr;
    auto* typed = dynamic_cast<T*>(node);
    if (!typed)
        diagnose(owner, std::string(node ? "wrong node type: " : "no node: ") + std::string(name));
    return typed;
}

// A fresh timeline of the file; null, with one diagnostic, when the file is missing.
engine::RefPtr<engine::ActionTimeline> timeline(std::string_view file, std::string_view owner);

// Plays the animation when the timeline has it; otherwise one diagnostic and false.
bool play(engine::ActionTimeline* timeline, std::string_view animation, bool loop, std::string_view owner);

void setVisible(engine::Node* node, bool visible);

// Listeners of application events a panel holds while it is entered. Leaving removes this panel's
// own listeners only: a scene that enters during a cross-fade registers the same event names
// before the old scene has left, and removal by name would silence it.
class EventListeners {
public:
    void listen(std::string_view eventName, std::function<void(engine::EventCustom*)> callback);
    void removeAll();

private:
    std::vector<engine::RefPtr<engine::EventListenerCustom>> listeners_;
};

// Raises an application event on the main thread, carrying `data` for the dispatch.
void raise(std::string_view eventName, const void* data = nullptr);

} // namespace panel
