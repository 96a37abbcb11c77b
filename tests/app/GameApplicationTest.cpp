/*
 * Launches a real GameApplication and inspects what it leaves behind in the engine's director,
 * view and file utilities and in the store and login sandboxes. The fixture points writable files
 * at a temporary folder and resources at the source tree. Several tests first put a value in place
 * that the launch must change or keep, so that a pass can't come from a default.
 */
#include "app/GameApplication.h"

#include "TempDir.h"
#include "ui/buy/IAPListener.h"
#include "app/LoadScene.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/testing/Pump.h"
#include "platform/plugins/SocialLoginSandbox.h"
#include "platform/plugins/StoreSandbox.h"
#include "player/FBListener.h"
#include "player/PlayerDataManager.h"

#include <gtest/gtest.h>

namespace {

using engine::testing::Pump;

// Members are destroyed in reverse order: the application goes first and the temporary folder
// last, after everything that may still write to it.
struct GameApplicationTest : ::testing::Test {
    TempDir writable;
    Pump pump;
    GameApplication application;

    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(writable.str());
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
    }
};

TEST_F(GameApplicationTest, LaunchSetsUpTheViewTheClockTheSearchPathAndTheLoadingScene) {
    engine::FileUtils::getInstance()->setSearchPaths({"first"});
    auto* director = engine::Director::getInstance();
    // Switched on so that the launch is seen to switch it off.
    director->setDisplayStats(true);

    ASSERT_TRUE(application.applicationDidFinishLaunching());
    // The scene handed over during the launch is running only after a frame.
    pump.frame();

    auto* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), GameApplication::VIEW_NAME);
    EXPECT_EQ(view->getFrameSize(), engine::Size(1334, 750));
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1334, 750));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::NO_BORDER);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // Appended: a path set before keeps its place in front.
    const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_TRUE(paths[0].ends_with("/first/")) << paths[0];
    EXPECT_TRUE(paths[1].ends_with("/res/")) << paths[1];
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getName(), LoadScene::SCENE_NAME);
}

TEST_F(GameApplicationTest, LaunchKeepsAViewTheShellMadeAndCoversItWithoutBorders) {
    // A wider screen than the design: the design area is scaled to cover it, its top and bottom cut.
    auto* view = Pump::setUpView({2436, 1125}, {100, 100}, engine::ResolutionPolicy::SHOW_ALL);

    // The view starts with SHOW_ALL, so NO_BORDER afterwards can only come from the launch.
    application.applicationDidFinishLaunching();

    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::NO_BORDER);
    // NO_BORDER uses the larger of the two scales, 2436 / 1334 = 1.826 over 1125 / 750 = 1.5. The
    // full width of 1334 stays visible, but only 1125 / 1.826, about 616, of the 750 units of
    // height.
    EXPECT_FLOAT_EQ(view->getVisibleSize().width, 1334);
    EXPECT_LT(view->getVisibleSize().height, 750);
}

TEST_F(GameApplicationTest, ContextAsksForEightBitColourTwentyFourBitDepthAndEightBitStencil) {
    // The attributes are kept statically by GLView, so they can be read without a launch or a
    // view.
    application.initGLContextAttrs();
    const auto attributes = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(attributes.redBits, 8);
    EXPECT_EQ(attributes.greenBits, 8);
    EXPECT_EQ(attributes.blueBits, 8);
    EXPECT_EQ(attributes.alphaBits, 8);
    EXPECT_EQ(attributes.depthBits, 24);
    EXPECT_EQ(attributes.stencilBits, 8);
}

TEST_F(GameApplicationTest, LaunchBringsUpBothPluginsWithTheGameListeners) {
    auto& store = plugins::StoreSandbox::getInstance();
    plugins::StoreProduct pack;
    pack.name = "chips_1";
    pack.id = "chips_1";
    pack.price = "$0.99";
    // The sandbox needs its products before the launch, because the launch itself asks for the
    // refresh counted below.
    store.setProducts({pack});

    application.applicationDidFinishLaunching();
    // Delivers the store's answer, which the product check further down depends on.
    pump.drain();

    EXPECT_TRUE(store.isInitialized());
    EXPECT_TRUE(store.hasUserSideVerification());
    // The cast gives null for a listener of another type as well as for none, so this checks both
    // that one is set and which one.
    EXPECT_NE(dynamic_cast<IAPListener*>(store.getListener()), nullptr);
    EXPECT_EQ(store.refreshCount(), 1);
    // The store's answer to the refresh reaches the player hub through the listener.
    const auto products = PlayerDataManager::getInstance()->getIAPPrdoucts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products.front().price, "$0.99");
    auto& socialLogin = plugins::SocialLoginSandbox::getInstance();
    EXPECT_TRUE(socialLogin.isInitialized());
    EXPECT_NE(dynamic_cast<FBListener*>(socialLogin.getListener()), nullptr);
}

} // namespace
