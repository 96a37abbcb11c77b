#pragma once

#include "platform/engine/ActionManager.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/GLView.h"
#include "platform/engine/RenderTarget.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace engine {

// The one director: the scene stack, the clock and the frame. A frame drains the main-thread
// queue, runs the scheduler, steps actions and timelines, finishes a pending scene change, then
// renders the running scene into the render target, if one is attached.
class Director {
public:
    static Director* getInstance();
    // True on the main thread: the one that started the process and runs the frames.
    static bool isMainThread();

    GLView* getOpenGLView() const { return view_; }
    void setOpenGLView(RefPtr<GLView> view);
    // The design size; the full window in points.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Scene stack. Changes take effect at the end of the next frame.
    // Runs the first scene, or pushes the scene over the running one.
    void runWithScene(RefPtr<Scene> scene);
    void replaceScene(RefPtr<Scene> scene);
    // The scene underneath leaves the stage and is kept for popScene.
    void pushScene(RefPtr<Scene> scene);
    // Back to the scene underneath; popping the last scene ends the director.
    void popScene();
    Scene* getRunningScene() const { return runningScene_; }
    size_t getSceneCount() const { return stack_.size(); }
    // Whether a scene change waits for the end of this frame.
    bool isSceneChangePending() const { return nextScene_ != nullptr; }
    // Called with each scene that has become the running scene, after it entered the stage.
    void setSceneChangeObserver(std::function<void(Scene*)> observer) {
        sceneObserver_ = std::move(observer);
    }

    // Clock
    double getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    // While stopped, frames still drain the main-thread queue but nothing moves.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Seconds of frame time so far, and frames so far.
    double getTotalTime() const { return totalTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }

    // One frame of `delta` seconds.
    void mainLoop(float delta);

    // Not owned; null (the default, headless) renders nothing.
    void setRenderTarget(RenderTarget* target) { renderTarget_ = target; }
    RenderTarget* getRenderTarget() const { return renderTarget_; }

    // Forgets cached scene files and textures.
    void purgeCachedData();
    // Takes every scene off the stage at the end of the next frame and stops the main loop.
    void end() { ending_ = true; }
    bool hasEnded() const { return ended_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }

private:
    Director();
    void setNextScene();
    void purgeDirector();

    std::thread::id mainThread_;
    RefPtr<GLView> view_;
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool cleanupRunningScene_ = false;
    std::function<void(Scene*)> sceneObserver_;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    double totalTime_ = 0;
    uint64_t totalFrames_ = 0;
    bool ending_ = false;
    bool ended_ = false;
    RenderTarget* renderTarget_ = nullptr;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
};

} // namespace engine
