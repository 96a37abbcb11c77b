/*
 * Resolves name paths to nodes and starts timelines on them, turning anything absent into null or
 * false plus a log line. The lookups go through the static find and the timeline calls build on
 * one another, while report remembers each text so that a repeated miss stays quiet.
 */
#include "scenes/table/SceneLookup.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Text.h"
#include "platform/engine/Widget.h"

SceneLookup::SceneLookup(engine::Node* root, std::string sceneFileName)
    : root_(root), sceneFileName_(std::move(sceneFileName)) {}

// Goes down one name per turn: "Player1/PlayersTurn" looks up "Player1", then "PlayersTurn" below
// it. An empty path gives the parent itself, and a missing name ends the walk with null.
engine::Node* SceneLookup::find(engine::Node* parent, std::string_view path) {
    engine::Node* current = parent;
    while (current && !path.empty()) {
        const size_t slash = path.find('/');
        current = current->getChildByName(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

engine::Node* SceneLookup::node(std::string_view path) const {
    return child(root_, path);
}

engine::Node* SceneLookup::child(engine::Node* parent, std::string_view path) const {
    if (!parent) {
        report("no node to look for \"" + std::string(path) + "\" in");
        return nullptr;
    }
    engine::Node* found = find(parent, path);
    if (!found)
        report("node \"" + parent->getName() + "/" + std::string(path) + "\" not found");
    return found;
}

engine::ActionTimeline* SceneLookup::runTimeline(engine::Node* target, std::string_view file) const {
    if (!target)
        return nullptr;
    auto timeline = engine::SceneReader::createTimeline(std::string(file));
    if (!timeline) {
        report("timeline file \"" + std::string(file) + "\" missing");
        return nullptr;
    }
    target->runAction(timeline);
    // The returned pointer owns nothing. The action running on the target keeps the timeline
    // alive, so do not use the pointer after stopActions on that node unless something else holds
    // a reference.
    return timeline.get();
}

bool SceneLookup::play(engine::ActionTimeline* timeline, std::string_view animation, bool loop,
                       std::string_view file) const {
    if (!timeline)
        return false;
    const std::string name(animation);
    if (!timeline->IsAnimationInfoExists(name)) {
        report("animation \"" + name + "\"" + (file.empty() ? "" : " of \"" + std::string(file) + "\"") +
               " missing");
        return false;
    }
    timeline->play(name, loop);
    return true;
}

engine::ActionTimeline* SceneLookup::runAndPlay(engine::Node* target, std::string_view file,
                                                std::string_view animation, bool loop) const {
    auto* timeline = runTimeline(target, file);
    // play accepts a null timeline, so a failure in runTimeline ends here without a second
    // diagnostic.
    if (!play(timeline, animation, loop, file))
        return nullptr;
    return timeline;
}

void SceneLookup::report(const std::string& what) const {
    if (!reported_.insert(what).second)
        return;
    engine::log("table scene \"" + sceneFileName_ + "\": " + what);
}

void SceneLookup::setVisible(engine::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

void SceneLookup::setText(engine::Node* label, const std::string& text) {
    // A null label or a node of another type fails the cast and is skipped silently.
    if (auto* asText = dynamic_cast<engine::ui::Text*>(label))
        asText->setString(text);
}

void SceneLookup::setTouchEnabled(engine::Node* widget, bool enabled) {
    if (auto* asWidget = dynamic_cast<engine::ui::Widget*>(widget))
        asWidget->setTouchEnabled(enabled);
}

void SceneLookup::stopActions(engine::Node* node) {
    if (node)
        node->stopAllActions();
}
