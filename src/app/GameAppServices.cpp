/*
 * Translates the life-cycle handlers' requests into calls on the running game. The class keeps no
 * state: session, queue and running scene are looked up at each call, so a change between two
 * calls is picked up. Requests that need a session, a queue or a lobby do nothing when there is
 * none, so the handlers need not test for them first.
 */
#include "app/GameAppServices.h"

#include "net/NetQueueManager.h"
#include "net/SocketNetworkUtil.h"
#include "online/GameDisplay.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/plugins/PluginSession.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"
#include "services/LPHelper.h"

namespace {

// May be null, so the callers below test the result before using it.
SocketNetworkUtil* socketSession() {
    return PlayerDataManager::getInstance()->getCurrentSocketNetworkUtil();
}

NetQueueManager* tableQueue() {
    return PlayerDataManager::getInstance()->getQueueManager();
}

} // namespace

TableFlowState GameAppServices::getCurretGameState() const {
    return GamePacketHandler::getInstance()->getCurretGameState();
}

void GameAppServices::sendLeaveRoomRequest() {
    GamePacketHandler::getInstance()->sendLeaveRoomRequest();
}

// A missing session counts as not connected, which sends a return to the foreground down the
// SOCKETNOTCONNECTED path.
bool GameAppServices::isSocketConnected() const {
    auto* session = socketSession();
    return session && session->isSocketConnected();
}

// Without a session the request is dropped, not kept for later.
void GameAppServices::sendPausePacket() {
    if (auto* session = socketSession())
        session->sendPausePacket();
}

void GameAppServices::appBackground() {
    if (auto* queue = tableQueue())
        queue->appBackground();
}

void GameAppServices::appForeground() {
    if (auto* queue = tableQueue())
        queue->appForeground();
}

// The helper lives for this one call, and nothing of it is kept here between calls.
bool GameAppServices::isBGDueToFbAds() const {
    return LPHelper().isBGDueToFbAds();
}

void GameAppServices::enterForegroundAfterFB(bool flag) {
    LPHelper().enterForegroundAfterFB(flag);
}

// With no running scene the cast gives null and the answer is false.
bool GameAppServices::isTableSceneRunning() const {
    // The table scene is the dispatcher's display.
    return dynamic_cast<GameDisplay*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
}

bool GameAppServices::isLobbySceneRunning() const {
    return LobbyScene::getRunningLobby() != nullptr;
}

void GameAppServices::updateBonusTimer() {
    if (auto* lobby = LobbyScene::getRunningLobby())
        lobby->updateBonusTimer();
}

// Uses runWithScene where the load scene uses replaceScene, because the scene below the lobby has
// to be kept. If no lobby can be made, the running scene stays as it is.
void GameAppServices::showNewLobby() {
    if (auto lobby = LobbyScene::createScene())
        engine::Director::getInstance()->runWithScene(lobby);
}

// Music and effects are paused separately, so resumeAudio has to resume both.
void GameAppServices::pauseAudio() {
    auto* audio = engine::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

void GameAppServices::resumeAudio() {
    auto* audio = engine::AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
}

void GameAppServices::endPluginSession() {
    plugins::PluginSession::getInstance().sessionEnd();
}

void GameAppServices::startPluginSession() {
    plugins::PluginSession::getInstance().sessionStart();
}
