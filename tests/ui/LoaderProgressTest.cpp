/*
 * Drives the loading bar frame by frame, both directly and through the reader that creates it and
 * passes portions on to the current bar. A bar starts at 5 percent, portions add to its target,
 * and it climbs one percent a step; the callback runs when the bar reaches 100, not when a portion
 * ends below that. The fixture builds the bar with its named children before the scene runs, and
 * the last two tests use the reader without a stage.
 */
#include "ui/LoaderProgress.h"

#include "platform/engine/Director.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/testing/Pump.h"
#include "ui/LoaderProgressReader.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::testing::Pump;

// A running scene holding a bar built by the reader, with the parts a scene file gives it.
struct BarOnStage : ::testing::Test {
    Pump pump;
    LoaderProgress* bar = nullptr;
    engine::ui::LoadingBar* loadingBar = nullptr;
    engine::Sprite* base = nullptr;

    void SetUp() override {
        Pump::setUpView({1334, 750});
        putBarOnStage();
    }

    void putBarOnStage() {
        // Creating the bar through the reader also makes it the current one, which
        // runProgressBar() moves.
        auto node = LoaderProgressReader::getInstance()->createNodeWithSceneFile({});
        bar = dynamic_cast<LoaderProgress*>(node.get());
        ASSERT_NE(bar, nullptr);
        auto loading = engine::ui::LoadingBar::create();
        loading->setName("LoaderProgress");
        loadingBar = loading.get();
        bar->addChild(loading);
        auto sprite = engine::Sprite::create();
        sprite->setName("base_1");
        base = sprite.get();
        bar->addChild(sprite);
        auto scene = engine::Scene::create();
        scene->addChild(node);
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
    }

    // Frames until the bar stops moving.
    void settle() { pump.advance(3.0); }
};

TEST_F(BarOnStage, EnteringShowsFivePercent) {
    EXPECT_EQ(bar->getPercent(), LoaderProgress::INITIAL_PERCENT);
    EXPECT_FLOAT_EQ(loadingBar->getPercent(), 5);
}

TEST_F(BarOnStage, PortionsAddingUpToNinetyFiveCallDoneOnceAtFull) {
    // Each list adds up to 95, which with the starting 5 makes 100: {40, 55} goes from 5 to 45 and
    // then to 100.
    const std::vector<std::vector<int>> cases{{95}, {40, 55}, {10, 20, 30, 35}, {94, 1}};
    for (const auto& portions : cases) {
        SCOPED_TRACE(::testing::PrintToString(portions));
        // A new bar for each case, as the previous one is already full.
        putBarOnStage();
        int calls = 0;
        int percentAtDone = 0;
        for (int portion : portions) {
            LoaderProgressReader::getInstance()->runProgressBar(portion, [&] {
                ++calls;
                percentAtDone = bar->getPercent();
            });
            settle();
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(percentAtDone, 100);
        EXPECT_FLOAT_EQ(loadingBar->getPercent(), 100);
    }
}

TEST_F(BarOnStage, PortionEndingBelowFullWaitsForTheNext) {
    int calls = 0;
    bar->updateProgressbar(50, [&] { ++calls; });
    settle();
    EXPECT_EQ(bar->getPercent(), 55);
    EXPECT_EQ(calls, 0);

    bar->updateProgressbar(45, [&] { ++calls; });
    settle();
    // Both portions add to the same count, so 1 means that reaching 55 earlier did not leave a
    // second call behind.
    EXPECT_EQ(calls, 1);
}

TEST_F(BarOnStage, PortionGivenWhileTheBarMovesAddsToWhatIsLeft) {
    int calls = 0;
    bar->updateProgressbar(45, [&] { ++calls; });
    pump.advance(0.25); // about a third of the way
    ASSERT_LT(bar->getPercent(), 50);

    // The first target was 50 and is not reached yet. The new portion is added to that target, not
    // to the percent shown now, so the bar ends at 100.
    bar->updateProgressbar(50, [&] { ++calls; });
    settle();

    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(calls, 1);
}

TEST_F(BarOnStage, StepsOnePercentPerFrameWithoutDelay) {
    bool done = false;
    bar->updateProgressbar(95, [&] { done = true; });
    EXPECT_EQ(bar->getPercent(), 6); // the first step comes at once
    // From 6, 93 frames lead to 99, and the one after the loop makes the bar full.
    for (int frame = 0; frame < 93; ++frame)
        pump.frame();
    EXPECT_EQ(bar->getPercent(), 99);
    EXPECT_FALSE(done);
    pump.frame();
    EXPECT_TRUE(done);
}

TEST_F(BarOnStage, StepDelaySpacesTheSteps) {
    bar->setStepDelay(0.5f);
    // The target is 8: 6 comes at once, 7 after half a second, which falls between the checks at
    // 0.45 and 0.55, and 8 after another half.
    bar->updateProgressbar(3, [] {});
    pump.advance(0.45);
    EXPECT_EQ(bar->getPercent(), 6);
    pump.advance(0.1);
    EXPECT_EQ(bar->getPercent(), 7);
    pump.advance(2.0);
    EXPECT_EQ(bar->getPercent(), 8);
}

TEST_F(BarOnStage, AFullBarStaysFullAndStillAnswers) {
    int calls = 0;
    // 5 and 120 would make 125; the bar stops at 100 and still calls back once.
    bar->updateProgressbar(120, [&] { ++calls; });
    settle();
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(calls, 1);

    bar->updateProgressbar(5, [&] { ++calls; });
    pump.frame();
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(calls, 2);
}

TEST_F(BarOnStage, ShowAndHideTouchTheBarAndTheSprite) {
    bar->hideProgressBar();
    EXPECT_FALSE(loadingBar->isVisible());
    bar->showProgressBar();
    EXPECT_TRUE(loadingBar->isVisible());
    bar->hideSprite();
    EXPECT_FALSE(base->isVisible());
}

TEST(LoaderProgressReaderTest, WithoutABarDoneRunsAtOnce) {
    // Drops the reader along with any bar an earlier test left as its current one.
    LoaderProgressReader::purge();
    int calls = 0;
    LoaderProgressReader::getInstance()->runProgressBar(95, [&] { ++calls; });
    // No frame has been pumped, so the callback ran inside the call itself.
    EXPECT_EQ(calls, 1);
}

TEST(LoaderProgressReaderTest, ForgetsABarThatIsGone) {
    auto node = LoaderProgressReader::getInstance()->createNodeWithSceneFile({});
    EXPECT_EQ(LoaderProgressReader::getInstance()->getCurrentBar(), node.get());
    // This was the last owner: the reader remembers the bar without keeping it alive.
    node = nullptr;
    EXPECT_EQ(LoaderProgressReader::getInstance()->getCurrentBar(), nullptr);
}

} // namespace
