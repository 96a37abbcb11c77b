#pragma once

#include "platform/engine/Ref.h"

namespace engine {

class Node;

// Something a node does over time on the director's clock. The action manager steps running
// actions once per frame with the frame's time.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Node* getTarget() const { return target_; }
    // The node the action was started on; differs from the target only for targeted actions.
    Node* getOriginalTarget() const { return originalTarget_; }

    virtual void startWithTarget(Node* target);
    // Advances by `delta` seconds.
    virtual void step(float delta) = 0;
    // Applies progress `time` in [0, 1].
    virtual void update(float time) { (void)time; }
    virtual bool isDone() const = 0;
    virtual void stop();

protected:
    Action() = default;

private:
    int tag_ = INVALID_TAG;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}

private:
    float duration_;
};

// An action that runs for its duration. It finishes on the first step at which the elapsed time
// reaches the duration, and its last update is exactly 1 so end states carry no rounding.
class ActionInterval : public FiniteTimeAction {
public:
    // Steps closer than this to the duration count as reaching it, so that 30 frames of 1/60 s
    // finish a 0.5 s action although their float sum falls just short.
    static constexpr double kTimeTolerance = 1e-6;

    void startWithTarget(Node* target) override;
    void step(float delta) override;
    bool isDone() const override { return done_; }
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float delta) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

} // namespace engine
