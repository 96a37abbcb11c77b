/*
 * Declares actions that have no course over time: callbacks, visibility, position and removal. A
 * parent such as Sequence starts them and triggers the effect through update(). Constructors are
 * private, so instances come from create() as RefPtr.
 */
#pragma once

#include "platform/engine/Action.h"
#include "platform/engine/Geometry.h"

#include <functional>

namespace engine {

// The action stores the function itself, so whatever it captures lives at least as long as the
// action does.
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    void update(float time) override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

// A call that receives the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
    void update(float time) override;

private:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    std::function<void(Node*)> function_;
};

// Sets the visible flag in one call, where FadeIn works through the opacity over time.
class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(float time) override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(float time) override;

private:
    Hide() = default;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    void update(float time) override;

private:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

// The flag goes unchanged to removeFromParentAndCleanup(); it is true unless the caller says
// otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    void update(float time) override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

} // namespace engine
