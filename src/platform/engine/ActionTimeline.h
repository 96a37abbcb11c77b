#pragma once

#include "platform/engine/Action.h"
#include "platform/engine/Node.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A named stretch of a timeline, in frames (both ends included).
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// A keyframe handed to the frame-event callback.
class Frame {
public:
    virtual ~Frame() = default;
    int getFrameIndex() const { return frameIndex_; }
    // The node the keyframe belongs to.
    Node* getNode() const { return node_; }

protected:
    Frame(int frameIndex, Node* node) : frameIndex_(frameIndex), node_(node) {}

private:
    int frameIndex_;
    Node* node_;
};

// A frame that carries a text for the game ("pot_appear").
class EventFrame : public Frame {
public:
    EventFrame(int frameIndex, Node* node, std::string event)
        : Frame(frameIndex, node), event_(std::move(event)) {}
    const std::string& getEvent() const { return event_; }

private:
    std::string event_;
};

// What a scene file says about its timeline. Node paths are names from the node the timeline
// runs on, separated by "/"; the empty path is that node itself. A path not found there starts
// at the first node below whose name is the path's first name.
struct TimelineData {
    enum class Property { VISIBLE, POSITION, SCALE, ROTATION, OPACITY };
    struct Keyframe {
        int frame = 0;
        // x alone for single values; visibility is 0 or 1.
        float x = 0;
        float y = 0;
    };
    struct Track {
        std::string node;
        Property property = Property::POSITION;
        std::vector<Keyframe> keyframes; // by frame
    };
    struct Event {
        int frame = 0;
        std::string node;
        std::string text;
    };

    int duration = 0;
    float speed = 1;
    std::vector<AnimationInfo> animations;
    std::vector<Track> tracks;
    std::vector<Event> events; // by frame
};

// The animation of a scene file, run as an action on the node built from the same file. It plays
// frames at 60 a second: a stretch from frame s to frame e reaches e after (e - s) / 60 s. Values
// between keyframes are linear; visibility holds until the next keyframe. Reaching the end frame
// calls the last-frame callback and the end callbacks of the animations ending there; a looping
// play then starts again from its first frame. Callbacks may clear themselves or start another
// play; the new play takes over at once.
class ActionTimeline : public Action {
public:
    static constexpr int kFramesPerSecond = 60;

    static RefPtr<ActionTimeline> create();
    static RefPtr<ActionTimeline> create(std::shared_ptr<const TimelineData> data);
    // The same animations and keyframes, not playing, without callbacks.
    RefPtr<ActionTimeline> clone() const;

    // Plays a named animation; an unknown name changes nothing.
    void play(const std::string& animationName, bool loop);
    void gotoFrameAndPlay(int startIndex);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    void gotoFrameAndPause(int frameIndex);
    void pause();
    void resume();
    bool isPlaying() const { return playing_; }

    int getCurrentFrame() const { return currentFrame_; }
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    // Frames in the whole timeline.
    int getDuration() const { return data_->duration; }
    float getTimeSpeed() const { return timeSpeed_; }
    void setTimeSpeed(float speed) { timeSpeed_ = speed; }

    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& animationName);
    bool IsAnimationInfoExists(const std::string& animationName) const;
    // An info with an empty name when there is none.
    AnimationInfo getAnimationInfo(const std::string& animationName) const;

    void setLastFrameCallFunc(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }
    void setAnimationEndCallFunc(const std::string& animationName, std::function<void()> callback);
    void setFrameEventCallFunc(std::function<void(Frame*)> callback) {
        frameEventCallback_ = std::move(callback);
    }
    void clearFrameEventCallFunc() { frameEventCallback_ = nullptr; }

    void startWithTarget(Node* target) override;
    void step(float delta) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    explicit ActionTimeline(std::shared_ptr<const TimelineData> data);

    void resolveNodes();
    Node* nodeAt(const std::string& path) const;
    Node* nodeFor(const RefPtr<Node>& resolved, const std::string& path) const;
    void applyFrame(int frame);
    // Fires what lies on the frames from nextEventFrame_ up to `frame`; false when a callback
    // started another play.
    bool fireEvents(int frame);
    bool reachEnd();

    std::shared_ptr<const TimelineData> data_;
    std::vector<AnimationInfo> animations_;
    std::vector<RefPtr<Node>> trackNodes_;
    std::vector<RefPtr<Node>> eventNodes_;
    int startFrame_ = 0;
    int endFrame_ = 0;
    int currentFrame_ = 0;
    // Frames since the start frame, with the fraction of the frame in progress.
    double position_ = 0;
    int nextEventFrame_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    float timeSpeed_ = 1;
    // Changes with every new play, so a step can tell that a callback took over.
    unsigned playGeneration_ = 0;
    std::function<void()> lastFrameCallback_;
    std::map<std::string, std::function<void()>, std::less<>> endCallbacks_;
    std::function<void(Frame*)> frameEventCallback_;
};

} // namespace engine
