#include "TempDir.h"
#include "core/DeploymentSettings.h"
#include "core/ManagerConstants.h"
#include "platform/engine/CheckBox.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Helper.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "platform/plugins/StoreSandbox.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "player/PlayerDataManager.h"
#include "refserver/RefServer.h"
#include "scenes/lobby/LobbyScene.h"
#include "ui/buy/BuyScreen.h"
#include "ui/buy/BuyScreenController.h"
#include "ui/buy/IAPListener.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const auto& keys = ManagerConstants::_storageNames;
const auto& events = ManagerConstants::_customListenerNames;
constexpr int STARTING_BALANCE = 4000;
constexpr int VAULT_CHIPS = 700000; // "tc" of the server's largest pack, "kc_chips_6"

PlayerDataManager& hub() {
    return *PlayerDataManager::getInstance();
}
engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

// The server's packs as the platform store sells them.
std::vector<plugins::StoreProduct> storeCatalogue() {
    std::vector<plugins::StoreProduct> products;
    const char* prices[] = {"$0.99", "$1.99", "$4.99", "$9.99", "$19.99", "$49.99"};
    for (int n = 1; n <= 6; ++n) {
        plugins::StoreProduct product;
        product.name = product.id = "kc_chips_" + std::to_string(n);
        product.price = prices[n - 1];
        product.currencyCode = "USD";
        products.push_back(product);
    }
    return products;
}

refserver::ServerOptions serverOptions(const TempDir& folder) {
    refserver::ServerOptions options;
    options.socketPort = 0;
    options.httpPort = 0;
    options.database = folder.str() + "accounts.db";
    options.startingBalance = STARTING_BALANCE;
    return options;
}

// The library's purchase flow against the reference server: the buy screen inside a real lobby,
// the store sandbox signing receipts, the player hub confirming them over HTTP on 127.0.0.1. The
// hub is made only after the server has started, so a forked child gets one of its own.
class PurchaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        serverAddress = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/";
    }
    void TearDown() override { server.stop(); }

    void startEngine(const std::string& baseAddress) {
        engine::testing::Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(folder.str());
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        useServer(baseAddress);
        shell::installMainActivity(shell);
        shell::installCppHelper(shell);
        shell::installEngineHelper(shell);
        auto& sandbox = plugins::StoreSandbox::getInstance();
        sandbox.setProducts(storeCatalogue());
        sandbox.setListener(std::make_unique<IAPListener>());
        sandbox.refresh();
        pump.drain();
    }
    static void useServer(const std::string& baseAddress) {
        DeploymentSettings settings;
        settings.baseAddress = baseAddress;
        DeploymentSettings::install(settings);
    }
    // Loads (or makes) the stored player and waits for the registration and the product table.
    bool registerPlayer() {
        std::string outcome;
        hub().setRegistrationObserver([&](std::string_view text) { outcome = text; });
        hub().loadPlayerData();
        return pump.waitFor([&] { return !outcome.empty() && !hub().getServerProducts().empty(); }, 10s) &&
               outcome == "accepted";
    }
    // A lobby as the player enters it; its entrance retries a purchase that waits for its verdict.
    void enterLobby(const std::string& origin = "game") {
        store().setBoolForKey("bonusButton", true); // no welcome bonus in the way
        hub().setFromSceneToLobby(origin);
        auto scene = LobbyScene::createScene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        pump.advance(1.0);
        ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
        lobby = LobbyScene::getRunningLobby();
        // A lobby file that does not embed a buy screen yet gets the packaged one.
        if (!BuyScreenController::getInstance()->currentInstance()) {
            auto node = engine::SceneReader::createNode(std::string(BuyScreen::_names.SCENE_FILE));
            ASSERT_NE(node, nullptr);
            node->setPosition(667, 375);
            lobby->addChild(node, 100);
            pump.frame();
        }
    }
    BuyScreen* buyScreen() { return BuyScreenController::getInstance()->currentInstance(); }
    engine::Node* screenNode(const std::string& name) { return engine::ui::Helper::seekNodeByName(buyScreen(), name); }
    // Opens the buy screen, waits for its rows from the server, chooses the pack of `chips` and buys.
    void buy(const std::string& chips) {
        BuyScreenController::getInstance()->showBuyScreen();
        ASSERT_TRUE(pump.waitFor([&] { return !screenNode("BuyLoader")->isVisible(); }, 10s));
        pump.advance(0.5);
        for (int n = 1; n <= 6; ++n) {
            auto* row = screenNode("Buy" + std::to_string(n));
            auto* value = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekNodeByName(row, "Value1"));
            if (value && value->getString() == chips)
                pump.tap(row);
        }
        pump.tap(screenNode("BuyChipsBtn"));
    }
    bool verified() { return store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true); }
    int serverBalance() {
        auto account = server.accounts().findByGuid(hub().getCurrentPlayerData()->getGuid());
        return account ? account->balance : -1;
    }
    std::string alertTitle() {
        auto* title = dynamic_cast<engine::ui::Text*>(
            engine::ui::Helper::seekNodeByName(engine::ui::Helper::seekNodeByName(lobby, "GenericAlert"), "TitleText"));
        auto* alert = engine::ui::Helper::seekNodeByName(lobby, "GenericAlert");
        return title && alert && alert->isVisible() ? title->getString() : "";
    }

    TempDir folder;
    refserver::RefServer server{serverOptions(folder)};
    std::string serverAddress;
    shell::DesktopShell shell;
    engine::testing::Pump pump;
    LobbyScene* lobby = nullptr;
};

TEST_F(PurchaseTest, APurchaseIsCreditedAtOnceThenVerifiedByTheServer) {
    startEngine(serverAddress);
    ASSERT_TRUE(registerPlayer());
    ASSERT_EQ(hub().getCurrentPlayerData()->getBalance(), STARTING_BALANCE);
    enterLobby();
    int balanceAtSuccess = -1;
    bool verifiedAtSuccess = true;
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        std::string(events.IAPSUCCESS), [&](engine::EventCustom*) {
            balanceAtSuccess = hub().getCurrentPlayerData()->getBalance();
            verifiedAtSuccess = verified();
        });
    buy("500000");
    ASSERT_TRUE(pump.waitFor([&] { return balanceAtSuccess != -1; }, 10s));
    EXPECT_EQ(balanceAtSuccess, STARTING_BALANCE + VAULT_CHIPS) << "credited before the server's verdict";
    EXPECT_FALSE(verifiedAtSuccess);
    EXPECT_EQ(store().getStringForKey(keys.CURRENT_PURCHASE_ID, "none"), "kc_chips_6");
    ASSERT_TRUE(pump.waitFor([&] { return verified(); }, 10s));
    EXPECT_TRUE(pump.waitFor([&] { return serverBalance() == STARTING_BALANCE + VAULT_CHIPS; }, 10s))
        << serverBalance();
    pump.advance(1);
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), STARTING_BALANCE + VAULT_CHIPS);
    EXPECT_FALSE(buyScreen()->isVisible());
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(PurchaseTest, ARejectedReceiptIsTakenBackNeverBelowZeroWithThePurchaseFailedAlert) {
    startEngine(serverAddress);
    plugins::StoreSandbox::getInstance().setReceiptKey("not the server's key");
    ASSERT_TRUE(registerPlayer());
    enterLobby();
    bool unverified = false;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The player spends most of the chips before the verdict arrives.
    dispatcher->addCustomEventListener(std::string(events.IAPSUCCESS), [](engine::EventCustom*) {
        hub().getCurrentPlayerData()->setBalance(100);
    });
    dispatcher->addCustomEventListener(std::string(events.IAPUNVERIFIED), [&](engine::EventCustom*) { unverified = true; });
    buy("500000");
    ASSERT_TRUE(pump.waitFor([&] { return unverified; }, 10s));
    pump.advance(1);
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), 0);
    EXPECT_EQ(store().getIntegerForKey(keys.P_BALANCE, -1), 0);
    EXPECT_TRUE(verified()) << "the record is closed";
    EXPECT_EQ(alertTitle(), "Purchase Failed");
    EXPECT_FALSE(buyScreen()->isVisible());
    EXPECT_TRUE(pump.waitFor([&] { return serverBalance() == 0; }, 10s)) << "the sync tells the server";
}

// A run ends after the store's success was credited and before the verdict was taken: the next
// run's lobby entrance retries the stored receipt, and the chips are counted once on both sides.
class KilledRunTest : public PurchaseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KilledRunTest, TheNextRunRetriesAtTheLobbyEntranceAndCreditsOnce) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer cannot follow a child forked beside the server's threads";
#endif
    const bool serverHeardTheConfirmation = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        startEngine(serverAddress);
        if (!registerPlayer())
            _exit(2);
        if (!serverHeardTheConfirmation)
            useServer("http://127.0.0.1:1/"); // the line is gone before the confirmation
        pump.waitFor([] { return false; }, 300ms); // the registration's other requests are answered
        hub().setIAPProducts(storeCatalogue());
        hub().buyProduct("kc_chips_6");
        // The store's answer alone: credited, the confirmation sent; the verdict, whenever it
        // comes, waits in the queue.
        engine::MainThreadQueue::getInstance().drain();
        if (hub().getCurrentPlayerData()->getBalance() != STARTING_BALANCE + VAULT_CHIPS || verified())
            _exit(3);
        if (serverHeardTheConfirmation) {
            // Killed once the server has answered, before the main thread took the answer: nothing
            // else is waiting, so the answer is the verdict's or the balance sync's.
            auto until = std::chrono::steady_clock::now() + 10s;
            while (engine::MainThreadQueue::getInstance().empty() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            if (engine::MainThreadQueue::getInstance().empty())
                _exit(4);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    startEngine(serverAddress);
    ASSERT_TRUE(registerPlayer());
    EXPECT_FALSE(verified());
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), STARTING_BALANCE + VAULT_CHIPS)
        << "the server's balance does not take back chips it has not counted yet";

    // A lobby entrance without an answer from the server keeps the record.
    useServer("http://127.0.0.1:1/");
    enterLobby("loader");
    pump.waitFor([] { return false; }, 300ms);
    EXPECT_FALSE(verified());

    useServer(serverAddress);
    enterLobby("loader");
    ASSERT_TRUE(pump.waitFor([&] { return verified(); }, 10s));
    pump.advance(1);
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), STARTING_BALANCE + VAULT_CHIPS);
    EXPECT_TRUE(pump.waitFor([&] { return serverBalance() == STARTING_BALANCE + VAULT_CHIPS; }, 10s))
        << "the sync after the verdict tells the server: " << serverBalance();
    EXPECT_EQ(alertTitle(), "");

    // Later entrances have nothing to retry.
    enterLobby("loader");
    pump.waitFor([] { return false; }, 300ms);
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), STARTING_BALANCE + VAULT_CHIPS);
    EXPECT_EQ(serverBalance(), STARTING_BALANCE + VAULT_CHIPS);
}

INSTANTIATE_TEST_SUITE_P(Purchase, KilledRunTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterTheServerAnswered" : "BeforeTheServerHeard"; });

} // namespace
