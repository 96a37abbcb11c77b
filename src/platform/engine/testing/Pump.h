#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/GLView.h"

#include <chrono>
#include <functional>

namespace engine {

class Node;

namespace testing {

// Drives the director on the virtual clock for tests: time passes only when a test says so.
class Pump {
public:
    static constexpr float kFrameSeconds = 1.0f / 60;

    // Installs a view of the given frame size (pixels) with a design resolution, replacing any.
    static GLView* setUpView(Size frameSize, Size designSize = {1334, 750},
                             ResolutionPolicy policy = ResolutionPolicy::NO_BORDER);

    // One frame of 1/60 s.
    void frame();
    // Frames of 1/60 s until at least `seconds` have passed (none for 0).
    void advance(double seconds);
    // Runs the work other threads posted to the main thread, and the work that work posts,
    // without moving the clock. Returns the number of closures run.
    size_t drain();
    // Runs frames that do not move the clock until `done` holds or `realTimeout` has passed in
    // real time; the only place where a test waits for other threads. Answers whether `done` held.
    bool waitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds realTimeout = std::chrono::milliseconds(5000));

    // A touch's began and ended at the centre of the node, in world space.
    void tap(Node* node);
    void touchBegan(Vec2 location);
    void touchMoved(Vec2 location);
    void touchEnded();
    void touchCancelled();

    void press(EventKeyboard::KeyCode key);
    void release(EventKeyboard::KeyCode key);

private:
    Touch touch_{0, Vec2::ZERO};
    int nextTouchId_ = 0;
};

// The same as Pump().tap(node).
void tap(Node* node);

} // namespace testing
} // namespace engine
