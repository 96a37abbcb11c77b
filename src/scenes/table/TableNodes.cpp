/*
 * Finds nodes by path, changes them and plays their timelines for the parts of the table. The
 * lookups go through find, so a missing node is logged there and the setters need no report of
 * their own. playOnce and playLooping share start, which makes a timeline, runs it on the node and
 * then plays the animation. The one-shot path continues into play, which sees to it that the end
 * callback runs once, even when there is nothing to play.
 */
#include "scenes/table/TableNodes.h"

#include "platform/engine/AudioEngine.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Text.h"

namespace tablenodes {

using engine::Node;

// For "Buttons/BackBtn", "Buttons" is first sought as a child of the root and then at any depth,
// but "BackBtn" must be a direct child of the node found. An empty path gives the root itself.
engine::Node* find(engine::Node* root, std::string_view path) {
    engine::Node* node = root;
    size_t start = 0;
    // start may equal the length after a trailing "/"; substr then gives an empty name, which is
    // skipped, so "A/" finds the same node as "A".
    while (node && start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string_view name = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // The first name may lie anywhere below the root; the rest are direct children.
        if (!name.empty())
        {
            Node* direct = node->getChildByName(name);
            // The deep search is allowed only while the walk still stands on the root.
            node = direct || node != root ? direct : engine::ui::Helper::seekNodeByName(node, name);
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (!node)
        engine::log("table: no node \"" + std::string(path) + "\"" +
                    (root ? " below \"" + root->getName() + "\"" : std::string()));
    return node;
}

void setText(engine::Node* root, std::string_view path, const std::string& text) {
    // A node that exists but is no Text is left alone without a log line, since find itself
    // succeeded.
    if (auto* label = findAs<engine::ui::Text>(root, path))
        label->setString(text);
}

void setVisible(engine::Node* root, std::string_view path, bool visible) {
    if (auto* node = find(root, path))
        node->setVisible(visible);
}

namespace {

// On each failure onEnd runs before the return, so a caller waiting for the end of an animation
// goes on without it. The returned pointer carries no ownership.
engine::ActionTimeline* start(engine::Node* node, const std::string& file, const std::string& animation,
                              bool loop, std::function<void()> onEnd) {
    if (!node) {
        if (onEnd)
            onEnd();
        return nullptr;
    }
    auto timeline = engine::SceneReader::createTimeline(file);
    if (!timeline) {
        engine::log("table: no timeline file \"" + file + "\" for \"" + node->getName() + "\"");
        if (onEnd)
            onEnd();
        return nullptr;
    }
    node->runAction(timeline);
    if (loop) {
        if (!timeline->IsAnimationInfoExists(animation))
            engine::log("table: \"" + file + "\" has no animation \"" + animation + "\"");
        timeline->play(animation, true);
    } else {
        play(timeline.get(), animation, std::move(onEnd));
    }
    return timeline.get();
}

} // namespace

engine::ActionTimeline* run(engine::Node* node, const std::string& file) {
    if (!node)
        return nullptr;
    auto timeline = engine::SceneReader::createTimeline(file);
    if (!timeline) {
        engine::log("table: no timeline file \"" + file + "\" for \"" + node->getName() + "\"");
        return nullptr;
    }
    node->runAction(timeline);
    return timeline.get();
}

engine::ActionTimeline* playOnce(engine::Node* node, const std::string& file, const std::string& animation,
                                 std::function<void()> onEnd) {
    return start(node, file, animation, false, std::move(onEnd));
}

engine::ActionTimeline* playLooping(engine::Node* node, const std::string& file, const std::string& animation) {
    return start(node, file, animation, true, nullptr);
}

void play(engine::ActionTimeline* timeline, const std::string& animation, std::function<void()> onEnd) {
    if (!timeline || !timeline->IsAnimationInfoExists(animation)) {
        engine::log("table: no animation \"" + animation + "\"");
        if (onEnd)
            onEnd();
        return;
    }
    if (onEnd) {
        // The callback stays registered on the timeline; clear it before it runs so that a later
        // play of the same animation does not call it again.
        auto shared = std::make_shared<std::function<void()>>(std::move(onEnd));
        // The callback sits behind a shared pointer so that the lambda, which is not mutable and
        // may be copied, can still empty it; all copies see the same emptied function.
        timeline->setAnimationEndCallFunc(animation, [timeline, animation, shared] {
            // Moved into a local first, because clearing the registration below may destroy this
            // lambda with everything it captured.
            auto callback = std::move(*shared);
            timeline->setAnimationEndCallFunc(animation, nullptr);
            if (callback)
                callback();
        });
    }
    timeline->play(animation, false);
}

unsigned playSound(std::string_view path) {
    return engine::AudioEngine::getInstance()->playEffect(path, false, 1, 0, 1);
}

// No grouping and no special sign handling: 1500 gives "$1500" and -5 gives "$-5".
std::string money(long long amount) {
    return "$" + std::to_string(amount);
}

} // namespace tablenodes

#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"

namespace tablenodes {

// Without a host there is no delay: the step runs at once. It must not be empty, as it is called
// unchecked. Since the wait is an action of the host, stopAllActions on that node also drops the
// pending step.
void after(engine::Node* host, float seconds, std::function<void()> then) {
    if (!host) {
        then();
        return;
    }
    host->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                             engine::CallFunc::create(std::move(then))));
}

} // namespace tablenodes
