#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"

#include <functional>
#include <string>
#include <string_view>

// Small lookups the table's parts share. A node or animation that the scene file lacks is one
// diagnostic line and a skipped step; a step that ends in a callback still calls it, so a missing
// piece of a scene file never holds the table.
namespace tablenodes {

// The node at a path of names joined by "/": the first a child of `root` or, failing that, the
// first of that name anywhere below it; each next one a direct child of the one before. Null,
// with one diagnostic, when a name is missing.
engine::Node* find(engine::Node* root, std::string_view path);
template <class T> T* findAs(engine::Node* root, std::string_view path) {
    return dynamic_cast<T*>(find(root, path));
}

// Sets a Text found at `path`; nothing when there is none.
void setText(engine::Node* root, std::string_view path, const std::string& text);
// Shows or hides the node at `path`; nothing when there is none.
void setVisible(engine::Node* root, std::string_view path, bool visible);

// Runs a new timeline of `file` on `node` and plays `animation`; `onEnd` (when given) runs when
// the animation has played once. Without the node, the file or the animation `onEnd` runs at once
// after one diagnostic. Answers the timeline (null when it could not be made).
engine::ActionTimeline* playOnce(engine::Node* node, const std::string& file, const std::string& animation,
                                 std::function<void()> onEnd = nullptr);
// Runs a new timeline of `file` on `node` without playing it; null (one diagnostic) without either.
engine::ActionTimeline* run(engine::Node* node, const std::string& file);
// The same, looping; no end callback.
engine::ActionTimeline* playLooping(engine::Node* node, const std::string& file, const std::string& animation);
// Plays an animation of a timeline already running; `onEnd` as above.
void play(engine::ActionTimeline* timeline, const std::string& animation, std::function<void()> onEnd = nullptr);

// One sound effect at pitch 1, pan 0, gain 1; answers its id.
unsigned playSound(std::string_view path);

// "$" followed by the amount.
std::string money(long long amount);

} // namespace tablenodes

namespace tablenodes {
// Runs `then` on the director's clock `seconds` from now, as an action of `host`.
void after(engine::Node* host, float seconds, std::function<void()> then);
} // namespace tablenodes
