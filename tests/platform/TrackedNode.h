#pragma once

#include "platform/engine/Node.h"

// A node that says when it has been destroyed, for the tests of who keeps nodes alive.
class TrackedNode : public engine::Node {
public:
    static engine::RefPtr<TrackedNode> create(bool& destroyed) {
        return engine::RefPtr<TrackedNode>(new TrackedNode(destroyed));
    }
    ~TrackedNode() override { destroyed_ = true; }

private:
    explicit TrackedNode(bool& destroyed) : destroyed_(destroyed) {}
    bool& destroyed_;
};
