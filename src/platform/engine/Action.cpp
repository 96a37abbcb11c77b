/*
 * Keeps an action's target and turns step times into progress, ending with a single update(1)
 * until the action is started again.
 */
#include "platform/engine/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    // The original target stays readable after the stop.
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float delta) {
    if (done_)
        return;
    elapsed_ += delta;
    double duration = getDuration();
    // A zero duration ends here on the first step, before the division below.
    if (elapsed_ + kTimeTolerance >= duration) {
        done_ = true;
        update(1);
        return;
    }
    update(static_cast<float>(elapsed_ / duration));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_)
        return;
    done_ = true;
    update(1);
}

} // namespace engine
