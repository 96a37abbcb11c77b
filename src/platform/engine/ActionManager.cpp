/*
 * Keeps the running actions in one list and steps them frame by frame. Removing an action marks
 * its entry and stops it; the entry is erased at once outside an update, or at the end of the
 * update in progress, so a step may add and remove actions while the loop runs. Pausing is
 * recorded per node in a separate set and holds for all actions of that node, including those
 * added later.
 */
#include "platform/engine/ActionManager.h"

#include "platform/engine/Node.h"

#include <algorithm>

namespace engine {

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target)
        return;
    // Passing false does not resume a node that is already paused.
    if (paused)
        pausedTargets_.insert(target);
    action->startWithTarget(target);
    // With frame_ at 8, an action added between updates gets 9 and is stepped by the next update,
    // which raises frame_ to 9 first.
    entries_.push_back({std::move(action), target, frame_ + 1});
}

template <class Predicate> void ActionManager::removeWhere(Predicate predicate) {
    for (auto& entry : entries_) {
        if (entry.removed || !predicate(entry))
            continue;
        // Marked before stop() runs, so searches made from inside it no longer find the entry.
        entry.removed = true;
        // Stopping tells composite actions in the middle of a step to go no further.
        entry.action->stop();
    }
    if (!updating_)
        compact();
}

void ActionManager::compact() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
}

void ActionManager::removeAction(Action* action) {
    // The flag limits the removal to the first match, as the same action may stand in the list
    // more than once.
    bool first = true;
    removeWhere([&](const Entry& entry) {
        bool match = first && entry.action == action;
        first = first && !match;
        return match;
    });
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    bool first = true;
    removeWhere([&](const Entry& entry) {
        bool match = first && entry.target == target && entry.action->getTag() == tag;
        first = first && !match;
        return match;
    });
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    removeWhere([&](const Entry& entry) { return entry.target == target && entry.action->getTag() == tag; });
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    removeWhere([&](const Entry& entry) { return entry.target == target; });
}

void ActionManager::removeAllActions() {
    removeWhere([](const Entry&) { return true; });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // Removed entries can still be in the list during an update and have to be skipped.
    for (const auto& entry : entries_)
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag)
            return entry.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [target](const Entry& entry) { return !entry.removed && entry.target == target; });
}

size_t ActionManager::getNumberOfRunningActions() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.removed; });
}

void ActionManager::pauseTarget(const Node* target) {
    pausedTargets_.insert(target);
}

void ActionManager::resumeTarget(const Node* target) {
    pausedTargets_.erase(target);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return pausedTargets_.contains(target);
}

void ActionManager::forgetTarget(const Node* target) {
    removeAllActionsFromTarget(target);
    // The set holds bare addresses. If the mark stayed, a later node created at the same address
    // would start out paused.
    pausedTargets_.erase(target);
}

void ActionManager::update(float delta) {
    ++frame_;
    updating_ = true;
    // Entries appended meanwhile start next frame; indices stay valid because nothing is erased
    // until the loop is over.
    for (size_t i = 0, count = entries_.size(); i < count; ++i) {
        if (entries_[i].removed || entries_[i].firstFrame > frame_ ||
            (!pausedTargets_.empty() && pausedTargets_.contains(entries_[i].target)))
            continue;
        // Both stay alive through the step even if the step removes them.
        RefPtr<Action> action = entries_[i].action;
        RefPtr<Node> target = entries_[i].target;
        action->step(delta);
        // The entry is looked up by index again, because an action added during the step may have
        // moved the vector's storage.
        if (entries_[i].removed || !action->isDone())
            continue;
        entries_[i].removed = true;
        action->stop();
    }
    updating_ = false;
    compact();
}

} // namespace engine
