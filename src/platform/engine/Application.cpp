#include "platform/engine/Application.h"

#include "platform/engine/Director.h"
#include "platform/engine/MainThreadQueue.h"

#include <cassert>

namespace engine {
namespace {

Application* current = nullptr;

} // namespace

Application* Application::getInstance() {
    return current;
}

Application::Application() {
    assert(!current && "one application at a time");
    current = this;
}

Application::~Application() {
    if (current == this)
        current = nullptr;
}

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

bool Application::launch() {
    if (launched_)
        return !launchFailed_;
    launched_ = true;
    initGLContextAttrs();
    launchFailed_ = !applicationDidFinishLaunching();
    return !launchFailed_;
}

// Runs work that other threads post while waiting for the next frame, so it does not wait for the
// frame; the frame's own drain still runs it in order with the rest. Answers whether `done` held.
bool Application::waitForFrame(std::chrono::steady_clock::time_point nextFrame,
                               const std::function<bool()>& done) {
    auto& queue = MainThreadQueue::getInstance();
    while (std::chrono::steady_clock::now() < nextFrame && queue.waitForWork(nextFrame)) {
        queue.drain();
        if (done())
            return true;
    }
    return false;
}

int Application::run() {
    if (!launch())
        return 1;
    runUntil([] { return false; }, std::chrono::milliseconds::max());
    return 0;
}

bool Application::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (!launch())
        return false;
    using Clock = std::chrono::steady_clock;
    auto* director = Director::getInstance();
    auto start = Clock::now();
    auto deadline = timeout == std::chrono::milliseconds::max() ? Clock::time_point::max() : start + timeout;
    // The first frame comes at once; the next ones at the animation interval.
    auto lastFrame = start - std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(director->getAnimationInterval()));
    while (!director->hasEnded()) {
        if (done())
            return true;
        auto interval = std::chrono::duration<double>(director->getAnimationInterval());
        auto nextFrame = lastFrame + std::chrono::duration_cast<Clock::duration>(interval);
        if (nextFrame > deadline)
            return done();
        if (waitForFrame(nextFrame, done))
            return true;
        auto now = Clock::now();
        director->mainLoop(std::chrono::duration<float>(now - lastFrame).count());
        lastFrame = now;
    }
    return done();
}

} // namespace engine
