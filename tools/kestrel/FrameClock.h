#pragma once

#include "app/GameApplication.h"
#include "platform/engine/Director.h"
#include "platform/engine/MainThreadQueue.h"
#include "refserver/Clock.h"
#include "refserver/RefServer.h"

#include <chrono>
#include <cmath>

// Runs frames on the library's clock, in one of three paces:
//  - shared with the in-process server, whose timers then read the library's clock: frames follow
//    each other as fast as they are computed, and nothing waits in real time;
//  - ahead of another server, as fast as the messages allow but never further ahead of real time
//    than that server's own turn clock can bear;
//  - real time, 60 frames a second.
class FrameClock {
public:
    explicit FrameClock(bool realtime) : pace_(realtime ? Pace::RealTime : Pace::AheadOfServer) {}
    FrameClock(refserver::ManualClock& serverClock, refserver::RefServer& server)
        : pace_(Pace::Shared), serverClock_(&serverClock), server_(&server) {}

    // `awaiting`: the run waits for a message on its way between threads. A shared clock then
    // waits for the next work handed to the main thread, up to the other server's pace, so a
    // loaded machine cannot starve the message of time while the clock runs ahead.
    void frame(bool awaiting = false) {
        auto* director = engine::Director::getInstance();
        director->mainLoop(static_cast<float>(GameApplication::FRAME_SECONDS));
        virtualSeconds_ += GameApplication::FRAME_SECONDS;
        auto& queue = engine::MainThreadQueue::getInstance();
        if (pace_ == Pace::Shared) {
            const auto millis = static_cast<refserver::Millis>(std::llround(virtualSeconds_ * 1000));
            serverClock_->advance(millis - sharedMillis_);
            sharedMillis_ = millis;
            server_->wakeIfDue();
            queue.drain();
            if (awaiting && queue.waitForWork(after(lastFrame_, GameApplication::FRAME_SECONDS / MAX_SPEED)))
                queue.drain();
            lastFrame_ = std::chrono::steady_clock::now();
            return;
        }
        waitUntil(after(start_, virtualSeconds_ / (pace_ == Pace::RealTime ? 1.0 : MAX_SPEED)));
    }
    double now() const { return virtualSeconds_; }
    double realSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    enum class Pace { Shared, AheadOfServer, RealTime };
    using Time = std::chrono::steady_clock::time_point;

    static Time after(Time base, double seconds) {
        return base + std::chrono::duration_cast<Time::duration>(std::chrono::duration<double>(seconds));
    }
    // Runs what the other threads hand the main thread until `until`.
    static void waitUntil(Time until) {
        auto& queue = engine::MainThreadQueue::getInstance();
        while (queue.waitForWork(until))
            queue.drain();
    }

    // Another server's turn clock runs in real time: 30 library seconds take at least half a second.
    static constexpr double MAX_SPEED = 60;
    const Pace pace_;
    refserver::ManualClock* serverClock_ = nullptr;
    refserver::RefServer* server_ = nullptr;
    refserver::Millis sharedMillis_ = 0;
    const Time start_ = std::chrono::steady_clock::now();
    Time lastFrame_ = start_;
    double virtualSeconds_ = 0;
};
