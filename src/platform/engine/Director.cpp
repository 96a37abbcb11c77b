/*
 * Runs the frame loop and switches scenes. Scene calls edit the stack at once but only queue the
 * switch in nextScene_; mainLoop carries it out after the scheduler and actions have been updated,
 * so their callbacks finish with the old scene still running. Once ending_ is set, the next
 * mainLoop tears everything down instead of running a frame.
 */
#include "platform/engine/Director.h"

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TransitionFade.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

namespace {

// Made while the process starts, so the director records the thread that runs main() even when
// another thread is the first to ask for it.
[[maybe_unused]] const Director* const startupDirector = Director::getInstance();

} // namespace

bool Director::isMainThread() {
    return getInstance()->mainThread_ == std::this_thread::get_id();
}

Director::Director() : mainThread_(std::this_thread::get_id()) {}

void Director::setOpenGLView(RefPtr<GLView> view) {
    view_ = std::move(view);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

void Director::runWithScene(RefPtr<Scene> scene) {
    pushScene(std::move(scene));
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene)
        return;
    if (stack_.empty()) {
        pushScene(std::move(scene));
        return;
    }
    cleanupRunningScene_ = true;
    // Only the top is swapped: with A below B, replacing by C leaves A below C.
    stack_.back() = scene;
    nextScene_ = std::move(scene);
}

void Director::pushScene(RefPtr<Scene> scene) {
    if (!scene)
        return;
    // The covered scene stays on the stack and may return, so it must exit without cleanup.
    cleanupRunningScene_ = false;
    stack_.push_back(scene);
    nextScene_ = std::move(scene);
}

void Director::popScene() {
    if (stack_.empty())
        return;
    stack_.pop_back();
    // Popping the last scene queues no successor; the running scene stays until the purge.
    if (stack_.empty()) {
        end();
        return;
    }
    cleanupRunningScene_ = true;
    nextScene_ = stack_.back();
}

void Director::mainLoop(float delta) {
    MainThreadQueue::getInstance().drain();
    if (ending_) {
        purgeDirector();
        return;
    }
    // While not animating, posted work is still drained, but time, frame count and queued scene
    // switches stand still.
    if (!animating_)
        return;
    ++totalFrames_;
    totalTime_ += delta;
    scheduler_.update(delta);
    actionManager_.update(delta);
    if (nextScene_)
        setNextScene();
    // Rendering follows the switch, so a new scene is drawn in the frame that enters it.
    if (renderTarget_ && runningScene_)
        renderTarget_->render(runningScene_);
}

void Director::setNextScene() {
    // Taken out of the member before any scene callback runs, so a switch requested in onEnter
    // waits for the next frame.
    RefPtr<Scene> next = std::move(nextScene_);
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    RefPtr<Scene> previous = runningScene_;
    // True only when the transition gives way to its own incoming scene, not when another scene
    // cuts it short.
    if (auto* leaving = dynamic_cast<TransitionScene*>(previous.get()))
        leaving->handedOver_ = leaving->getInScene() == next;
    // A transition keeps the old scene on stage until it finishes.
    if (previous && !nextIsTransition) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        if (cleanupRunningScene_)
            previous->cleanup();
    }
    runningScene_ = next;
    // The scene a transition handed over to is on stage already.
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    if (sceneObserver_ && !nextIsTransition)
        sceneObserver_(next);
}

void Director::purgeCachedData() {
    SceneReader::purgeCache();
}

void Director::purgeDirector() {
    ending_ = false;
    ended_ = true;
    nextScene_.reset();
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        // Cleanup is unconditional here, unlike in a switch, because no scene comes back after the
        // purge.
        runningScene_->cleanup();
    }
    runningScene_.reset();
    stack_.clear();
}

} // namespace engine
