/*
 * Keeps two scenes alive during a timed change. On entering, it turns events off, tells the old
 * scene it is leaving, enters the new one and starts a timer that ends in `finish`. On leaving, it
 * turns events back on and completes the calls both scenes are owed.
 */
#include "platform/engine/TransitionFade.h"

#include "platform/engine/Director.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"

namespace engine {

TransitionScene::TransitionScene(float duration, RefPtr<Scene> inScene)
    : duration_(duration), inScene_(std::move(inScene)),
      outScene_(Director::getInstance()->getRunningScene()) {
    init();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    auto* director = Director::getInstance();
    director->getEventDispatcher()->setEnabled(false);
    if (outScene_)
        outScene_->onExitTransitionDidStart();
    if (inScene_)
        inScene_->onEnter();
    runAction(Sequence::create(DelayTime::create(duration_), CallFunc::create([this] { finish(); })));
}

void TransitionScene::finish() {
    auto* director = Director::getInstance();
    // Another scene change has taken this fade's place; it no longer hands over.
    if (director->getRunningScene() != this || director->isSceneChangePending())
        return;
    director->replaceScene(inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (outScene_)
        outScene_->onExit();
    if (!inScene_)
        return;
    // The new scene had its `onEnter` when the fade began, so a handover owes it only the
    // finishing call.
    if (handedOver_) {
        inScene_->onEnterTransitionDidFinish();
        return;
    }
    // Cut short by another scene change: the incoming scene leaves with the fade.
    inScene_->onExitTransitionDidStart();
    inScene_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (outScene_)
        outScene_->cleanup();
    // Releases the old scene after its cleanup; until then the transition holds a reference to it.
    outScene_.reset();
}

RefPtr<TransitionFade> TransitionFade::create(float duration, RefPtr<Scene> scene, const Color3B& color) {
    return RefPtr<TransitionFade>(new TransitionFade(duration, std::move(scene), color));
}

} // namespace engine
