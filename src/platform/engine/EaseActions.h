/*
 * Wraps an interval action so that it moves along a curve instead of evenly. The base class
 * forwards start, update and stop to the wrapped action, and a subclass adds just the curve
 * through ease. Objects come from the static create functions, as the constructors are not public.
 */
#pragma once

#include "platform/engine/Action.h"

namespace engine {

// Runs an action with its progress reshaped by an easing curve that keeps 0 at 0 and 1 at 1.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;

protected:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    // Maps even progress to curved progress. It is not asked once time reaches 1, and its result
    // may leave the range 0 to 1, as the back curves do.
    virtual float ease(float time) const = 0;

private:
    // May be null; the action then has duration 0 and updates do nothing.
    RefPtr<ActionInterval> inner_;
};

// Overshoots the end a little and settles back.
class EaseBackOut : public ActionEase {
public:
    static RefPtr<EaseBackOut> create(RefPtr<ActionInterval> inner);

protected:
    float ease(float time) const override;

private:
    using ActionEase::ActionEase;
};

// Dips below 0 first, then speeds to the end.
class EaseBackIn : public ActionEase {
public:
    static RefPtr<EaseBackIn> create(RefPtr<ActionInterval> inner);

protected:
    float ease(float time) const override;

private:
    using ActionEase::ActionEase;
};

// Progress time^rate: starts slowly.
class EaseIn : public ActionEase {
public:
    static RefPtr<EaseIn> create(RefPtr<ActionInterval> inner, float rate);

protected:
    float ease(float time) const override;

private:
    EaseIn(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float rate_;
};

// Progress time^(1/rate): ends slowly.
class EaseOut : public ActionEase {
public:
    static RefPtr<EaseOut> create(RefPtr<ActionInterval> inner, float rate);

protected:
    float ease(float time) const override;

private:
    EaseOut(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    // Used as a divisor, so it must not be 0.
    float rate_;
};

class EaseInOut : public ActionEase {
public:
    static RefPtr<EaseInOut> create(RefPtr<ActionInterval> inner, float rate);

protected:
    float ease(float time) const override;

private:
    EaseInOut(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float rate_;
};

} // namespace engine
