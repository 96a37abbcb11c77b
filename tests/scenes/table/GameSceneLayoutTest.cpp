/*
 * Checks how the table scene file is chosen from the screen's aspect ratio, which sizes follow
 * from that choice, and that the real scene enters cleanly with each layout. The first two tests
 * call SceneLayout::choose directly with a visible size; the last one creates the scene, hands it
 * to the director and lets a second pass.
 */
#include "TableSceneFixture.h"

#include "platform/engine/Director.h"
#include "platform/engine/testing/Pump.h"
#include "scenes/table/SceneLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneLayoutTest, PicksTheSceneFileByAspectRatio) {
    struct Case {
        engine::Size visible;
        std::string_view file;
        bool tablet;
    };
    const Case cases[] = {
        {{2048, 1536}, "GameSceneIpad.csb", true},
        {{1920, 1080}, "GameScene.csb", false},
        {{960, 640}, "AndroidGameScene960x640.csb", false},
        {{1280, 800}, "AndroidGameScene1280x800.csb", false},
        {{1024, 600}, "AndroidGameScene1024x600.csb", false},
        {{1450, 1000}, "GameScene.csb", false}, // exactly 1.45
        {{1550, 1000}, "GameScene.csb", false}, // exactly 1.55
        {{1451, 1000}, "AndroidGameScene960x640.csb", false},
        {{1690, 1000}, "AndroidGameScene1024x600.csb", false},
        {{1730, 1000}, "GameScene.csb", false},
        {{1349, 1000}, "GameSceneIpad.csb", true},
        {{1350, 1000}, "GameScene.csb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visible.width) + "x" + std::to_string(c.visible.height));
        const SceneLayout layout = SceneLayout::choose(c.visible);
        EXPECT_EQ(layout.sceneFileName, c.file);
        EXPECT_EQ(layout.tabletLayout, c.tablet);
    }
}

// With the standard file the fan spacing is 37 for 10 cards and shrinks by a tenth to 33.3 for 11.
TEST(SceneLayoutTest, SizesThatFollowTheSceneFile) {
    EXPECT_FLOAT_EQ(SceneLayout::choose({2048, 1536}).spreadCardScale(), 0.45f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({1920, 1080}).spreadCardScale(), 0.385f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({960, 640}).drawnCardScale(), 0.71f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({1280, 800}).drawnCardScale(), 0.9f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({1920, 1080}).drawnCardScale(), 0.9f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({2048, 1536}).drawnCardScale(), 0.77f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({960, 640}).opponentFanSpacing(7), 31.0f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({1024, 600}).opponentFanSpacing(10), 31.0f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({1920, 1080}).opponentFanSpacing(10), 37.0f);
    EXPECT_FLOAT_EQ(SceneLayout::choose({1920, 1080}).opponentFanSpacing(11), 37.0f * 0.9f);
}

// Every layout's scene file carries every node, timeline and animation the scene looks up while
// it enters and waits for players: a missing one would be a diagnostic naming the table scene.
TEST(GameSceneEnterTest, EveryLayoutEntersWithoutAMissingNode) {
    for (const TableScreen& screen : tableScreens()) {
        SCOPED_TRACE(screen.sceneFile);
        TableSceneEnvironment environment(screen.frame);
        // Collecting starts before the scene is created, so lookups made during creation are
        // covered as well.
        DiagnosticLines diagnostics;
        auto scene = GameScene::create();
        ASSERT_TRUE(scene);
        auto* director = engine::Director::getInstance();
        // The director outlives one round of the loop, so only a director without a running scene
        // is started; otherwise the scene is swapped.
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        engine::testing::Pump pump;
        pump.advance(1.0);
        EXPECT_EQ(scene->state().sceneFileName, screen.sceneFile);
        EXPECT_EQ(scene->state().handAnchors.size(), 3u);
        EXPECT_EQ(scene->state().openDeckNodes.size(), 1u);
        EXPECT_EQ(diagnostics.about("table scene"), std::vector<std::string>{});
        EXPECT_FALSE(scene->getRootNode()->getChildByName("SceneNameLabel")->isVisible());
    }
}

} // namespace
