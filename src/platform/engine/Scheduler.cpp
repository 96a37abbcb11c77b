/*
 * Runs two lists each frame: nodes wanting a plain update, kept in priority order, and timers with
 * an interval, delay and repeat count. Scheduling calls only add or change entries, and `update`
 * advances the frame counter, calls the due nodes, then passes scaled time to `runTimer`. Removal
 * takes two steps, marking as cancelled and erasing in `compact`, so callbacks may schedule and
 * unschedule freely while the lists are being walked. A paused target keeps its entries, and its
 * timers gather no time until it is resumed.
 */
#include "platform/engine/Scheduler.h"

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Node.h"

#include <algorithm>

namespace engine {
namespace {

// Runs closer than this to their due time count as due, so frame sums that fall just short of
// an interval do not slip a frame.
constexpr double kTimeTolerance = 1e-6;

} // namespace

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // An empty callback is refused before the pause below, so such a call changes nothing.
    if (!callback)
        return;
    // Passing false does not lift an earlier pause; only `resumeTarget` does.
    if (paused)
        pausedTargets_.insert(target);
    for (auto& timer : timers_) {
        // Cancelled timers are passed over: a one-shot that reschedules its own key from its
        // callback is already cancelled and needs a new timer.
        if (timer->cancelled || timer->target != target || timer->key != key)
            continue;
        // Rescheduling a key changes its timing and keeps its place.
        timer->callback = std::move(callback);
        timer->interval = std::max(0.0f, interval);
        timer->repeat = repeat;
        timer->delay = std::max(0.0f, delay);
        timer->delayPending = delay > 0;
        timer->elapsed = 0;
        timer->runs = 0;
        // A timer added during frame 5 gets `firstFrame` 6, so the time of the frame already under
        // way is not counted.
        timer->firstFrame = frame_ + 1;
        return;
    }
    auto timer = std::make_shared<Timer>(Timer{std::move(callback), target, key, std::max(0.0f, interval),
                                               std::max(0.0f, delay), repeat, 0, 0, delay > 0, frame_ + 1});
    timers_.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, const void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
    schedule(std::move(callback), target, 0, 0, delay, false, key);
}

// The mark takes effect at once, even for a timer later in the frame being run; the entry itself
// may stay until the frame ends.
void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& timer : timers_)
        if (timer->target == target && timer->key == key)
            timer->cancelled = true;
    compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return !timer->cancelled && timer->target == target && timer->key == key;
    });
}

void Scheduler::scheduleUpdate(Node* node, int priority, bool paused) {
    if (paused)
        pausedTargets_.insert(node);
    // A node has at most one live entry. A second call keeps the old priority, though the pause
    // above still applies.
    for (auto& entry : updates_)
        if (!entry.cancelled && entry.node == node)
            return;
    // `upper_bound` puts a node after those of equal priority, so they run in the order they were
    // scheduled. With priorities 0, 0, 5 a new 0 goes to index 2.
    auto place = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                  [](int value, const UpdateEntry& entry) { return value < entry.priority; });
    updates_.insert(place, UpdateEntry{node, priority, frame_ + 1});
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& entry : updates_)
        if (entry.node == target)
            entry.cancelled = true;
    compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : timers_)
        if (timer->target == target)
            timer->cancelled = true;
    // This also compacts, which drops the timers marked above.
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_)
        timer->cancelled = true;
    for (auto& entry : updates_)
        entry.cancelled = true;
    compact();
}

void Scheduler::pauseTarget(const void* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.contains(target);
}

void Scheduler::performFunctionInMainThread(std::function<void()> work) {
    MainThreadQueue::getInstance().post(std::move(work));
}

void Scheduler::update(float delta) {
    ++frame_;
    double scaled = static_cast<double>(delta) * timeScale_;
    updating_ = true;
    // Updates may be inserted meanwhile (shifting indices), so walk a snapshot of the nodes.
    std::vector<Node*> dueUpdates;
    for (const auto& entry : updates_)
        if (!entry.cancelled && entry.firstFrame <= frame_ && !pausedTargets_.contains(entry.node))
            dueUpdates.push_back(entry.node);
    for (Node* node : dueUpdates) {
        // An earlier node's update may have unscheduled or paused this one. The raw pointer is
        // only compared here and is used once a live entry is found.
        auto entry = std::find_if(updates_.begin(), updates_.end(),
                                  [node](const UpdateEntry& e) { return e.node == node && !e.cancelled; });
        if (entry == updates_.end() || pausedTargets_.contains(node))
            continue;
        // Holds the node through its own update, which may drop the last other reference to it.
        RefPtr<Node> alive(node);
        node->update(static_cast<float>(scaled));
    }
    // The count is fixed up front, so timers appended by callbacks wait. Indices hold because
    // nothing is erased while `updating_` is set.
    for (size_t i = 0, count = timers_.size(); i < count; ++i) {
        // A copy of the shared pointer, since a callback that schedules may make the vector
        // reallocate.
        std::shared_ptr<Timer> timer = timers_[i];
        if (timer->cancelled || timer->firstFrame > frame_ || pausedTargets_.contains(timer->target))
            continue;
        runTimer(*timer, scaled);
    }
    updating_ = false;
    compact();
}

// With delay 1, interval 0.5 and 1.7 seconds gathered, the delayed run fires with 1 and leaves
// 0.7; the loop then fires once with 0.5 and leaves 0.2 for later frames.
void Scheduler::runTimer(Timer& timer, double delta) {
    timer.elapsed += delta;
    auto fire = [&](double elapsed) {
        ++timer.runs;
        // `repeat` 2 gives three runs: the third makes `runs` 3, which exceeds 2. The timer is
        // cancelled before its callback runs, so the callback can schedule the same key afresh.
        bool last = timer.repeat != REPEAT_FOREVER && timer.runs > timer.repeat;
        if (last)
            timer.cancelled = true;
        // Copied: the callback may reschedule or unschedule its own key.
        Callback callback = timer.callback;
        callback(static_cast<float>(elapsed));
        return !last;
    };
    if (timer.delayPending) {
        if (timer.elapsed + kTimeTolerance < timer.delay)
            return;
        timer.delayPending = false;
        timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
        if (!fire(timer.delay) || timer.cancelled)
            return;
        // The delayed run was this frame's run; an every-frame timer goes on in the next frame.
        if (timer.interval == 0)
            return;
    }
    if (timer.interval == 0) {
        double elapsed = timer.elapsed;
        timer.elapsed = 0;
        fire(elapsed);
        return;
    }
    // `cancelled` is tested on each pass because the callback may unschedule itself in the middle
    // of catching up.
    while (!timer.cancelled && timer.elapsed + kTimeTolerance >= timer.interval) {
        timer.elapsed = std::max(0.0, timer.elapsed - timer.interval);
        if (!fire(timer.interval))
            return;
    }
}

void Scheduler::compact() {
    // Erasing now would shift the entries `update` is walking; it calls this again once the walk
    // is over.
    if (updating_)
        return;
    std::erase_if(timers_, [](const auto& timer) { return timer->cancelled; });
    std::erase_if(updates_, [](const UpdateEntry& entry) { return entry.cancelled; });
}

} // namespace engine
