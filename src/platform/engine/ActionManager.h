#pragma once

#include "platform/engine/Action.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

// Steps every running action once per frame, in the order the actions were started. An action
// started during a frame takes its first step in the next frame, so it never receives time that
// passed before it began.
class ActionManager {
public:
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    // Forgets a node that is going away.
    void forgetTarget(const Node* target);

    void update(float delta);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        uint64_t firstFrame;
        bool removed = false;
    };

    template <class Predicate> void removeWhere(Predicate predicate);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_set<const Node*> pausedTargets_;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

} // namespace engine
