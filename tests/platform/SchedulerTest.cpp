/*
 * Checks timed callbacks on nodes by the frames they run on. A recorder turns each run into a line
 * such as "k@30", counted from `start`, and a test advances the pump by some seconds and compares
 * the lines. The expected numbers rest on 60 frames a second, so 0.5 s is 30 frames. `start` is
 * read after the base set-up so that frames run there do not shift the counts.
 */
#include "RunningSceneTest.h"
#include "platform/engine/Director.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

class SchedulerTest : public RunningSceneTest {
protected:
    void SetUp() override {
        RunningSceneTest::SetUp();
        start = Director::getInstance()->getTotalFrames();
    }

    // Frames since the test began at which `key` ran.
    std::function<void(float)> recorder(std::string key) {
        // The key is captured by value because the callback outlives this call; `this` is a bare
        // pointer, so the callback must not run once the fixture is gone.
        return [this, key](float) {
            runs.push_back(key + "@" + std::to_string(Director::getInstance()->getTotalFrames() - start));
        };
    }

    uint64_t start = 0;
    std::vector<std::string> runs;
};

TEST_F(SchedulerTest, RunsCallbacksOnTheFramesTheirTimingNames) {
    // `repeat` counts the runs after the first, so 2 gives three runs. A 0.25 s delay, a 0.5 s
    // interval and a repeat of 1 give frame 15, then 15 + 30 = 45.
    struct Case {
        const char* label;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"once after a delay", 0, 0, 0.5f, {"k@30"}},
        {"once at the next frame", 0, 0, 0, {"k@1"}},
        {"every quarter second, three runs", 0.25f, 2, 0, {"k@15", "k@30", "k@45"}},
        {"after a delay, then every interval", 0.5f, 1, 0.25f, {"k@15", "k@45"}},
        {"every frame", 0, 3, 0, {"k@1", "k@2", "k@3", "k@4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        runs.clear();
        start = Director::getInstance()->getTotalFrames();
        scene->schedule(recorder("k"), c.interval, c.repeat, c.delay, "k");
        pump.advance(2);
        EXPECT_EQ(runs, c.runs);
        // A finished schedule must give up its key, since the next case uses "k" again.
        EXPECT_FALSE(scene->isScheduled("k"));
    }
}

TEST_F(SchedulerTest, UnschedulesByKeyEvenFromInsideTheCallback) {
    int ticks = 0;
    scene->schedule(
        [&](float) {
            if (++ticks == 3)
                scene->unschedule("tick");
        },
        0.1f, "tick");
    scene->schedule(recorder("other"), 1.0f, "other");
    pump.advance(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(runs, (std::vector<std::string>{"other@60", "other@120"}));
    scene->unscheduleAllCallbacks();
    pump.advance(1);
    // A third run would have fallen on frame 180, the last of this second.
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(SchedulerTest, CallbacksOfNodesOffStageWaitUntilTheyEnter) {
    auto node = Node::create();
    node->scheduleOnce(recorder("late"), 0.5f, "late");
    pump.advance(1);
    EXPECT_TRUE(runs.empty());
    scene->addChild(node);
    // The 60 frames spent off stage do not count towards the delay: 60 + 30 = 90.
    pump.advance(0.5);
    EXPECT_EQ(runs, std::vector<std::string>{"late@90"});
}

class Ticker : public Node {
public:
    static RefPtr<Ticker> create() { return RefPtr<Ticker>(new Ticker()); }
    void update(float delta) override { seconds += delta; }
    double seconds = 0;
};

TEST_F(SchedulerTest, UpdateSelectorsRunEveryFrameWithTheFrameTime) {
    auto ticker = Ticker::create();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    pump.advance(1);
    EXPECT_NEAR(ticker->seconds, 1, 1e-5);
    ticker->unscheduleUpdate();
    pump.advance(1);
    EXPECT_NEAR(ticker->seconds, 1, 1e-5);
}

TEST_F(SchedulerTest, ADestroyedNodeTakesItsCallbacksWithIt) {
    {
        auto node = Node::create();
        scene->addChild(node);
        node->schedule(recorder("gone"), 0.1f, "gone");
        // The node leaves without cleanup, comes back and is removed again; the local pointer
        // keeps it alive until the block ends, before the pump runs.
        node->removeFromParentAndCleanup(false);
        scene->addChild(node);
        node->removeFromParent();
    }
    pump.advance(1);
    EXPECT_TRUE(runs.empty());
}

} // namespace
