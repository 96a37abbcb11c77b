#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

// Timed callbacks on the director's clock. A callback with interval 0 runs every frame; with a
// delay it runs first after the delay, then every interval; `repeat` counts the runs after the
// first. Catching up after a long frame runs a callback once for every interval that passed.
// A callback scheduled during a frame starts counting time in the next frame.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max() - 1;

    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused, const std::string& key);
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls node->update(delta) every frame, lower priorities first, before the timed callbacks.
    void scheduleUpdate(Node* node, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs `work` on the main thread at the start of a coming frame; safe from any thread.
    void performFunctionInMainThread(std::function<void()> work);

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    void update(float delta);

private:
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        double interval;
        double delay;
        unsigned repeat;
        double elapsed = 0;
        unsigned runs = 0;
        bool delayPending;
        uint64_t firstFrame;
        bool cancelled = false;
    };
    struct UpdateEntry {
        Node* node;
        int priority;
        uint64_t firstFrame;
        bool cancelled = false;
    };

    void runTimer(Timer& timer, double delta);
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::unordered_set<const void*> pausedTargets_;
    float timeScale_ = 1;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

} // namespace engine
