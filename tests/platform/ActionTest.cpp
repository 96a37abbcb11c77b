/*
 * Runs actions on nodes of a live scene and checks when they end, what state they leave and how
 * they behave when nested, stopped or cut off by the removal of their node. The fixture adds one
 * node to the running scene, a test starts actions on it, and pump then moves the engine on by
 * single frames or by a span of seconds, at 60 frames a second. Nothing advances between pump
 * calls, so timing can be stated in exact frame counts. Those come from framesUntilDone or from
 * the director's total frame count.
 */
#include "RunningSceneTest.h"
#include "platform/engine/Director.h"
#include "platform/engine/EaseActions.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ActionTest : public RunningSceneTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the scene used below comes from it.
        RunningSceneTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }

    // Frames until the node has no running action, at most `limit`.
    int framesUntilDone(int limit = 1000) {
        // The check follows the frame, so the smallest answer is 1, even for an action without
        // duration. The limit turns an action that never ends into -1 instead of an endless loop;
        // the default of 1000 leaves room for the 600-frame case.
        for (int frame = 1; frame <= limit; ++frame) {
            pump.frame();
            if (node->getNumberOfRunningActions() == 0)
                return frame;
        }
        return -1;
    }

    // Holds a reference of its own, so the node stays valid whatever happens to it in the scene.
    RefPtr<Node> node;
};

TEST_F(ActionTest, FinishesOnTheFirstFrameAtOrAfterItsDuration) {
    struct Case {
        const char* label;
        float duration;
        int frames;
    };
    // The count is the duration times 60, rounded up, and at least 1. For example, 0.51 seconds is
    // 30.6 frames, so the action ends on frame 31.
    const Case cases[] = {
        {"one frame", 1.0f / 60, 1},      {"half a second", 0.5f, 30}, {"one second", 1.0f, 60},
        {"just past a frame", 0.51f, 31}, {"ten seconds", 10.0f, 600}, {"no duration", 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        node->runAction(DelayTime::create(c.duration));
        EXPECT_EQ(framesUntilDone(), c.frames);
    }
}

TEST_F(ActionTest, EndStatesAreExact) {
    struct Case {
        const char* label;
        std::function<RefPtr<Action>()> make;
        std::function<void()> expect;
    };
    // The cases share one node and build on each other, so their order matters. "Move by" starts
    // from (123.4, -56.7) left by "move to", "rotate by" adds to 33.3, and "fade in" and "show"
    // undo the case before them. Values are compared exactly: an action must set its target on the
    // last step and not leave a sum of small rounding errors.
    const Case cases[] = {
        {"move to",
         [] {
             return MoveTo::create(0.37f, {123.4f, -56.7f});
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(123.4f, -56.7f)); }},
        {"move by",
         [] {
             return MoveBy::create(0.3f, {0.1f, 0.2f});
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(123.4f + 0.1f, -56.7f + 0.2f)); }},
        {"rotate to", [] { return RotateTo::create(0.25f, 33.3f); },
         [&] { EXPECT_EQ(node->getRotation(), 33.3f); }},
        {"rotate by", [] { return RotateBy::create(0.25f, 10.1f); },
         [&] { EXPECT_EQ(node->getRotation(), 33.3f + 10.1f); }},
        {"scale to", [] { return ScaleTo::create(0.2f, 0.385f); },
         [&] { EXPECT_EQ(node->getScaleX(), 0.385f); }},
        {"fade to", [] { return FadeTo::create(0.2f, 77); }, [&] { EXPECT_EQ(node->getOpacity(), 77); }},
        {"fade out", [] { return FadeOut::create(0.2f); }, [&] { EXPECT_EQ(node->getOpacity(), 0); }},
        {"fade in", [] { return FadeIn::create(0.2f); }, [&] { EXPECT_EQ(node->getOpacity(), 255); }},
        {"back-out ease",
         [] {
             return EaseBackOut::create(MoveTo::create(0.3f, {-75.5f, 20.25f}));
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(-75.5f, 20.25f)); }},
        {"ease in", [] { return EaseIn::create(ScaleTo::create(0.3f, 2.2f, 0.7f), 2.5f); },
         [&] {
             EXPECT_EQ(node->getScaleX(), 2.2f);
             EXPECT_EQ(node->getScaleY(), 0.7f);
         }},
        {"hide", [] { return Hide::create(); }, [&] { EXPECT_FALSE(node->isVisible()); }},
        {"show", [] { return Show::create(); }, [&] { EXPECT_TRUE(node->isVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The action is made only when its turn comes, and the next case starts after it has
        // finished.
        node->runAction(c.make());
        framesUntilDone();
        c.expect();
    }
}

TEST_F(ActionTest, RotateToTurnsTheShortWayRound) {
    // From 350 to 10 the direct difference is -340, so the short way is +20. The angle passes 360
    // halfway and ends at 370; it is not wrapped back to 10.
    node->setRotation(350);
    node->runAction(RotateTo::create(1, 10));
    pump.advance(0.5);
    EXPECT_NEAR(node->getRotation(), 360, 0.01);
    pump.advance(0.5);
    EXPECT_FLOAT_EQ(node->getRotation(), 370);
}

TEST_F(ActionTest, BackOutEaseOvershootsBeforeSettling) {
    node->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
    float furthest = 0;
    // The overshoot shows only partway through, so the position is sampled after each of the 60
    // frames that make up the one-second move.
    for (int i = 0; i < 60; ++i) {
        pump.frame();
        furthest = std::max(furthest, node->getPositionX());
    }
    EXPECT_GT(furthest, 105);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, CallFuncInASequenceRunsExactlyAtItsPlace) {
    std::vector<std::string> calls;
    auto record = [&](std::string what) {
        // The label is captured by value because record has returned, and its parameter is gone,
        // by the time the sequence makes the call.
        return CallFunc::create([&, what] {
            calls.push_back(what + "@" + std::to_string(Director::getInstance()->getTotalFrames()) +
                            " x=" + std::to_string(static_cast<int>(node->getPositionX())));
        });
    };
    uint64_t start = Director::getInstance()->getTotalFrames();
    node->runAction(Sequence::create(record("start"), MoveTo::create(0.5f, {100, 0}), record("moved"),
                                     record("again"), DelayTime::create(0.25f), record("delayed"), nullptr));
    pump.advance(1);
    auto at = [start](int frame) { return std::to_string(start + frame); };
    // The first call sees x=0 because it runs before the move takes its share of the same frame.
    // "Moved" and "again" share frame 30, with the move already at its exact end. The delay then
    // ends at 0.75 seconds, which is frame 45.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"start@" + at(1) + " x=0", "moved@" + at(30) + " x=100",
                                        "again@" + at(30) + " x=100", "delayed@" + at(45) + " x=100"}));
}

TEST_F(ActionTest, ComposedActionsKeepTheirTiming) {
    std::vector<uint64_t> calls;
    auto mark = [&] {
        return CallFunc::create([&] { calls.push_back(Director::getInstance()->getTotalFrames()); });
    };
    uint64_t start = Director::getInstance()->getTotalFrames();
    struct Case {
        const char* label;
        RefPtr<Action> action;
        std::vector<int> marks;
        int frames;
    };
    // Repeat: three rounds of 0.1 seconds, 6 frames each, give marks at 6, 12 and 18. Spawn: the
    // mark comes at 12, but the longer move keeps it running to 30. Nested: the first delay ends
    // at 15, where two marks fall together, and the second delay counts on from there to 30.
    Case cases[] = {
        {"repeat", Repeat::create(Sequence::create(DelayTime::create(0.1f), mark()), 3), {6, 12, 18}, 18},
        {"spawn lasts as long as its longest part",
         Spawn::create(MoveTo::create(0.5f, {1, 1}), Sequence::create(DelayTime::create(0.2f), mark())),
         {12},
         30},
        {"nested sequences",
         Sequence::create(Sequence::create(DelayTime::create(0.25f), mark()), mark(),
                          Sequence::create(DelayTime::create(0.25f), mark())),
         {15, 15, 30},
         30},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        calls.clear();
        // The director's frame count runs on across cases, so each case needs a fresh base for its
        // relative marks.
        start = Director::getInstance()->getTotalFrames();
        node->runAction(c.action);
        EXPECT_EQ(framesUntilDone(), c.frames);
        std::vector<int> relative;
        for (uint64_t frame : calls)
            relative.push_back(static_cast<int>(frame - start));
        EXPECT_EQ(relative, c.marks);
    }
}

TEST_F(ActionTest, RepeatForeverCarriesTimeIntoTheNextRound) {
    int rounds = 0;
    // Each round lasts 6 frames, so one second holds 10. Time left over when a round ends has to
    // count towards the next one, or the rounds would slip later and the total could fall short.
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; }))));
    pump.advance(1);
    EXPECT_EQ(rounds, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, AnActionStartedDuringAFrameTakesItsFirstStepInTheNext) {
    auto other = Node::create();
    scene->addChild(other);
    // The delay runs out on frame 30, and the second move is started inside that frame. It must
    // not receive that frame's time as well: x is still 0 afterwards, and half of the move is done
    // 15 frames later.
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                         other->runAction(MoveTo::create(0.5f, {60, 0}));
                                     })));
    pump.advance(0.5);
    EXPECT_EQ(other->getPositionX(), 0);
    pump.advance(0.25);
    EXPECT_NEAR(other->getPositionX(), 30, 0.01);
    pump.advance(0.25);
    EXPECT_EQ(other->getPositionX(), 60);
}

TEST_F(ActionTest, NodesOffStageHoldTheirActionsUntilTheyEnter) {
    auto offStage = Node::create();
    // The node has no parent yet, so its action waits. The second that passes here is not made up
    // later: the move needs its full half second after addChild.
    offStage->runAction(MoveTo::create(0.5f, {50, 0}));
    pump.advance(1);
    EXPECT_EQ(offStage->getPositionX(), 0);
    scene->addChild(offStage);
    pump.advance(0.5);
    EXPECT_EQ(offStage->getPositionX(), 50);
}

TEST_F(ActionTest, StoppingFromInsideASequenceEndsIt) {
    bool ranAfterStop = false;
    // The action is stopped while the sequence is in the middle of its own step. The second call
    // is due in that same frame, so the sequence has to notice the stop before going on to it.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ranAfterStop = true; })));
    pump.frame();
    EXPECT_FALSE(ranAfterStop);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOffItsParentMidSequence) {
    Node* child = nullptr;
    {
        // The inner block drops the local reference, which leaves the scene to keep the child
        // alive. After the removal the raw pointer may dangle, so the checks look at the scene and
        // the action manager instead. The one remaining child is the fixture's node.
        auto created = Node::create();
        child = created;
        scene->addChild(created);
    }
    child->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    pump.advance(0.1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// A call that takes its own node off the stage, anywhere inside a composite action.
TEST_F(ActionTest, ACallThatRemovesItsNodeEndsEveryEnclosingAction) {
    auto removeChild = [] { return CallFuncN::create([](Node* target) { target->removeFromParent(); }); };
    struct Case {
        const char* label;
        std::function<RefPtr<Action>()> make;
    };
    // The removal happens while the enclosing actions are still on the call stack. In the first
    // case the spawn has another part to step, and in the other two the repeat would begin a new
    // round on a node that is gone. The 0.2 seconds pumped below last well past the 0.05-second
    // round.
    const Case cases[] = {
        {"spawn, call first",
         [&] {
             return Spawn::create(removeChild(), MoveBy::create(1, {10, 0}));
         }},
        {"repeat forever around a spawn",
         [&] {
             return RepeatForever::create(Spawn::create(
                 MoveBy::create(0.05f, {10, 0}), Sequence::create(DelayTime::create(0.05f), removeChild())));
         }},
        {"repeat around a spawn",
         [&] {
             return Repeat::create(Spawn::create(MoveBy::create(0.05f, {10, 0}),
                                                 Sequence::create(DelayTime::create(0.05f), removeChild())),
                                   3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            auto child = Node::create();
            scene->addChild(child);
            child->runAction(c.make());
        }
        pump.advance(0.2);
        EXPECT_EQ(scene->getChildrenCount(), 1u);
        EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, StopsByTagAndTargetsOtherNodes) {
    auto other = Node::create();
    scene->addChild(other);
    auto tagged = MoveTo::create(1, {10, 0});
    tagged->setTag(7);
    node->runAction(tagged);
    node->runAction(TargetedAction::create(other, MoveTo::create(0.5f, {0, 20})));
    EXPECT_EQ(node->getActionByTag(7), tagged.get());
    node->stopActionByTag(7);
    // The targeted action counts as running on the node it was started on, although it moves the
    // other one. The tagged move was stopped before a frame passed, so that node stays at the
    // origin.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    pump.advance(0.5);
    EXPECT_EQ(other->getPosition(), Vec2(0, 20));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(ActionTest, AStoppedAnimationLoopMovesNothing) {
    node->runAction(MoveTo::create(0.5f, {50, 0}));
    Director::getInstance()->stopAnimation();
    // Time pumped while the animation is stopped is lost to the action, not saved up: after the
    // restart the move still takes its whole half second.
    pump.advance(1);
    EXPECT_EQ(node->getPositionX(), 0);
    Director::getInstance()->startAnimation();
    pump.advance(0.5);
    EXPECT_EQ(node->getPositionX(), 50);
}

} // namespace
