/*
 * Bends the progress of a wrapped interval action: update sends the time through the subclass's
 * curve and hands the result to the wrapped action. Start and stop are passed on too, so the
 * wrapped action follows the life of its wrapper.
 */
#include "platform/engine/EaseActions.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kBackOvershoot = 1.70158f;

} // namespace

// The base is built before inner_, so the duration is read before the pointer is moved away; a
// null action gives a duration of 0.
ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void ActionEase::update(float time) {
    if (!inner_)
        return;
    // The end is exact whatever the curve's rounding.
    inner_->update(time >= 1 ? 1 : ease(time));
}

void ActionEase::stop() {
    if (inner_)
        inner_->stop();
    ActionInterval::stop();
}

RefPtr<EaseBackOut> EaseBackOut::create(RefPtr<ActionInterval> inner) {
    return RefPtr<EaseBackOut>(new EaseBackOut(std::move(inner)));
}

float EaseBackOut::ease(float time) const {
    float t = time - 1;
    // At time 0.5, t is -0.5 and the result about 1.088, already past the end.
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

RefPtr<EaseBackIn> EaseBackIn::create(RefPtr<ActionInterval> inner) {
    return RefPtr<EaseBackIn>(new EaseBackIn(std::move(inner)));
}

float EaseBackIn::ease(float time) const {
    // At time 0.5 this gives about -0.088, so the action first backs away from its start.
    return time * time * ((kBackOvershoot + 1) * time - kBackOvershoot);
}

RefPtr<EaseIn> EaseIn::create(RefPtr<ActionInterval> inner, float rate) {
    return RefPtr<EaseIn>(new EaseIn(std::move(inner), rate));
}

float EaseIn::ease(float time) const {
    return std::pow(time, rate_);
}

RefPtr<EaseOut> EaseOut::create(RefPtr<ActionInterval> inner, float rate) {
    return RefPtr<EaseOut>(new EaseOut(std::move(inner), rate));
}

float EaseOut::ease(float time) const {
    return std::pow(time, 1 / rate_);
}

RefPtr<EaseInOut> EaseInOut::create(RefPtr<ActionInterval> inner, float rate) {
    return RefPtr<EaseInOut>(new EaseInOut(std::move(inner), rate));
}

float EaseInOut::ease(float time) const {
    float doubled = time * 2;
    // With rate 2, time 0.25 gives 0.125 and time 0.75 gives 0.875: the second half mirrors the
    // first.
    if (doubled < 1)
        return 0.5f * std::pow(doubled, rate_);
    return 1 - 0.5f * std::pow(2 - doubled, rate_);
}

} // namespace engine
