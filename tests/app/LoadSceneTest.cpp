/*
 * Plays the loading scene frame by frame: the bar fills, the leave animation runs and the lobby
 * takes over. Further tests cover the background chosen by platform and scene files that are
 * absent or broken. The fixture catches the engine's log lines in diagnostics, so a test can
 * demand silence or exactly one message.
 */
#include "app/LoadScene.h"

#include "TempDir.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Helper.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/testing/Pump.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"
#include "ui/LoaderProgress.h"
#include "ui/LoaderProgressReader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

using engine::testing::Pump;

// A test application, so that the loading scene can ask which platform it runs on.
struct PlatformOnly : engine::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct LoadSceneTest : ::testing::Test {
    TempDir writable;
    Pump pump;
    PlatformOnly application;
    std::vector<std::string> diagnostics;

    void SetUp() override {
        Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(writable.str());
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        // The sink captures this, so TearDown has to remove it before the fixture is gone.
        engine::setLogSink([this](std::string_view line) { diagnostics.emplace_back(line); });
    }
    void TearDown() override { engine::setLogSink(nullptr); }

    engine::Scene* runningScene() const { return engine::Director::getInstance()->getRunningScene(); }

    // Shows a new loading scene and runs one frame, after which it is the running scene and its
    // nodes can be looked up.
    void start() {
        engine::Director::getInstance()->runWithScene(LoadScene::createScene());
        pump.frame();
    }
};

TEST_F(LoadSceneTest, FillsTheBarThenLeavesForTheLobbyFromTheLoader) {
    start();
    ASSERT_EQ(runningScene()->getName(), LoadScene::SCENE_NAME);
    // Loading the player starts the registration, which runs while the bar fills.
    EXPECT_TRUE(PlayerDataManager::getInstance()->isPlayerDataLoaded());
    auto* bar = LoaderProgressReader::getInstance()->getCurrentBar();
    ASSERT_NE(bar, nullptr);
    // Held by a RefPtr because the opacity is read again at the end, when the loading scene has
    // been replaced and would no longer keep the node alive.
    engine::RefPtr<engine::Node> logo = engine::ui::Helper::seekNodeByName(runningScene(), "Logo");
    ASSERT_NE(logo, nullptr);

    // 5 % on entering, then one percent a frame up to 100.
    pump.advance(94.0 / 60);
    // At 60 frames a second the advance is 94 frames; with the one in start that makes 95, and 5 +
    // 95 = 100.
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(runningScene()->getName(), LoadScene::SCENE_NAME);

    // The leave animation plays before the cross-fade starts.
    pump.advance(0.4);
    EXPECT_EQ(runningScene()->getName(), LoadScene::SCENE_NAME);
    // Strictly between the two ends, so the fade is caught halfway: begun but not finished.
    EXPECT_GT(logo->getOpacity(), 0);
    EXPECT_LT(logo->getOpacity(), 255);

    pump.advance(1.0);
    ASSERT_EQ(runningScene()->getName(), LobbyScene::SCENE_NAME);
    auto* lobby = LobbyScene::getRunningLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getOrigin(), "loader");
    EXPECT_EQ(PlayerDataManager::getInstance()->getFromSceneToLobby(), "loader");
    EXPECT_EQ(logo->getOpacity(), 0);
    // The streamed front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
}

TEST_F(LoadSceneTest, OnAnIPhoneTheBackgroundIsReplaced) {
    struct Case {
        const char* label;
        engine::Application::Platform platform;
        bool replaced;
    };
    for (const Case& c : {Case{"android", engine::Application::Platform::OS_ANDROID, false},
                          Case{"iphone", engine::Application::Platform::OS_IPHONE, true}}) {
        SCOPED_TRACE(c.label);
        // Set before start, because the scene picks its background while it is being set up.
        application.setTargetPlatform(c.platform);
        start();
        auto* layer = runningScene()->getChildren().front().get();
        ASSERT_EQ(layer->getChildrenCount(), 1u);
        // The layer's single child is the root of the scene file, and the background is looked up
        // directly below it.
        auto* background = layer->getChildren().front()->getChildByName<engine::ui::ImageView>("Background");
        ASSERT_NE(background, nullptr);
        // Compares two booleans, so the Android case also fails if the iPhone picture turns up
        // there.
        EXPECT_EQ(background->getTextureFile() == LoadScene::_names.iPhoneBackground, c.replaced);
    }
}

TEST_F(LoadSceneTest, MissingOrMalformedSceneFileGivesOneDiagnosticAndAnEmptyScene) {
    struct Case {
        const char* label;
        std::optional<std::string> content;
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"not JSON", "{\"root\": "},
        {"not a scene", "[1, 2, 3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case becomes the only search path below, so the real scene file
        // can't be found in its place.
        TempDir resources;
        if (c.content) {
            std::filesystem::create_directories(resources.path() / "LoaderScene");
            std::ofstream(resources.path() / "LoaderScene" / "LoaderScene.csb") << *c.content;
        }
        engine::FileUtils::getInstance()->setSearchPaths({resources.str()});
        // Without this, a scene file read by an earlier test or case could be served from the
        // cache and hide the broken one.
        engine::SceneReader::purgeCache();
        diagnostics.clear();

        start();
        // Well beyond the roughly three seconds a normal run takes to reach the lobby, so still
        // being in the loading scene shows that it doesn't leave.
        pump.advance(5.0);

        // An assertion that stops the test, since front() below needs an entry.
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_NE(diagnostics.front().find("LoaderScene/LoaderScene.csb"), std::string::npos);
        EXPECT_EQ(runningScene()->getName(), LoadScene::SCENE_NAME);
        auto* layer = runningScene()->getChildren().front().get();
        EXPECT_EQ(layer->getChildrenCount(), 0u);
    }
}

} // namespace
