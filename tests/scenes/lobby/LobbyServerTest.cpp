#include "../../integration/ReferenceServerTable.h"
#include "../../net/NetTestSupport.h"
#include "FaultProxy.h"
#include "app/ShellExports.h"
#include "core/DeploymentSettings.h"
#include "net/ConnectionManager.h"
#include "online/GamePacket.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/NetworkChangeReceiver.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"
#include "refserver/RefServer.h"
#include "scenes/lobby/LobbyScene.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

refserver::ServerOptions serverOptions() {
    refserver::ServerOptions options;
    options.socketPort = 0;
    options.httpPort = 0;
    options.hall.rules.bots = true;
    options.hall.rules.seatWaitMs = 50;
    options.hall.rules.botDelayMs = 10;
    return options;
}

// The lobby of the real library against the reference server over 127.0.0.1: registration,
// the desktop socket client, the session, the queue and the dispatcher, into a self-playing table.
class LobbyServerTest : public ::testing::Test {
protected:
    LobbyServerTest() {
        engine::testing::Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        DeploymentSettings settings;
        settings.baseAddress = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/";
        settings.socketPort = link.port();
        DeploymentSettings::install(settings);
        shell::installMainActivity(shell);
        [[maybe_unused]] volatile auto linked =
            &Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec;
        shell::installNetworkChangeReceiver(shell);
        shell::installSocketClient(shell, "127.0.0.1", link.port());
        ConnectionManager::getInstance()->setRetryHooks(
            {[] { players().startF_Reg(); },
             [](auto) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }});
        GamePacketHandler::getInstance()->setTableSceneFactory(
            [this] { return ReferenceServerTable::create(play); });
        engine::UserDefault::getInstance()->setBoolForKey("bonusButton", true);
    }
    ~LobbyServerTest() override {
        shell::NetworkChangeReceiver::reportInternetCheck(false);
        pump.waitFor([] { return !ConnectionManager::getInstance()->isRetrying(); });
        server.stop();
    }

    bool runUntil(const std::function<bool()>& done) {
        return pump.waitFor(
            [&] {
                pump.advance(0.25);
                return done();
            },
            std::chrono::seconds(20));
    }
    size_t playRequests() const {
        const auto request =
            GamePacket::createPlayPacket(players().getCurrentPlayerData()->getLevelNumber(), 100);
        size_t count = 0;
        for (const auto& line : link.linesFromClient())
            count += line == request;
        return count;
    }

    WritableFolder folder;
    shell::DesktopShell shell;
    refserver::RefServer server{serverOptions()};
    bool serverStarted = server.start();
    FaultProxy link{server.socketPort()};
    engine::testing::Pump pump;
    TablePlay play;
};

TEST_F(LobbyServerTest, AuthenticatedLobbyJoinsATableWithOnePlayRequest) {
    ASSERT_TRUE(serverStarted);
    players().initPlayer();
    players().setFromSceneToLobby("game");
    engine::Director::getInstance()->runWithScene(LobbyScene::createScene());
    ASSERT_TRUE(runUntil([] { return players().getPlayerAuthentication(); })) << "no socket session";
    ASSERT_TRUE(runUntil([] {
        auto* lobby = LobbyScene::getRunningLobby();
        return lobby && lobby->isLobbyReady() && lobby->isPlayEnabled();
    }));
    auto* lobby = LobbyScene::getRunningLobby();
    EXPECT_EQ(lobby->getBanner(), LobbyScene::Banner::Hidden);

    pump.tap(lobby->getLobbyNode()->getChildByName("MidSection")->getChildByName("PlayNow"));
    pump.advance(1.0);
    ASSERT_TRUE(lobby->isBetSelectionOpen());
    pump.tap(lobby->getLobbyNode()->getChildByName("SelectBet")->getChildByName("Bet100Btn"));
    EXPECT_EQ(playRequests(), 0u);
    ASSERT_TRUE(runUntil([] { return LobbyScene::getRunningLobby() == nullptr; })) << "the lobby stays";
    EXPECT_TRUE(runUntil([&] { return play.deals > 0; })) << "no hand dealt at the table";
    EXPECT_EQ(playRequests(), 1u);
}

} // namespace
