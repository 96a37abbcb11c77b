/*
 * Counts emission time for an emitter of finite duration and stops it when the time is up.
 */
#include "platform/engine/ParticleSystem.h"

namespace engine {

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    return RefPtr<ParticleSystem>(new ParticleSystem(file));
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
}

void ParticleSystem::stopSystem() {
    active_ = false;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float delta) {
    if (!active_ || duration_ == DURATION_INFINITY)
        return;
    elapsed_ += delta;
    // The margin absorbs rounding: 0.9999995 already ends a duration of 1.
    if (elapsed_ + 1e-6 < duration_)
        return;
    stopSystem();
    // Comes last, because removal may delete this object.
    if (autoRemoveOnFinish_)
        removeFromParent();
}

} // namespace engine
