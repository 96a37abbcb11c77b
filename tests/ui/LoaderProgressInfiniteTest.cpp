/*
 * Puts the endless loading spinner in a running scene and checks its visibility, its looping
 * animation and its behaviour when its scene file cannot be found. The fixture points the file
 * lookup at the source tree and collects the engine's log lines, while the pump moves time
 * forward, so angles can be checked at chosen moments. Tests call putOnStage() themselves, which
 * leaves room to change the search paths before the spinner is created.
 */
#include "ui/LoaderProgressInfinite.h"

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/Pump.h"

#include <gtest/gtest.h>

namespace {

using engine::testing::Pump;

struct SpinnerOnStage : ::testing::Test {
    Pump pump;
    std::vector<std::string> diagnostics;
    LoaderProgressInfinite* spinner = nullptr;

    void SetUp() override {
        Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        engine::setLogSink([this](std::string_view line) { diagnostics.emplace_back(line); });
    }
    // The sink holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { engine::setLogSink(nullptr); }

    void putOnStage() {
        auto node = LoaderProgressInfinite::create();
        // A plain pointer: after this function the spinner lives on through the scene it was added
        // to.
        spinner = node.get();
        auto scene = engine::Scene::create();
        scene->addChild(node);
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
    }

    float spinnerRotation() const {
        return engine::ui::Helper::seekNodeByName(spinner, LoaderProgressInfinite::SPINNER_NODE)
            ->getRotation();
    }
};

TEST_F(SpinnerOnStage, StartsHiddenAndShowsOnRequest) {
    putOnStage();
    EXPECT_FALSE(spinner->isVisible());
    spinner->ShowInfiniteProgressBar();
    EXPECT_TRUE(spinner->isVisible());
    spinner->hideInfiniteProgressBar();
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(SpinnerOnStage, LoopsItsAnimationUntilStopped) {
    putOnStage();
    ASSERT_NE(spinner->getTimeline(), nullptr);
    spinner->playInfiniteProgressBarAnimination();

    pump.advance(0.5);
    // Half of a one-second turn is 180 degrees; the tolerance of 7 is about 0.02 seconds of
    // turning.
    EXPECT_NEAR(spinnerRotation(), 180, 7);
    pump.advance(0.75); // past the end of the one-second loop
    EXPECT_TRUE(spinner->getTimeline()->isPlaying());
    // 1.25 seconds in total make 450 degrees, one full turn and 90 more.
    EXPECT_NEAR(spinnerRotation(), 90, 7);

    spinner->stopInfiniteProgressBarAnimination();
    const float stopped = spinnerRotation();
    pump.advance(0.5);
    EXPECT_FALSE(spinner->getTimeline()->isPlaying());
    EXPECT_EQ(spinnerRotation(), stopped);
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(SpinnerOnStage, WithoutItsSceneFileItIsAnEmptyNodeThatIgnoresRequests) {
    // Has to come before putOnStage(), since the spinner is created there.
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setDefaultResourceRootPath("/nonexistent");
    putOnStage();

    spinner->playInfiniteProgressBarAnimination();
    pump.advance(0.5);
    spinner->stopInfiniteProgressBarAnimination();

    EXPECT_EQ(spinner->getTimeline(), nullptr);
    EXPECT_EQ(spinner->getChildrenCount(), 0u);
    // The one line comes from the failed load; playing and stopping without a timeout add none.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics.front().find(LoaderProgressInfinite::sceneFile()), std::string::npos);
}

} // namespace
