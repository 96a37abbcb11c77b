/*
 * Plays keyframed tracks on the nodes below its target and runs callbacks as frames pass. Starting
 * it resolves the node paths, a goto call sets the frame range, and each step turns time into a
 * position, applies that frame and then fires its events. Callbacks may restart, pause or stop the
 * timeline in the middle of a step. Each goto call raises playGeneration_, which is how the
 * stepping code notices that the play it was busy with has been replaced. Clones share the track
 * and event data but have their own animation list and speed.
 */
#include "platform/engine/ActionTimeline.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The node at a path of names below `from`, or null.
Node* followPath(Node* from, std::string_view path) {
    // An empty path gives `from` itself. For "a/b" the first round looks up "a", and the second
    // starts after the slash and looks up "b" below it.
    Node* node = from;
    size_t begin = 0;
    while (node && begin < path.size()) {
        size_t end = std::min(path.find('/', begin), path.size());
        node = node->getChildByName(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return node;
}

// Frame positions this close below a whole frame count as reaching it.
constexpr double kFrameTolerance = 1e-4;

// Needs a non-empty list sorted by frame. Keys at frames 10 and 20 with x 0 and 100 give x 50 at
// frame 15. Before the first key its value holds, and after the last key that one's. `next` lies
// strictly after `frame`, so the divisor is never zero.
TimelineData::Keyframe valueAt(const std::vector<TimelineData::Keyframe>& keys, int frame, bool stepped) {
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](int f, const TimelineData::Keyframe& key) { return f < key.frame; });
    if (next == keys.begin())
        return keys.front();
    const auto& previous = *(next - 1);
    if (next == keys.end() || stepped)
        return previous;
    float t = static_cast<float>(frame - previous.frame) / static_cast<float>(next->frame - previous.frame);
    return {frame, previous.x + (next->x - previous.x) * t, previous.y + (next->y - previous.y) * t};
}

} // namespace

RefPtr<ActionTimeline> ActionTimeline::create() {
    return create(nullptr);
}

RefPtr<ActionTimeline> ActionTimeline::create(std::shared_ptr<const TimelineData> data) {
    return RefPtr<ActionTimeline>(new ActionTimeline(std::move(data)));
}

// Null data becomes an empty set, so data_ can be read without a test. The other members start
// from data_, as the parameter may have been moved from.
ActionTimeline::ActionTimeline(std::shared_ptr<const TimelineData> data)
    : data_(data ? std::move(data) : std::make_shared<const TimelineData>()), animations_(data_->animations),
      timeSpeed_(data_->speed) {}

// Callbacks, the frame range and the play state are not copied.
RefPtr<ActionTimeline> ActionTimeline::clone() const {
    auto copy = create(data_);
    copy->animations_ = animations_;
    copy->timeSpeed_ = timeSpeed_;
    return copy;
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    // An unknown name leaves the current play as it is.
    auto found = std::find_if(animations_.begin(), animations_.end(),
                              [&](const AnimationInfo& info) { return info.name == animationName; });
    if (found == animations_.end())
        return;
    gotoFrameAndPlay(found->startIndex, found->endIndex, found->startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex) {
    gotoFrameAndPlay(startIndex, true);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, data_->duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
    ++playGeneration_;
    startFrame_ = std::max(0, startIndex);
    // An end before the start gives a range of one frame: 30 to 10 becomes 30 to 30.
    endFrame_ = std::max(startFrame_, endIndex);
    currentFrame_ = std::clamp(currentFrameIndex, startFrame_, endFrame_);
    // The position counts from the start of the range, not from frame 0.
    position_ = currentFrame_ - startFrame_;
    // The frame shown now has not fired its events yet; the next step does that.
    nextEventFrame_ = currentFrame_;
    loop_ = loop;
    playing_ = true;
    applyFrame(currentFrame_);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    ++playGeneration_;
    playing_ = false;
    currentFrame_ = std::max(0, frameIndex);
    // The range is stretched to hold the frame, which keeps the position from being negative if
    // play resumes.
    startFrame_ = std::min(startFrame_, currentFrame_);
    endFrame_ = std::max(endFrame_, currentFrame_);
    position_ = currentFrame_ - startFrame_;
    // Unlike when playing, the events of this frame are skipped, so a later resume begins with
    // those of the next one.
    nextEventFrame_ = currentFrame_ + 1;
    applyFrame(currentFrame_);
}

void ActionTimeline::pause() {
    playing_ = false;
}

void ActionTimeline::resume() {
    playing_ = true;
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    // Names stay unique, so a lookup by name has one possible result.
    removeAnimationInfo(info.name);
    animations_.push_back(info);
}

void ActionTimeline::removeAnimationInfo(const std::string& animationName) {
    std::erase_if(animations_, [&](const AnimationInfo& info) { return info.name == animationName; });
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& animationName) const {
    // An animation with an empty name counts as absent, because a failed lookup also returns an
    // empty name.
    return !getAnimationInfo(animationName).name.empty();
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& animationName) const {
    for (const auto& info : animations_)
        if (info.name == animationName)
            return info;
    return {};
}

void ActionTimeline::setAnimationEndCallFunc(const std::string& animationName,
                                             std::function<void()> callback) {
    if (callback)
        endCallbacks_[animationName] = std::move(callback);
    else
        endCallbacks_.erase(animationName);
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    resolveNodes();
    // A goto made before the start had no resolved nodes to act on, so its frame is applied now.
    if (playing_)
        applyFrame(currentFrame_);
}

void ActionTimeline::stop() {
    // Gives up the references to the nodes and leaves applyFrame() with nothing to loop over.
    trackNodes_.clear();
    eventNodes_.clear();
    Action::stop();
}

Node* ActionTimeline::nodeFor(const RefPtr<Node>& resolved, const std::string& path) const {
    return path.empty() ? getTarget() : resolved.get();
}

Node* ActionTimeline::nodeAt(const std::string& path) const {
    if (Node* node = followPath(getTarget(), path))
        return node;
    // A timeline may run on a parent of the tree its file describes: then the path starts at
    // the first node below with the path's first name.
    std::string_view first = std::string_view(path).substr(0, path.find('/'));
    Node* found = nullptr;
    getTarget()->visit([&](Node* candidate) {
        // The walk from the parent begins with the path's first name again. If the rest of the
        // path fails below one candidate, later ones are still tried.
        if (!found && candidate != getTarget() && candidate->getName() == first)
            found = followPath(candidate->getParent(), path);
    });
    return found;
}

void ActionTimeline::resolveNodes() {
    trackNodes_.clear();
    eventNodes_.clear();
    // The node the timeline runs on is not held, or a timeline on it would keep it alive.
    auto resolve = [this](const std::string& path) {
        return path.empty() ? nullptr : RefPtr<Node>(nodeAt(path));
    };
    // A path without a node still adds a null entry, so index i means the same track in both
    // lists.
    for (const auto& track : data_->tracks)
        trackNodes_.push_back(resolve(track.node));
    for (const auto& event : data_->events)
        eventNodes_.push_back(resolve(event.node));
}

void ActionTimeline::applyFrame(int frame) {
    for (size_t i = 0; i < trackNodes_.size(); ++i) {
        const auto& track = data_->tracks[i];
        Node* node = nodeFor(trackNodes_[i], track.node);
        if (!node || track.keyframes.empty())
            continue;
        // Blending from 0 to 1 would be nonzero right after the first key and show the node too
        // early.
        bool stepped = track.property == TimelineData::Property::VISIBLE;
        auto value = valueAt(track.keyframes, frame, stepped);
        switch (track.property) {
        case TimelineData::Property::VISIBLE:
            node->setVisible(value.x != 0);
            break;
        case TimelineData::Property::POSITION:
            node->setPosition(value.x, value.y);
            break;
        case TimelineData::Property::SCALE:
            node->setScale(value.x, value.y);
            break;
        case TimelineData::Property::ROTATION:
            node->setRotation(value.x);
            break;
        case TimelineData::Property::OPACITY:
            node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value.x), 0L, 255L)));
            break;
        }
    }
}

void ActionTimeline::step(float delta) {
    if (!playing_ || !getTarget())
        return;
    position_ += static_cast<double>(delta) * kFramesPerSecond * timeSpeed_;
    const int span = endFrame_ - startFrame_;
    while (playing_ && position_ >= 0) {
        // A position of 4.99995 counts as frame 5 thanks to the tolerance, so rounding in the
        // summed time does not delay a frame.
        int reached = startFrame_ + static_cast<int>(std::floor(position_ + kFrameTolerance));
        // The frame is shown before its callbacks run, so they see the nodes as it leaves them.
        if (reached < endFrame_) {
            if (reached != currentFrame_) {
                currentFrame_ = reached;
                applyFrame(reached);
            }
            // Called even if the frame has not changed, since the first frame of a play is applied
            // by the goto call and its events are still due.
            fireEvents(reached);
            return;
        }
        currentFrame_ = endFrame_;
        applyFrame(endFrame_);
        // False means that a callback took over. The fields then belong to the new state and must
        // not be touched here.
        if (!fireEvents(endFrame_) || !reachEnd())
            return;
        if (!loop_) {
            playing_ = false;
            position_ = span;
            return;
        }
        // The end frame shows for one frame; then the play starts over. Whole rounds skipped by a
        // long frame are not replayed one by one.
        position_ = std::fmod(position_ - span - 1, span + 1.0);
        // With a span of 10, position 10 becomes -1, which ends the loop and leaves the end frame
        // showing. Position 12.5 becomes 1.5, so the loop goes round again and fires the events of
        // frames 0 and 1 of the range.
        nextEventFrame_ = startFrame_;
    }
}

// Fires the frames from nextEventFrame_ up to `frame` in order, so a step from frame 3 to 7 still
// runs the events of 4, 5 and 6. Returns false as soon as a callback has restarted, paused or
// stopped the timeline.
bool ActionTimeline::fireEvents(int frame) {
    unsigned generation = playGeneration_;
    auto takenOver = [&] { return generation != playGeneration_ || !playing_ || !getTarget(); };
    const auto& events = data_->events;
    while (nextEventFrame_ <= frame) {
        // Counted before the callbacks run, so a pause in one does not replay the frame.
        int current = nextEventFrame_++;
        // The binary search relies on the events being sorted by frame.
        auto first =
            std::lower_bound(events.begin(), events.end(), current,
                             [](const TimelineData::Event& event, int f) { return event.frame < f; });
        for (auto event = first; event != events.end() && event->frame == current; ++event) {
            // Tested for each event, as a callback may have cleared it.
            if (!frameEventCallback_)
                break;
            size_t index = event - events.begin();
            EventFrame keyframe(current, nodeFor(eventNodes_[index], event->node), event->text);
            // A copy is called, because the callback may replace the member while it runs.
            auto callback = frameEventCallback_;
            callback(&keyframe);
            if (takenOver())
                return false;
        }
        // By index: a callback may add or remove animations.
        for (size_t i = 0; i < animations_.size(); ++i) {
            // Matches any animation that ends on this frame, not just the one being played: a play
            // from 0 to 50 also runs the end callback of an animation ending at 20.
            if (animations_[i].endIndex != current)
                continue;
            auto found = endCallbacks_.find(animations_[i].name);
            if (found == endCallbacks_.end())
                continue;
            auto callback = found->second;
            callback();
            if (takenOver())
                return false;
        }
    }
    return true;
}

bool ActionTimeline::reachEnd() {
    if (!lastFrameCallback_)
        return true;
    unsigned generation = playGeneration_;
    auto callback = lastFrameCallback_;
    callback();
    // The same takeover test as in fireEvents(). The callback still sees the timeline as playing,
    // as step() clears that flag afterwards.
    return generation == playGeneration_ && playing_ && getTarget();
}

} // namespace engine
