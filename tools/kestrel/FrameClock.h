#pragma once

#include "app/GameApplication.h"
#include "platform/engine/Director.h"
#include "platform/engine/MainThreadQueue.h"

#include <chrono>

// Runs frames on the library's clock: as fast as the messages allow, but never further ahead of
// real time than the server's own turn clock can bear, or at 60 a second in real time.
class FrameClock {
public:
    explicit FrameClock(bool realtime) : realtime_(realtime) {}

    void frame() {
        auto* director = engine::Director::getInstance();
        director->mainLoop(static_cast<float>(GameApplication::FRAME_SECONDS));
        virtualSeconds_ += GameApplication::FRAME_SECONDS;
        const double ahead = virtualSeconds_ / (realtime_ ? 1.0 : MAX_SPEED) - realSeconds();
        if (ahead > 0) {
            auto& queue = engine::MainThreadQueue::getInstance();
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                     std::chrono::duration<double>(ahead));
            while (queue.waitForWork(until))
                queue.drain();
        }
    }
    double now() const { return virtualSeconds_; }
    double realSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    // The server's turn clock runs in real time: 30 library seconds take at least half a second.
    static constexpr double MAX_SPEED = 60;
    const bool realtime_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double virtualSeconds_ = 0;
};
