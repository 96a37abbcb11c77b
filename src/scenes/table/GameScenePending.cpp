// The table's operations whose parts are not built yet. Each message they are handed still
// completes at once, so the queue never stalls; a part that takes one over removes it here.

#include "online/GameControllerInterface.h"
#include "scenes/table/GameScene.h"

void GameScene::enableBackButton() {}

void GameScene::enableChatButton() {}

void GameScene::setGameSyncOpponent(std::vector<oppProfiles>, bool) {}

bool GameScene::onGameSyncRestoreUI() {
    completeAtOnce("a restored hand");
    return false;
}

void GameScene::onGameSyncTurnStart(int) {}

void GameScene::doSpread(int) {
    beginMessage();
    completeAtOnce("a spread");
}

void GameScene::doHit(int, const std::string&) {
    beginMessage();
    completeAtOnce("a hit");
}

void GameScene::onOpponentSpread(int, const CardList&, int) {
    beginMessage();
    completeAtOnce("an opponent's spread");
}

void GameScene::onOpponentHit(int, const CardList&, int) {
    beginMessage();
    completeAtOnce("an opponent's hit");
}

void GameScene::startKnockProcess(bool, int) {
    beginMessage();
    completeAtOnce("the end of the hand");
}

void GameScene::restartWithCounter(int) {
    beginMessage();
    completeAtOnce("the restart countdown");
}

void GameScene::onOpponentLeft(int, const std::string&) {
    beginMessage();
    completeAtOnce("an opponent leaving");
}

void GameScene::showChatFromOpp(const std::string&, int) {}

void GameScene::showAlertMessage(const std::string&) {}

void GameScene::onKnockButtonTap() {
    if (controller)
        controller->sendKnockPacket(false);
}
