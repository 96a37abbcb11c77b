/*
 * Forwards the lobby's requests to the single instance of each panel's controller or reader, so
 * that the scene code does not include the panel headers. The instances are looked up at each call
 * and nothing is kept here. registerReaders has to run before a lobby scene file is loaded, since
 * the loader finds the readers by name; the other functions act on the panels afterwards.
 */
#include "scenes/lobby/LobbyPanels.h"

#include "platform/engine/Director.h"
#include "platform/engine/SceneReader.h"
#include "scenes/practice/PracticeScene.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/bonus/BonusCollectNewReader.h"
#include "ui/buy/BuyScreenController.h"
#include "ui/help/HelpNewController.h"
#include "ui/invite/InviteFriendController.h"
#include "ui/leaderboard/LeaderBoardFinalController.h"
#include "ui/level/LevelNodeReader.h"
#include "ui/player/PlayerNodeController.h"
#include "ui/profile/MyprofileNodeController.h"
#include "ui/settings/SettingnewNodeController.h"

#include <string>

namespace {

// Ties the class's NAME to a function that returns its instance. The loader calls that function
// later, so the node it reads and the calls below reach the same object.
template <class Reader> void registerReader() {
    engine::SceneReader::registerReader(std::string(Reader::NAME), [] { return Reader::getInstance(); });
}

} // namespace

namespace LobbyPanels {

void registerReaders() {
    registerReader<BuyScreenController>();
    registerReader<SettingnewNodeController>();
    registerReader<BonusCollectNewReader>();
    registerReader<BalanceNodeReader>();
    registerReader<PlayerNodeController>();
    registerReader<MyprofileNodeController>();
    registerReader<LeaderBoardFinalController>();
    registerReader<HelpNewController>();
    registerReader<InviteFriendController>();
    registerReader<LevelNodeReader>();
}

void showBuyScreen() {
    BuyScreenController::getInstance()->showBuyScreen();
}
void showBonusNode() {
    BonusCollectNewReader::getInstance()->showBonusNode();
}
void hideBonusNode() {
    BonusCollectNewReader::getInstance()->hideBonusNode();
}
void setBonusTimer() {
    BonusCollectNewReader::getInstance()->setTimerValue();
}
void increaseBalance(int amount) {
    BalanceNodeReader::getInstance()->increaseBalance(amount);
}
void refreshPlayerIdentity() {
    auto* player = PlayerNodeController::getInstance();
    player->setNameValue();
    player->setPicSdk();
}
void showSettings() {
    SettingnewNodeController::getInstance()->playSettingNewAppear();
}
void showLeaderboard() {
    LeaderBoardFinalController::getInstance()->playLeaderboard();
}
void showHelp() {
    HelpNewController::getInstance()->showHelp();
}
void showInviteFriend() {
    InviteFriendController::getInstance()->showInviteFriend();
}
void showPracticeScene() {
    // When the practice scene cannot be created nothing is replaced and the lobby stays on stage.
    if (auto practice = PracticeScene::createScene())
        engine::Director::getInstance()->replaceScene(practice);
}

} // namespace LobbyPanels
