/*
 * Checks how an ActionTimeline moves nodes, plays named animations and reports frame events at
 * sixty frames a second. A test describes the motion in a TimelineData, runs the timeline on a
 * node, sets its callbacks, starts it with play or gotoFrameAndPlay, and then moves time on with
 * the inherited pump. Results are read back from the current frame, from the properties of the
 * nodes, and from callbacks that note when they were called. The later tests turn to callbacks
 * that change or remove what is playing, to pausing, and to how long the node and the timeline
 * live.
 */
#include "platform/engine/ActionTimeline.h"

#include "RunningSceneTest.h"
#include "TrackedNode.h"
#include "platform/engine/Director.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using Property = TimelineData::Property;

namespace {

// Fixture with the tree scene, root, Panel, Logo. From root a track reaches the innermost node by
// the path "Panel/Logo"; from the scene the name "Logo" is enough.
class ActionTimelineTest : public RunningSceneTest {
protected:
    // The base set-up runs before the scene is used. Panel and Logo get names because tracks and
    // events find their nodes by name.
    void SetUp() override {
        RunningSceneTest::SetUp();
        root = Node::create();
        auto panel = Node::create();
        panel->setName("Panel");
        auto logo = Node::create();
        logo->setName("Logo");
        panel->addChild(logo);
        root->addChild(panel);
        scene->addChild(root);
        // The local variable hides the field of the same name, so the field has to be reached
        // through this.
        this->logo = logo;
    }

    // Takes the data by value, so a caller may pass a copy or move its own in. The timeline is
    // attached to root but still has to be started with play or one of the gotoFrame calls.
    RefPtr<ActionTimeline> run(TimelineData data) {
        auto timeline = ActionTimeline::create(std::make_shared<TimelineData>(std::move(data)));
        root->runAction(timeline);
        return timeline;
    }

    // Builds data without tracks or events, which a test can add before it calls run. Each info is
    // a name, a start frame and an end frame.
    static TimelineData animations(std::vector<AnimationInfo> infos) {
        TimelineData data;
        data.animations = std::move(infos);
        // Long enough to hold every frame range that the tests build on this helper.
        data.duration = 100;
        return data;
    }

    RefPtr<Node> root;
    // A plain pointer that owns nothing; the node lives as long as the tree under root holds it.
    Node* logo = nullptr;
};

// From frame 10 to frame 40 there are 30 steps, so 29 sixtieths of a second lead to frame 39 with
// no callback yet, and one more frame ends the animation.
TEST_F(ActionTimelineTest, ANamedAnimationEndsAfterItsFramesAtSixtyASecond) {
    auto timeline = run(animations({{"Walk", 10, 40}}));
    std::vector<std::string> calls;
    timeline->setLastFrameCallFunc(
        [&] { calls.push_back("last@" + std::to_string(timeline->getCurrentFrame())); });
    timeline->setAnimationEndCallFunc("Walk", [&] { calls.push_back("Walk ended"); });
    timeline->play("Walk", false);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    pump.advance(29.0 / 60);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(timeline->getCurrentFrame(), 39);
    pump.frame();
    // The callback of the named animation comes before the last-frame callback, and the current
    // frame already reads 40 when they run.
    EXPECT_EQ(calls, (std::vector<std::string>{"Walk ended", "last@40"}));
    EXPECT_FALSE(timeline->isPlaying());
    // Another second must neither repeat the callbacks nor move the frame past the end.
    pump.advance(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
}

// Each case plays one track from frame 0, stops at a chosen frame and compares the property that
// the track writes. Halfway between (0, 0) at frame 0 and (60, 120) at frame 60, for example, the
// position is (30, 60).
TEST_F(ActionTimelineTest, KeyframesSetNamedNodesLinearlyAndVisibilityInSteps) {
    struct Case {
        const char* label;
        TimelineData::Track track;
        int frame;
        std::function<void()> expect;
    };
    // The values of a key are its frame followed by one or two numbers. Opacity from 0 to 200 over
    // 40 frames is 50 at frame 10, while visibility does not blend and keeps its old value through
    // frame 29 of 30. The fractional end position is compared exactly, so rounding left over from
    // interpolation would fail there.
    const Case cases[] = {
        {"position halfway",
         {"Panel/Logo", Property::POSITION, {{0, 0, 0}, {60, 60, 120}}},
         30,
         [&] { EXPECT_EQ(logo->getPosition(), Vec2(30, 60)); }},
        {"position at the last keyframe is exact",
         {"Panel/Logo", Property::POSITION, {{0, 0.1f, 0}, {60, 77.7f, 1}}},
         60,
         [&] { EXPECT_EQ(logo->getPosition(), Vec2(77.7f, 1)); }},
        {"after the last keyframe it holds",
         {"Panel/Logo", Property::ROTATION, {{0, 0}, {20, 90}}},
         50,
         [&] { EXPECT_EQ(logo->getRotation(), 90); }},
        {"before the first keyframe it takes the first",
         {"Panel/Logo", Property::SCALE, {{10, 2, 3}, {20, 4, 5}}},
         5,
         [&] {
             EXPECT_EQ(logo->getScaleX(), 2);
             EXPECT_EQ(logo->getScaleY(), 3);
         }},
        {"opacity quarter way",
         {"Panel/Logo", Property::OPACITY, {{0, 0}, {40, 200}}},
         10,
         [&] { EXPECT_EQ(logo->getOpacity(), 50); }},
        {"visibility holds until the next keyframe",
         {"Panel/Logo", Property::VISIBLE, {{0, 1}, {30, 0}}},
         29,
         [&] { EXPECT_TRUE(logo->isVisible()); }},
        {"visibility changes on its keyframe",
         {"Panel/Logo", Property::VISIBLE, {{0, 1}, {30, 0}}},
         30,
         [&] { EXPECT_FALSE(logo->isVisible()); }},
        {"the empty path is the node it runs on",
         {"", Property::POSITION, {{0, 5, 5}, {10, 15, 25}}},
         10,
         [&] { EXPECT_EQ(root->getPosition(), Vec2(15, 25)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TimelineData data;
        data.duration = 100;
        data.tracks = {c.track};
        auto timeline = run(data);
        timeline->gotoFrameAndPlay(0, 100, false);
        pump.advance(c.frame / 60.0);
        EXPECT_EQ(timeline->getCurrentFrame(), c.frame);
        c.expect();
        // Without this the timeline of one case would go on writing to the nodes while the next
        // case runs.
        root->stopAllActions();
    }
}

// Logo lies three levels below the scene, yet its bare name finds it. The second track names a
// node that does not exist and must not keep the first from working.
TEST_F(ActionTimelineTest, RunOnAParentOfItsTreeItFindsTheNamedNodesBelow) {
    TimelineData data;
    data.duration = 10;
    data.tracks = {{"Logo", Property::POSITION, {{0, 0, 0}, {10, 40, 0}}},
                   {"Missing", Property::POSITION, {{0, 0, 0}, {10, 40, 0}}}};
    auto timeline = ActionTimeline::create(std::make_shared<TimelineData>(data));
    scene->runAction(timeline);
    timeline->gotoFrameAndPlay(0, 10, false);
    pump.advance(10.0 / 60);
    EXPECT_EQ(logo->getPositionX(), 40);
}

// Frames 0 to 9 are ten different frames, so a round takes ten steps: the end shows at step 9,
// step 10 is frame 0 again, and the next ends fall on 19 and 29. After 30 steps the timeline is
// back at frame 0.
TEST_F(ActionTimelineTest, ALoopShowsItsEndFrameOnceAndStartsOver) {
    auto timeline = run(animations({{"Spin", 0, 9}}));
    std::vector<uint64_t> ends;
    // Taken before play, so that the recorded ends count from the start of the animation and not
    // from the start of the director.
    uint64_t start = Director::getInstance()->getTotalFrames();
    timeline->setAnimationEndCallFunc(
        "Spin", [&] { ends.push_back(Director::getInstance()->getTotalFrames() - start); });
    timeline->play("Spin", true);
    pump.advance(30.0 / 60);
    EXPECT_EQ(ends, (std::vector<uint64_t>{9, 19, 29}));
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
}

TEST_F(ActionTimelineTest, FrameEventsArriveInOrderEvenWithinOneLongFrame) {
    TimelineData data = animations({{"All", 0, 60}});
    data.events = {
        {0, "", "start"}, {10, "Panel/Logo", "pot_appear"}, {10, "", "card_shuffle"}, {45, "", "play_sound"}};
    auto timeline = run(data);
    std::vector<std::string> seen;
    timeline->setFrameEventCallFunc([&](Frame* frame) {
        auto* event = dynamic_cast<EventFrame*>(frame);
        // Inside the lambda a failed ASSERT returns from the lambda alone; the test itself goes
        // on.
        ASSERT_NE(event, nullptr);
        seen.push_back(event->getEvent() + "@" + std::to_string(event->getFrameIndex()) +
                       (event->getNode() == logo ? " logo" : ""));
    });
    timeline->play("All", false);
    // One single step of half a second covers 30 frames. The event on the start frame and both
    // events on frame 10 are due, in the order of the data, while the one on frame 45 has to wait.
    Director::getInstance()->mainLoop(0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"start@0", "pot_appear@10 logo", "card_shuffle@10"}));
    pump.advance(0.5);
    EXPECT_EQ(seen.back(), "play_sound@45");
    EXPECT_EQ(seen.size(), 4u);
}

// The end callback of "In" starts "Out" while the timeline is still handling the end of "In". The
// timeline then stands on frame 20, and the last-frame callback is held back until "Out" ends on
// frame 30.
TEST_F(ActionTimelineTest, ACallbackMayClearItselfOrStartAnotherAnimation) {
    auto timeline = run(animations({{"In", 0, 5}, {"Out", 20, 30}}));
    int lastFrameCalls = 0;
    timeline->setLastFrameCallFunc([&] {
        ++lastFrameCalls;
        // Clears the very function that is running, so the count goes up first and nothing
        // captured is used afterwards.
        timeline->clearLastFrameCallFunc();
    });
    timeline->setAnimationEndCallFunc("In", [&] { timeline->play("Out", false); });
    bool outEnded = false;
    timeline->setAnimationEndCallFunc("Out", [&] { outEnded = true; });
    timeline->play("In", false);
    pump.advance(5.0 / 60);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_EQ(lastFrameCalls, 0) << "the new play took over before the old one's last frame";
    pump.advance(10.0 / 60);
    EXPECT_TRUE(outEnded);
    EXPECT_EQ(lastFrameCalls, 1);
    // A second run of "Out" reaches its last frame without a call, because the callback cleared
    // itself the first time.
    timeline->play("Out", false);
    pump.advance(1);
    EXPECT_EQ(lastFrameCalls, 1);
}

// Each kind of callback in turn removes the node while the timeline is in the middle of a step.
// The event, the end of "In" and the last frame all fall on frame 5.
TEST_F(ActionTimelineTest, ACallbackMayTakeTheNodeItRunsOnOffTheStage) {
    struct Case {
        const char* label;
        std::function<void(ActionTimeline&, std::function<void()>)> install;
    };
    const Case cases[] = {
        {"frame event",
         [](ActionTimeline& t, std::function<void()> f) { t.setFrameEventCallFunc([f](Frame*) { f(); }); }},
        {"animation end",
         [](ActionTimeline& t, std::function<void()> f) { t.setAnimationEndCallFunc("In", f); }},
        {"last frame", [](ActionTimeline& t, std::function<void()> f) { t.setLastFrameCallFunc(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto data = animations({{"In", 0, 5}});
        data.events = {{5, "", "gone"}};
        data.tracks = {{"Panel/Logo", Property::POSITION, {{0, 0, 0}, {5, 50, 0}}}};
        Node* node = nullptr;
        {
            auto timeline = run(std::move(data));
            node = root;
            c.install(*timeline, [node] { node->removeFromParent(); });
            // Played as a loop, the timeline would run on for the whole second if the removal did
            // not stop it.
            timeline->play("In", true);
            root.reset();
        }
        pump.advance(1);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
        root = Node::create();
        scene->addChild(root);
    }
}

// The pause takes hold on frame 5 although time for ten frames passes. Resuming has to go on after
// that frame, or the event would fire and pause the timeline again.
TEST_F(ActionTimelineTest, AnEventThatPausesTheTimelineIsNotHeardAgainOnResume) {
    TimelineData data = animations({{"All", 0, 20}});
    data.events = {{5, "", "stop"}};
    auto timeline = run(data);
    int heard = 0;
    timeline->setFrameEventCallFunc([&](Frame*) {
        ++heard;
        timeline->pause();
    });
    timeline->play("All", false);
    pump.advance(10.0 / 60);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    timeline->resume();
    pump.advance(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
}

TEST_F(ActionTimelineTest, PausesOnAFrameAndResumes) {
    TimelineData data = animations({});
    data.tracks = {{"Panel/Logo", Property::POSITION, {{0, 0, 0}, {100, 100, 0}}}};
    auto timeline = run(data);
    // The jump sets the position at once, before any frame is pumped: a track from 0 to 100 over
    // 100 frames gives 40.
    timeline->gotoFrameAndPause(40);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(logo->getPositionX(), 40);
    pump.advance(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    timeline->gotoFrameAndPlay(40, 100, false);
    pump.advance(10.0 / 60);
    // The second that passes while paused does not count. Ten frames from 40 give 50, and ten more
    // after resuming give 60.
    timeline->pause();
    pump.advance(1);
    EXPECT_FLOAT_EQ(logo->getPositionX(), 50);
    timeline->resume();
    pump.advance(10.0 / 60);
    EXPECT_FLOAT_EQ(logo->getPositionX(), 60);
}

TEST_F(ActionTimelineTest, AnswersAboutItsAnimations) {
    auto timeline = run(animations({{"LeaveScene", 0, 30}}));
    EXPECT_TRUE(timeline->IsAnimationInfoExists("LeaveScene"));
    EXPECT_FALSE(timeline->IsAnimationInfoExists("Missing"));
    EXPECT_EQ(timeline->getAnimationInfo("LeaveScene").endIndex, 30);
    // An unknown name yields an info with an empty name, and playing it leaves the timeline
    // stopped.
    EXPECT_EQ(timeline->getAnimationInfo("Missing").name, "");
    timeline->play("Missing", true);
    EXPECT_FALSE(timeline->isPlaying());
    timeline->addAnimationInfo({"Extra", 40, 50});
    EXPECT_TRUE(timeline->IsAnimationInfoExists("Extra"));
    timeline->removeAnimationInfo("Extra");
    EXPECT_FALSE(timeline->IsAnimationInfoExists("Extra"));
    auto copy = timeline->clone();
    EXPECT_TRUE(copy->IsAnimationInfoExists("LeaveScene"));
    EXPECT_FALSE(copy->isPlaying());
}

TEST_F(ActionTimelineTest, WaitsWhileItsNodeIsOffStage) {
    auto timeline = run(animations({{"Walk", 0, 10}}));
    timeline->play("Walk", false);
    // Removal without cleanup keeps the action on the node, and the fixture's reference keeps the
    // node alive, so the timeline waits on frame 0 for the node to return.
    root->removeFromParentAndCleanup(false);
    pump.advance(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
}

// The timeline is still held here when its node goes away, and the empty path makes that same node
// the target of the track. If the timeline held a reference, the node would not be destroyed.
TEST_F(ActionTimelineTest, ATimelineDoesNotKeepItsNodeAlive) {
    bool destroyed = false;
    TimelineData data;
    data.tracks = {{"", Property::POSITION, {{0, 0, 0}, {10, 10, 10}}}};
    auto timeline = ActionTimeline::create(std::make_shared<TimelineData>(data));
    {
        auto node = TrackedNode::create(destroyed);
        scene->addChild(node);
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, 10, true);
        node->removeFromParentAndCleanup(false);
    }
    EXPECT_TRUE(destroyed);
    // Frames that pass after the node is gone must not reach for it through the looping track.
    pump.advance(1);
}

} // namespace
