/*
 * Plays the path from a fresh lobby to a dealt table with real taps, while a server fixture
 * answers the client. Each step waits for a state before the next tap: first the player's
 * authentication, then a ready lobby with play enabled, then no running lobby at all. The number
 * of play requests is read from the lines the client sent over the link, once before the join and
 * once after it.
 */
#include "../../integration/ReferenceServerFixture.h"
#include "online/GamePacket.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserDefault.h"
#include "scenes/lobby/LobbyScene.h"

#include <gtest/gtest.h>

namespace {

using namespace reference_server;

// The lobby of the real library against the reference server over 127.0.0.1: registration,
// the desktop socket client, the session, the queue and the dispatcher, into a self-playing table.
class LobbyServerTest : public ReferenceServerTest {
protected:
    LobbyServerTest() {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        engine::UserDefault::getInstance()->setBoolForKey("bonusButton", true);
    }

    size_t playRequests() const {
        // The expected packet is rebuilt from the player's current level and a bet of 100, and a
        // line counts only when it equals it in full, so a request with another bet stays
        // uncounted.
        const auto request =
            GamePacket::createPlayPacket(players().getCurrentPlayerData()->getLevelNumber(), 100);
        size_t count = 0;
        for (const auto& line : link.linesFromClient())
            count += line == request;
        return count;
    }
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
    // Choosing the bet has not sent the request yet at this point; the single one is counted after
    // the deal.
    EXPECT_EQ(playRequests(), 0u);
    ASSERT_TRUE(runUntil([] { return LobbyScene::getRunningLobby() == nullptr; })) << "the lobby stays";
    EXPECT_TRUE(runUntil([&] { return play.deals > 0; })) << "no hand dealt at the table";
    EXPECT_EQ(playRequests(), 1u);
}

} // namespace
