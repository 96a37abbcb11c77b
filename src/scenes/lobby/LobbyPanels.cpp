#include "scenes/lobby/LobbyPanels.h"

#include "platform/engine/Log.h"
#include "player/PlayerDataManager.h"

#include <string_view>

namespace {

void missing(std::string_view panel) {
    engine::log(std::string("lobby: no ") + std::string(panel) + " panel");
}

} // namespace

namespace LobbyPanels {

void registerReaders() {}

void showBuyScreen() {
    missing("buy screen");
}
void showBonusNode() {}
void hideBonusNode() {}
void setBonusTimer() {}
void increaseBalance(int amount) {
    PlayerDataManager::getInstance()->onBalanceUpdate(amount);
}
void refreshPlayerIdentity() {}
void showSettings() {
    missing("settings");
}
void showLeaderboard() {
    missing("leaderboard");
}
void showHelp() {
    missing("help");
}
void showInviteFriend() {
    missing("invite");
}
void showPracticeScene() {
    missing("practice table");
}

} // namespace LobbyPanels
