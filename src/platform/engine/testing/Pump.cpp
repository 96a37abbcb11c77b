/*
 * Lets a test step the director frame by frame and feed it input. Time moves through frame() and
 * advance(), while drain() and waitFor() handle queued work with the clock standing still. Touch
 * calls share the single touch_, so a touch has to begin before it is moved, ended or cancelled.
 */
#include "platform/engine/testing/Pump.h"

#include "platform/engine/Director.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Node.h"

#include <cmath>
#include <thread>

namespace engine::testing {

GLView* Pump::setUpView(Size frameSize, Size designSize, ResolutionPolicy policy) {
    auto view = GLView::createWithRect("test", {0, 0, frameSize.width, frameSize.height});
    view->setDesignResolutionSize(designSize.width, designSize.height, policy);
    Director::getInstance()->setOpenGLView(view);
    return view;
}

void Pump::frame() {
    Director::getInstance()->mainLoop(kFrameSeconds);
}

void Pump::advance(double seconds) {
    // The tolerance keeps 0.5 s at 30 frames although 0.5 * 60 may round up past 30.
    auto frames = static_cast<long>(std::ceil(seconds / kFrameSeconds - 1e-4));
    // A partial frame counts as a whole one: 0.02 s is 1.2 frames and runs 2.
    for (long i = 0; i < frames; ++i)
        frame();
}

size_t Pump::drain() {
    // Work may post more work; a closure that keeps reposting itself stops being followed here.
    constexpr int kMaxRounds = 1000;
    size_t total = 0;
    for (int round = 0; round < kMaxRounds; ++round) {
        size_t ran = MainThreadQueue::getInstance().drain();
        // A round that ran nothing means the last closures posted no more work.
        if (ran == 0)
            break;
        total += ran;
    }
    return total;
}

bool Pump::waitFor(const std::function<bool()>& done, std::chrono::milliseconds realTimeout) {
    auto deadline = std::chrono::steady_clock::now() + realTimeout;
    auto* director = Director::getInstance();
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Sleeping just when nothing is queued gives other threads time to post without delaying
        // work that is already there.
        if (MainThreadQueue::getInstance().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        director->mainLoop(0);
    }
    return true;
}

void Pump::tap(Node* node) {
    if (!node)
        return;
    Size size = node->getContentSize();
    // The centre is taken in the node's own space and then converted: a 100 by 40 node is touched
    // at its local (50, 20).
    touchBegan(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    touchEnded();
}

void Pump::touchBegan(Vec2 location) {
    // Each touch gets a fresh id and replaces the previous one; the later phases reuse this object
    // and its last location.
    touch_ = Touch(nextTouchId_++, location);
    Director::getInstance()->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::BEGAN, touch_);
}

void Pump::touchMoved(Vec2 location) {
    touch_.moveTo(location);
    Director::getInstance()->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::MOVED, touch_);
}

void Pump::touchEnded() {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::ENDED, touch_);
}

void Pump::touchCancelled() {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::CANCELLED, touch_);
}

void Pump::press(EventKeyboard::KeyCode key) {
    // The event lives on the stack, so it is valid only during the dispatch.
    EventKeyboard event(key, true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void Pump::release(EventKeyboard::KeyCode key) {
    EventKeyboard event(key, false);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void tap(Node* node) {
    Pump().tap(node);
}

} // namespace engine::testing
