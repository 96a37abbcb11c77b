/*
 * Declares actions that last for a duration: some change a node property, others run nested
 * actions. Property actions store their goal at creation and their start values in
 * startWithTarget(), so one object can be started again and sets out from the node's state at that
 * moment. Progress is kept inside the action objects, so one object must not sit in two parents
 * that run at the same time.
 */
#pragma once

#include "platform/engine/Action.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"

#include <vector>

namespace engine {

class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    Vec2 start_;
    Vec2 end_;
};

// The goal follows from the position at the start, so running it twice moves the node twice as
// far.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 start_;
    Vec2 delta_;
};

// Turns the short way round to the angle.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    float start_ = 0;
    float end_;
    // Signed turn from start_, between -180 and 180, worked out at each start.
    float turn_ = 0;
};

// Turns by the full amount given, so 720 means two turns, where RotateTo would take the shortest
// way.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), turn_(degrees) {}
    float start_ = 0;
    float turn_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), end_(scaleX, scaleY) {}
    Vec2 start_;
    Vec2 end_;
};

// Multiplies the scale found at the start: 2 with factor 1.5 ends at 3 and stands at 2.5 half way.
class ScaleBy : public ActionInterval {
public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    ScaleBy(float duration, float factorX, float factorY)
        : ActionInterval(duration), factor_(factorX, factorY) {}
    Vec2 start_;
    Vec2 factor_;
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

private:
    uint8_t start_ = 0;
    uint8_t end_;
};

// Starts from the node's present opacity, not from 0, so a node already at 255 shows no change.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Adds no effect of its own; in a Sequence its duration puts off the parts behind it.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Runs its actions one after the other. An instant action runs exactly at its place: on the
// step that finishes the action before it, after that action's last update.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    // Null entries are skipped, so a trailing nullptr is harmless.
    template <class... Actions> static RefPtr<Sequence> create(Actions&&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;

private:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // End of each part on the sequence's own clock, in the order of actions_ and never falling;
    // double keeps the sums finer than the float duration.
    std::vector<double> ends_;
    // Index of the part in progress, equal to actions_.size() once all are done.
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    // Null entries are dropped; with none left the duration is 0.
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... Actions> static RefPtr<Spawn> create(Actions&&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;

private:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Marks parts that have had their last update and their stop(), so that neither happens twice
    // in a run.
    std::vector<bool> finished_;
};

// The inner action is stopped and started again between rounds, so a MoveBy adds up over the
// rounds while a MoveTo stays at its goal after the first.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;

private:
    Repeat(RefPtr<FiniteTimeAction> action, unsigned times);

    RefPtr<FiniteTimeAction> inner_;
    // 0 when there is no inner action.
    unsigned times_;
    unsigned completed_ = 0;
};

// Never done; the time past the end of one round carries into the next.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    void startWithTarget(Node* target) override;
    void step(float delta) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    explicit RepeatForever(RefPtr<ActionInterval> action) : inner_(std::move(action)) {}

    // May be null: step() then does nothing, yet the action still does not count as done.
    RefPtr<ActionInterval> inner_;
};

// Runs an action on another node than the one it is started on.
class TargetedAction : public ActionInterval {
public:
    static RefPtr<TargetedAction> create(RefPtr<Node> target, RefPtr<FiniteTimeAction> action);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;

private:
    TargetedAction(RefPtr<Node> target, RefPtr<FiniteTimeAction> action);

    // When null, the inner action is not run, but its duration still counts.
    RefPtr<Node> forcedTarget_;
    RefPtr<FiniteTimeAction> action_;
};

} // namespace engine
