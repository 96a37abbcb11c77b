/*
 * Runs the director, the view and the application loop frame by frame and checks what is on the
 * stage after each step. In DirectorTest the scenes and the scene-change observer write to one
 * shared log, so a single comparison fixes the order of enter, exit, announcement and destruction.
 * A requested scene change waits in the director until a frame ends, which is why the tests pump
 * between asking and checking. The Application tests use real time instead of the pump's virtual
 * clock.
 */
#include "platform/engine/Director.h"

#include "platform/engine/Application.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Layer.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/TransitionFade.h"
#include "platform/engine/testing/Pump.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// NO_BORDER takes the larger of the two axis scales, so the frame is filled and the design area is
// cropped on one axis. For 2048x1536 the scales are 2048/1334 = 1.535 and 1536/750 = 2.048; with
// 2.048 the visible width is 2048/2.048 = 1000, and half of the cropped 334 units puts the origin
// at x = 167.
TEST(GLView, VisibleSizeUnderNoBorderFollowsTheFramesAspectRatio) {
    struct Case {
        float width, height;
        Size visible;
        Vec2 origin;
    };
    const Case cases[] = {
        {2048, 1536, {1000, 750}, {167, 0}},
        {1920, 1080, {1333.3334f, 750}, {0.3333f, 0}},
        {960, 640, {1125, 750}, {104.5f, 0}},
        {1280, 800, {1200, 750}, {67, 0}},
        {1024, 600, {1280, 750}, {27, 0}},
        {1334, 750, {1334, 750}, {0, 0}},
        {750, 1334, {421.6642f, 750}, {456.1679f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        auto view = GLView::createWithRect("t", {0, 0, c.width, c.height});
        view->setDesignResolutionSize(1334, 750, ResolutionPolicy::NO_BORDER);
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 0.01);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 0.01);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 0.01);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 0.01);
        EXPECT_EQ(view->getDesignResolutionSize(), Size(1334, 750));
    }
}

// On a 1920x1200 frame the axis scales are 1920/1334 = 1.439 and 1200/750 = 1.6. SHOW_ALL takes
// the smaller one, EXACT_FIT keeps one per axis, and the fixed policies keep one design side and
// recompute the other: 1920/1.6 = 1200 wide, or 1200/1.439 = 833.75 high, expected as 834.
TEST(GLView, OtherPoliciesScaleAsTheirNamesSay) {
    struct Case {
        const char* label;
        ResolutionPolicy policy;
        Size winSize;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {"show all", ResolutionPolicy::SHOW_ALL, {1334, 750}, 1920 / 1334.0f, 1920 / 1334.0f},
        {"exact fit", ResolutionPolicy::EXACT_FIT, {1334, 750}, 1920 / 1334.0f, 1200 / 750.0f},
        {"fixed height", ResolutionPolicy::FIXED_HEIGHT, {1200, 750}, 1.6f, 1.6f},
        {"fixed width", ResolutionPolicy::FIXED_WIDTH, {1334, 834}, 1920 / 1334.0f, 1920 / 1334.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto view = GLView::createWithRect("t", {0, 0, 1920, 1200});
        view->setDesignResolutionSize(1334, 750, c.policy);
        EXPECT_EQ(view->getDesignResolutionSize(), c.winSize);
        EXPECT_EQ(view->getVisibleSize(), c.winSize);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
    }
}

// A scene that records its stage calls.
class LoggingScene : public Scene {
public:
    static RefPtr<LoggingScene> create(std::string name, std::vector<std::string>& log) {
        RefPtr<LoggingScene> scene(new LoggingScene(log));
        scene->init();
        scene->setName(std::move(name));
        return scene;
    }
    ~LoggingScene() override { log_.push_back(getName() + " destroyed"); }
    void onEnter() override {
        Scene::onEnter();
        log_.push_back(getName() + " enter");
    }
    void onExit() override {
        Scene::onExit();
        log_.push_back(getName() + " exit");
    }

private:
    explicit LoggingScene(std::vector<std::string>& log) : log_(log) {}
    std::vector<std::string>& log_;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Pump::setUpView({1334, 750});
        // Goes into the same log as the scenes' own lines, so the moment of the announcement can
        // be placed among the enters and exits.
        director->setSceneChangeObserver([this](Scene* scene) { log.push_back("now " + scene->getName()); });
    }

    Director* director = Director::getInstance();
    engine::testing::Pump pump;
    std::vector<std::string> log;
};

// A requested scene is only queued, so there is no running scene until the first frame is over. In
// a switch the old scene exits before the new one enters, the observer is told next, and the old
// scene is destroyed last, when the director lets go of it.
TEST_F(DirectorTest, SceneChangesTakeEffectAtTheEndOfTheNextFrame) {
    director->runWithScene(LoggingScene::create("Loader", log));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    pump.frame();
    EXPECT_EQ(director->getRunningScene()->getName(), "Loader");
    director->replaceScene(LoggingScene::create("Lobby", log));
    pump.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Loader enter", "now Loader", "Loader exit", "Lobby enter",
                                             "now Lobby", "Loader destroyed"}));
}

TEST_F(DirectorTest, ReplacingThroughAFadeKeepsTheOldSceneUntilTheFadeEnds) {
    director->runWithScene(LoggingScene::create("Loader", log));
    pump.frame();
    log.clear();
    director->replaceScene(TransitionFade::create(0.1f, LoggingScene::create("Lobby", log)));
    pump.frame();
    EXPECT_EQ(log, std::vector<std::string>{"Lobby enter"});
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled()) << "touches wait for the fade";
    // The 0.1 s fade lasts six steps of 1/60 s. Five pass here with nothing logged; the next frame
    // is the sixth, in which the old scene leaves and the observer first hears of Lobby.
    pump.advance(5.0 / 60);
    EXPECT_EQ(log.size(), 1u);
    pump.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Lobby enter", "Loader exit", "Loader destroyed", "now Lobby"}));
    EXPECT_EQ(director->getRunningScene()->getName(), "Lobby");
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director->getSceneCount(), 1u);
}

// A scene change asked for while a fade runs wins, even in the very frame the fade hands over:
// the fade's own scene leaves the stage with it and never comes back.
TEST_F(DirectorTest, ASceneChangeDuringAFadeReplacesTheFadeAndItsIncomingScene) {
    // The returned closure holds its own reference to the scene, so it can wait in the queue or in
    // an action after the enclosing call has returned.
    auto replaceBy = [this](RefPtr<Scene> scene) { return [this, scene] { director->replaceScene(scene); }; };
    struct Case {
        const char* label;
        std::function<void(RefPtr<Scene> table)> change;
    };
    const Case cases[] = {
        {"plain replace", [&](RefPtr<Scene> table) { replaceBy(table)(); }},
        {"another fade", [&](RefPtr<Scene> table) { replaceBy(TransitionFade::create(0.5f, table))(); }},
        {"posted for the frame the fade ends",
         [&](RefPtr<Scene> table) {
             // Uses up five of the fade's six steps, so the posted change runs at the start of the
             // very frame in which the fade then ends.
             pump.advance(5.0 / 60);
             MainThreadQueue::getInstance().post(replaceBy(table));
         }},
        {"in the frame the fade ends, after it",
         [&](RefPtr<Scene> table) {
             // The running scene is the fade at this point. The delay equals the fade's 0.1 s, so
             // both run out in the same frame.
             director->getRunningScene()->runAction(
                 Sequence::create(DelayTime::create(0.1f), CallFunc::create(replaceBy(table))));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto loader = LoggingScene::create("Loader", log);
        auto lobby = LoggingScene::create("Lobby", log);
        auto table = LoggingScene::create("Table", log);
        director->replaceScene(loader);
        pump.frame();
        director->replaceScene(TransitionFade::create(0.1f, lobby));
        pump.frame();
        c.change(table);
        pump.advance(1);
        EXPECT_EQ(director->getRunningScene(), table.get());
        EXPECT_TRUE(table->isRunning());
        EXPECT_FALSE(lobby->isRunning());
        EXPECT_FALSE(loader->isRunning());
        EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
        EXPECT_EQ(director->getSceneCount(), 1u);
    }
}

TEST_F(DirectorTest, PushKeepsTheSceneUnderneathAndPopBringsItBack) {
    auto loader = LoggingScene::create("Game", log);
    auto node = Node::create();
    loader->addChild(node);
    director->runWithScene(loader);
    pump.frame();
    director->runWithScene(LoggingScene::create("Lobby", log));
    pump.frame();
    EXPECT_FALSE(loader->isRunning());
    EXPECT_EQ(director->getSceneCount(), 2u);
    // The move is started while its scene is off the stage. It makes no progress in the 0.5 s
    // below, and after the pop it still needs its full 0.1 s to reach x = 10.
    node->runAction(MoveTo::create(0.1f, {10, 0}));
    pump.advance(0.5);
    EXPECT_EQ(node->getPositionX(), 0) << "the scene underneath is paused";
    director->popScene();
    pump.frame();
    EXPECT_EQ(director->getRunningScene(), loader.get());
    EXPECT_EQ(log,
              (std::vector<std::string>{"Game enter", "now Game", "Game exit", "Lobby enter", "now Lobby",
                                        "Lobby exit", "Game enter", "now Game", "Lobby destroyed"}));
    pump.advance(0.1);
    EXPECT_EQ(node->getPositionX(), 10);
}

TEST_F(DirectorTest, AFrameFirstRunsWorkPostedFromOtherThreads) {
    auto scene = Scene::create();
    director->runWithScene(scene);
    pump.frame();
    std::vector<std::string> order;
    scene->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "once");
    // The join guarantees that the work is queued before the frame starts. The timer was
    // registered earlier and is due at once, yet runs second, because a frame empties the queue
    // before it runs timers.
    std::thread([&] { MainThreadQueue::getInstance().post([&] { order.push_back("posted"); }); }).join();
    pump.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "timer"}));
}

TEST_F(DirectorTest, WaitForPumpsUntilAnotherThreadsWorkHasArrived) {
    std::atomic<bool> release = false;
    bool arrived = false;
    std::thread worker([&] {
        // Holds the post back until the clock has been read. The flag arrived can be a plain bool,
        // since the posted work runs on the pumping thread, which is also the one that reads it.
        while (!release)
            std::this_thread::yield();
        MainThreadQueue::getInstance().post([&] { arrived = true; });
    });
    double before = director->getTotalTime();
    release = true;
    EXPECT_TRUE(pump.waitFor([&] { return arrived; }));
    worker.join();
    EXPECT_EQ(director->getTotalTime(), before) << "waiting does not move the virtual clock";
    EXPECT_FALSE(pump.waitFor([] { return false; }, std::chrono::milliseconds(20)));
}

TEST_F(DirectorTest, EndTakesEveryScenesOffTheStage) {
    director->runWithScene(LoggingScene::create("Loader", log));
    pump.frame();
    director->end();
    pump.frame();
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(log.back(), "Loader destroyed");
}

// The scene is queued whatever launchSucceeds says, so after a failed launch it is the return
// value that keeps frames from running, not the lack of a scene.
class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        Director::getInstance()->runWithScene(Scene::create());
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launches = 0;
    bool launchSucceeds = true;
};

TEST(Application, RunsRealTimeFramesUntilThePredicateHolds) {
    engine::testing::Pump::setUpView({1334, 750});
    CountingApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.getTargetPlatform(), Application::Platform::OS_ANDROID);
    auto* director = Director::getInstance();
    EXPECT_TRUE(app.runUntil([&] { return director->getTotalFrames() >= 3; }, std::chrono::seconds(5)));
    // This predicate cannot hold, so the call gives up after 30 ms. It is also the second run of
    // the same app, and launches staying at 1 shows that the launch is not repeated.
    EXPECT_FALSE(app.runUntil([] { return false; }, std::chrono::milliseconds(30)));
    EXPECT_EQ(app.launches, 1);
    EXPECT_NE(director->getRunningScene(), nullptr);
    director->end();
    EXPECT_EQ(app.run(), 0);
}

TEST(Application, RunsWorkPostedFromAnotherThreadWithoutWaitingForTheNextFrame) {
    engine::testing::Pump::setUpView({1334, 750});
    CountingApp app;
    auto* director = Director::getInstance();
    // With an hour between frames, posted work has to wake the loop by itself. The two-hour limit
    // is longer than that wait, so a loop that slept until the next frame would still return true;
    // the frame count of 1 tells the two apart.
    director->setAnimationInterval(3600);
    std::atomic<bool> ran = false;
    std::thread poster([&] { MainThreadQueue::getInstance().post([&] { ran = true; }); });
    EXPECT_TRUE(app.runUntil([&] { return ran.load(); }, std::chrono::hours(2)));
    poster.join();
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST(Application, AFailedLaunchRunsNoFrames) {
    CountingApp app;
    app.launchSucceeds = false;
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

} // namespace

namespace {

TEST(Pump, DrainRunsPostedWorkAndTheWorkItPosts) {
    std::vector<int> order;
    auto& queue = MainThreadQueue::getInstance();
    // Work posted by running work goes to the end of the queue, so 3 comes after 2. The drain goes
    // on until nothing is left and counts three items, although two were queued when it began.
    queue.post([&] {
        order.push_back(1);
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    EXPECT_EQ(engine::testing::Pump().drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace

namespace {

// The worker asks before the main thread does, so taking the first caller for the main thread
// would fail here. workerIsMain starts as true, so the check passes only if the worker wrote its
// answer.
TEST(Director, TheMainThreadIsTheOneThatStartedTheProcessWhoeverAsksFirst) {
    bool workerIsMain = true;
    std::thread([&] { workerIsMain = Director::isMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(Director::isMainThread());
}

} // namespace
