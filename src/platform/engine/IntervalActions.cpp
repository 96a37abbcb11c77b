/*
 * Changes node properties and runs nested actions over time. startWithTarget() captures the
 * starting values, and update() takes a fraction of the duration and computes the property from
 * those values, not from the node's current ones. Sequence, Spawn and Repeat turn the fraction
 * back into time, find which parts have ended and take each through start, update and stop. A
 * callback in a part can stop its parent, so they look at getTarget() again after finishing a
 * part.
 */
#include "platform/engine/IntervalActions.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Exact at the end; eases may pass values beyond 1 on the way.
float lerp(float from, float to, float time) {
    // Adding the full difference can miss `to` by a rounding error, so the end value is returned
    // as is. Beyond the end the line goes on: from 10 to 20, time 1.1 gives 21.
    return time == 1 ? to : from + (to - from) * time;
}

Vec2 lerp(Vec2 from, Vec2 to, float time) {
    return {lerp(from.x, to.x, time), lerp(from.y, to.y, time)};
}

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::erase_if(actions, [](const auto& action) { return !action; });
    return actions;
}

// Whether the parent's time `time` has reached a part's end.
bool reaches(double time, double end) {
    // Fraction times duration can land just short of an end; the tolerance keeps the part from
    // waiting for another step.
    return time + ActionInterval::kTimeTolerance >= end;
}

} // namespace

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float time) {
    getTarget()->setPosition(lerp(start_, end_, time));
}

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Each update writes the start plus a share of delta_, so moves made by others in the meantime are
// overwritten, and two MoveBy running on one node do not add up.
void MoveBy::update(float time) {
    getTarget()->setPosition(lerp(start_, start_ + delta_, time));
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    // fmod keeps the sign, so the difference lies between -360 and 360 and one correction brings
    // it within -180 to 180. From 350 to 10 the difference is -340, which becomes 20, and the node
    // ends at 370 rather than 10.
    turn_ = std::fmod(end_ - start_, 360.0f);
    if (turn_ > 180)
        turn_ -= 360;
    if (turn_ < -180)
        turn_ += 360;
}

void RotateTo::update(float time) {
    getTarget()->setRotation(lerp(start_, start_ + turn_, time));
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float time) {
    getTarget()->setRotation(lerp(start_, start_ + turn_, time));
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
}

void ScaleTo::update(float time) {
    Vec2 scale = lerp(start_, end_, time);
    getTarget()->setScale(scale.x, scale.y);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
}

void ScaleBy::update(float time) {
    Vec2 scale = lerp(start_, {start_.x * factor_.x, start_.y * factor_.y}, time);
    getTarget()->setScale(scale.x, scale.y);
}

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float time) {
    long opacity = std::lround(lerp(start_, end_, time));
    // An ease can overshoot: from 0 to 255, time 1.2 gives 306, which a plain cast would wrap to
    // 50.
    getTarget()->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0L, 255L)));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    float duration = 0;
    for (const auto& action : actions)
        duration += action->getDuration();
    return RefPtr<Sequence>(new Sequence(std::move(actions), duration));
}

// Entries must not be null. ends_ gets running totals, so part i spans ends_[i - 1] to ends_[i]:
// durations 1, 0 and 2 give 1, 1 and 3.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {
    double end = 0;
    for (const auto& action : actions_)
        ends_.push_back(end += action->getDuration());
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float time) {
    // At the end the remaining parts are finished outright, whatever rounding did to the summed
    // durations.
    bool finishing = time >= 1;
    double now = static_cast<double>(time) * getDuration();
    // One update can finish several parts, so a long frame skips none. With ends 1, 1 and 3, time
    // 0.5 means 1.5: the first part ends, the zero-length one runs, and the last gets (1.5 - 1) /
    // 2 = 0.25.
    while (current_ < actions_.size()) {
        FiniteTimeAction& action = *actions_[current_];
        // A part starts only when its turn comes, so it captures the node as the parts before it
        // left it.
        if (!currentStarted_) {
            action.startWithTarget(getTarget());
            currentStarted_ = true;
        }
        double begin = current_ == 0 ? 0 : ends_[current_ - 1];
        if (finishing || reaches(now, ends_[current_])) {
            action.update(1);
            // A call in the sequence may have stopped it (stop() has stopped the part too).
            if (!getTarget())
                return;
            ++current_;
            currentStarted_ = false;
            action.stop();
            continue;
        }
        // With time at 0 or above the divisor is not 0: a zero-length part ends where the one
        // before it did, so it was reached above.
        action.update(static_cast<float>((now - begin) / action.getDuration()));
        return;
    }
}

// Only a part that has started and not finished is stopped here; the others were stopped by
// update() or never began.
void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size())
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    float duration = 0;
    for (const auto& action : actions)
        duration = std::max(duration, action->getDuration());
    return RefPtr<Spawn>(new Spawn(std::move(actions), duration));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& action : actions_)
        action->startWithTarget(target);
}

void Spawn::update(float time) {
    bool finishing = time >= 1;
    // With parts of 1 and 4 the duration is 4. Time 0.5 then means 2, so the first part gets 1 and
    // is stopped, and the second gets 0.5.
    double now = static_cast<double>(time) * getDuration();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        FiniteTimeAction& action = *actions_[i];
        bool finishes = finishing || reaches(now, action.getDuration());
        action.update(finishes ? 1 : static_cast<float>(now / action.getDuration()));
        // A call in a part may have stopped the spawn (stop() has stopped the parts too).
        if (!getTarget())
            return;
        if (finishes) {
            finished_[i] = true;
            action.stop();
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i])
            actions_[i]->stop();
    ActionInterval::stop();
}

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    return RefPtr<Repeat>(new Repeat(std::move(action), times));
}

// The base is initialised first, while action still holds its pointer. times_ is declared after
// inner_, so it can test it; it becomes 0 without an action, which keeps the loops and stop() away
// from a null inner_.
Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(action ? action->getDuration() * times : 0), inner_(std::move(action)),
      times_(inner_ ? times : 0) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0)
        inner_->startWithTarget(target);
}

void Repeat::update(float time) {
    bool finishing = time >= 1;
    double innerDuration = inner_ ? inner_->getDuration() : 0;
    double now = static_cast<double>(time) * getDuration();
    // An inner duration of 2 repeated 3 times lasts 6. Time 0.75 means 4.5, so rounds end at 2 and
    // 4 and the third gets (4.5 - 4) / 2 = 0.25.
    while (completed_ < times_ && (finishing || reaches(now, (completed_ + 1) * innerDuration))) {
        inner_->update(1);
        if (!getTarget())
            return;
        inner_->stop();
        // Starting again makes the inner action capture the node anew, so a MoveBy goes on from
        // where the last round ended.
        if (++completed_ < times_)
            inner_->startWithTarget(getTarget());
    }
    if (completed_ < times_)
        inner_->update(static_cast<float>((now - completed_ * innerDuration) / innerDuration));
}

void Repeat::stop() {
    if (completed_ < times_)
        inner_->stop();
    ActionInterval::stop();
}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
    return RefPtr<RepeatForever>(new RepeatForever(std::move(action)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void RepeatForever::step(float delta) {
    if (!inner_)
        return;
    inner_->step(delta);
    // A call in the round may have stopped this action: then there is no next round.
    if (!getTarget() || !inner_->isDone())
        return;
    // Read before the restart, which begins the round's time again. A round of 1 that was stepped
    // to 1.25 leaves 0.25 for the next round, so that long runs do not fall behind.
    double carried = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(getTarget());
    // A round without duration repeats once per frame rather than forever within one.
    if (carried > 0 && inner_->getDuration() > 0)
        inner_->step(static_cast<float>(carried));
}

void RepeatForever::stop() {
    if (inner_)
        inner_->stop();
    Action::stop();
}

RefPtr<TargetedAction> TargetedAction::create(RefPtr<Node> target, RefPtr<FiniteTimeAction> action) {
    return RefPtr<TargetedAction>(new TargetedAction(std::move(target), std::move(action)));
}

TargetedAction::TargetedAction(RefPtr<Node> target, RefPtr<FiniteTimeAction> action)
    : ActionInterval(action ? action->getDuration() : 0), forcedTarget_(std::move(target)),
      action_(std::move(action)) {}

// The base keeps the node given here, while action_ gets forcedTarget_ as its target. If either
// pointer is null, nothing is run.
void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (action_ && forcedTarget_)
        action_->startWithTarget(forcedTarget_);
}

void TargetedAction::update(float time) {
    if (action_ && forcedTarget_)
        action_->update(time);
}

void TargetedAction::stop() {
    if (action_ && forcedTarget_)
        action_->stop();
    ActionInterval::stop();
}

} // namespace engine
