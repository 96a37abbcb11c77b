#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"

#include <set>
#include <string>
#include <string_view>

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

// Finds the table's nodes by name paths ("Player1/PlayersTurn") below the scene file's root and
// creates the timelines of embedded scene files. A node or animation the scene file lacks is one
// diagnostic naming the file and the path, the first time it is asked for; callers skip the step.
class SceneLookup {
public:
    SceneLookup() = default;
    SceneLookup(engine::Node* root, std::string sceneFileName);

    engine::Node* root() const { return root_; }
    const std::string& sceneFileName() const { return sceneFileName_; }

    // The node at the path of names below the root, or null (with one diagnostic).
    engine::Node* node(std::string_view path) const;
    // The child at the path below `parent`, or null (with one diagnostic).
    engine::Node* child(engine::Node* parent, std::string_view path) const;
    template <class T> T* nodeAs(std::string_view path) const { return as<T>(node(path), path); }
    template <class T> T* childAs(engine::Node* parent, std::string_view path) const {
        return as<T>(child(parent, path), path);
    }
    // Without a diagnostic: for nodes that are optional by design.
    static engine::Node* find(engine::Node* parent, std::string_view path);

    // A new timeline of `file` running on `target`; null when the file or the target is missing.
    engine::ActionTimeline* runTimeline(engine::Node* target, std::string_view file) const;
    // Plays the animation on the timeline; false (one diagnostic) when the timeline lacks it.
    bool play(engine::ActionTimeline* timeline, std::string_view animation, bool loop,
              std::string_view file = {}) const;
    // A new timeline of `file` on `target`, playing `animation`; null when any of them is missing.
    engine::ActionTimeline* runAndPlay(engine::Node* target, std::string_view file, std::string_view animation,
                                       bool loop) const;

    // One diagnostic line about the scene file, once per distinct text.
    void report(const std::string& what) const;

    static void setVisible(engine::Node* node, bool visible);
    static void setText(engine::Node* label, const std::string& text);
    static void setTouchEnabled(engine::Node* widget, bool enabled);
    static void stopActions(engine::Node* node);

private:
    template <class T> T* as(engine::Node* found, std::string_view path) const {
        if (!found)
            return nullptr;
        auto* typed = dynamic_cast<T*>(found);
        if (!typed)
            report("node \"" + std::string(path) + "\" is not of the expected type");
        return typed;
    }

    engine::Node* root_ = nullptr;
    std::string sceneFileName_;
    mutable std::set<std::string, std::less<>> reported_;
};
