/*
 * Tests what a choice in the buy popup leads to, from the shell's native export to the result.
 * `choose` calls the export and drains the main thread's queue, after which the tests read a
 * counter of opened buy screens and the store sandbox's purchases.
 */
#include "services/BuyPopupOption.h"

#include "TempDir.h"
#include "core/DeploymentSettings.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/testing/Pump.h"
#include "platform/plugins/StoreSandbox.h"
#include "platform/shell/DesktopShell.h"
#include "player/PlayerDataManager.h"

#include <gtest/gtest.h>

namespace {

class BuyPopupOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(folder.str());
        DeploymentSettings unreachable;
        // A loopback address with a port where no server is expected, so a request made during a
        // test stays on this machine.
        unreachable.baseAddress = "http://127.0.0.1:1/";
        DeploymentSettings::install(unreachable);
        BuyPopupOption::setBuyScreenOpener([this] { ++buyScreens; });
    }
    // The shell calls the export on a thread of its own; the work happens on the main thread.
    void choose(std::string_view option) {
        shell::callNative(&Java_com_leanplum_customtemplates_BaseMessageDialog_sendBuyPopupOption, option);
        pump.drain();
    }
    const std::vector<std::string>& purchases() { return plugins::StoreSandbox::getInstance().purchases(); }

    TempDir folder;
    engine::testing::Pump pump;
    int buyScreens = 0;
};

TEST_F(BuyPopupOptionTest, BuyOpensTheBuyScreenEvenWithoutProducts) {
    choose("BUY");
    EXPECT_EQ(buyScreens, 1);
    // The counter staying at 1 shows that CLOSE opens nothing.
    choose("CLOSE");
    EXPECT_EQ(buyScreens, 1);
    EXPECT_TRUE(purchases().empty());
}

TEST_F(BuyPopupOptionTest, AProductNameBuysOnlyAKnownProduct) {
    plugins::StoreProduct pack{};
    pack.name = "chips1000";
    PlayerDataManager::getInstance()->setIAPProducts({pack});
    // The unknown name goes first, so the single entry found later can only come from the known
    // product.
    choose("chips5000");
    EXPECT_TRUE(purchases().empty());
    choose("chips1000");
    EXPECT_EQ(purchases(), std::vector<std::string>{"chips1000"});
    EXPECT_EQ(buyScreens, 0);
}

} // namespace
