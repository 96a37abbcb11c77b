#include "LobbyFixture.h"
#include "core/DeploymentSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TransitionFade.h"

namespace {

const auto& events = ManagerConstants::_customListenerNames;

void raise(std::string_view name) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(std::string(name));
}

TEST_F(LobbyTest, ARestoreLeavesOncePerLobbyWhateverTheOrderOfReadyCheckAndEvent) {
    const auto sync = FrameworkPacket::createGameSyncRequest(false);
    // The event during the entrance sends nothing; the ready check sends it.
    enter("loader");
    receive(RESTORE);
    EXPECT_EQ(sentCount(sync), 0u);
    EXPECT_FALSE(lobby().isPlayEnabled());
    pump.advance(ENTRANCE_SECONDS);
    EXPECT_EQ(sentCount(sync), 1u);
    EXPECT_FALSE(players().getRestoreAvailable());
    // A later one in the same lobby sends nothing more and keeps Play disabled.
    receive(RESTORE);
    raise(events.RESTOREAVAILABLE);
    EXPECT_EQ(sentCount(sync), 1u);
    EXPECT_FALSE(lobby().isPlayEnabled());
    // The server has nothing to restore after all: Play comes back.
    raise(events.RESTOREUNAVAILABLE);
    EXPECT_TRUE(lobby().isPlayEnabled());
    players().setRestoreAvailable(false); // the later report was answered by that same request

    // A new lobby starts again: the event after its ready check sends one more.
    enterAndSettle("game");
    EXPECT_EQ(sentCount(sync), 1u);
    receive(RESTORE);
    receive(RESTORE);
    EXPECT_EQ(sentCount(sync), 2u);
    EXPECT_TRUE(lobby().isRestoreSent());
}

TEST_F(LobbyTest, WithARestoreAvailableTheReadyCheckKeepsPlayDisabledEvenWhenAuthenticated) {
    receive(RESTORE);
    ASSERT_TRUE(players().getPlayerAuthentication());
    enterAndSettle("game");
    EXPECT_FALSE(lobby().isPlayEnabled());
    EXPECT_EQ(sentCount(FrameworkPacket::createGameSyncRequest(false)), 1u);
}

TEST_F(LobbyTest, TheBannerFollowsInternetAndSession) {
    internet(false);
    enterAndSettle("game");
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Offline);
    EXPECT_FALSE(lobby().isPlayEnabled());
    EXPECT_FALSE(visible({"MidSection", "PlayGlow"}));
    EXPECT_TRUE(visible({"ConnectionMessage", "OfflineMessage", "offline", "Plug_2", "Particle_1"}));

    // Internet back, the socket not yet: the server banner.
    internet(true);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Server);
    EXPECT_FALSE(lobby().isPlayEnabled());
    EXPECT_FALSE(visible({"ConnectionMessage", "OfflineMessage", "offline", "Plug_2", "Particle_1"}));

    receive(AUTHENTICATED);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Hidden);
    EXPECT_TRUE(lobby().isPlayEnabled());
    EXPECT_TRUE(visible({"MidSection", "PlayGlow"}));

    // The socket drops: the server banner again; the internet goes: offline.
    players().setPlayerAuthentication(false);
    raise(events.SOCKETNOTCONNECTED);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Server);
    EXPECT_FALSE(lobby().isPlayEnabled());
    internet(false);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Offline);
    // A socket report does not hide the offline banner already shown.
    raise(events.SOCKETNOTCONNECTED);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Offline);
}

TEST_F(LobbyTest, InternetBackWhileTheSocketIsConnectedOnlyStopsThePlug) {
    internet(false);
    enterAndSettle("game");
    shell.setAnswer(shell::socketClientClassPath, "isSocketConnected", true);
    internet(true);
    EXPECT_FALSE(visible({"ConnectionMessage", "OfflineMessage", "offline", "Plug_2", "Particle_1"}));
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Offline);
    EXPECT_FALSE(lobby().isPlayEnabled());
    receive(AUTHENTICATED);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Hidden);
    EXPECT_TRUE(lobby().isPlayEnabled());
}

TEST_F(LobbyTest, EventsBeforeTheReadyCheckAreReadFromTheSessionAtTheCheck) {
    internet(true);
    enter("loader");
    raise(events.INTERNETNOTCONNECTED);
    receive(AUTHENTICATED);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Hidden);
    pump.advance(ENTRANCE_SECONDS);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Hidden);
    EXPECT_TRUE(lobby().isPlayEnabled());
}

TEST_F(LobbyTest, AnUnverifiedPurchaseOffersTheSupportMail) {
    receive(AUTHENTICATED);
    enterAndSettle("game");
    raise(events.IAPUNVERIFIED);
    ASSERT_TRUE(visible({"GenericAlert"}));
    tap({"GenericAlert", "BackToLobby", "LeaveOkBtn"});
    const auto urls = shell.openedUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], LobbyScene::failedPurchaseMailUrl(DeploymentSettings::current().supportMail,
                                                         players().getCurrentPlayerData()->getGuid()));
    pump.advance(0.6);
    EXPECT_FALSE(visible({"GenericAlert"}));
}

TEST_F(LobbyTest, EventsWhileAnotherSceneRunsChangeNothing) {
    receive(AUTHENTICATED);
    enterAndSettle("game");
    engine::RefPtr<engine::Scene> lobbyScene = engine::Director::getInstance()->getRunningScene();
    auto* lobbyLayer = &lobby();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    pump.frame();
    ASSERT_EQ(LobbyScene::getRunningLobby(), nullptr);
    for (auto name : {events.INTERNETNOTCONNECTED, events.SOCKETNOTCONNECTED, events.RESTOREAVAILABLE,
                      events.IAPUNVERIFIED})
        raise(name);
    pump.advance(0.5);
    EXPECT_TRUE(lobbyLayer->isPlayEnabled());
    EXPECT_EQ(lobbyLayer->getBanner(), LobbyScene::Banner::Hidden);
    EXPECT_EQ(sentCount(FrameworkPacket::createGameSyncRequest(false)), 0u);
}

// The scene a lobby replaces removes its own listeners by name when it exits, after the lobby was
// made and, with a cross-fade, after it entered: the lobby's listeners must survive that.
TEST_F(LobbyTest, TheLobbyKeepsItsListenersWhenTheSceneItReplacesRemovesItsOwnByName) {
    enterAndSettle("game");
    struct Leaving : engine::Scene {
        void onExit() override {
            for (auto name : {events.IAPUNVERIFIED, events.INTERNETNOTCONNECTED, events.SOCKETNOTCONNECTED})
                getEventDispatcher()->removeCustomEventListeners(name);
            engine::Scene::onExit();
        }
    };
    engine::Director::getInstance()->replaceScene(engine::RefPtr<engine::Scene>(new Leaving));
    pump.frame();
    players().setFromSceneToLobby("game");
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.3f, LobbyScene::createScene()));
    pump.advance(0.5);
    ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
    internet(false);
    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Offline);
}

} // namespace
