/*
 * Pairs the NAME of each listed reader with a function that returns that reader's getInstance
 * result, and hands both to the engine's SceneReader. Control runs straight down the list once,
 * and no state is kept here. A scene file loaded before this has run may name a node whose reader
 * is not registered yet, so the call belongs ahead of the first load.
 */
#include "app/SceneReaders.h"

#include "platform/engine/SceneReader.h"
#include "ui/LoaderProgressInfiniteReader.h"
#include "ui/LoaderProgressReader.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/bonus/BonusCollectNewReader.h"
#include "ui/buy/BuyScreenController.h"
#include "ui/level/LevelNodeReader.h"
#include "ui/player/PlayerNodeController.h"
#include "ui/help/HelpNewController.h"
#include "ui/invite/InviteFriendController.h"
#include "ui/leaderboard/LeaderBoardFinalController.h"
#include "ui/profile/MyprofileNodeController.h"
#include "ui/settings/SettingnewNodeController.h"

#include <string>

// A new custom node needs a line here as well as in its screen, or tools that rely on this one
// call would open scene files without its reader.
void registerSceneReaders() {
    using engine::SceneReader;
    // The lambda captures nothing and calls getInstance only when it is invoked, so listing a
    // reader here does not by itself fetch the instance.
    SceneReader::registerReader(std::string(LoaderProgressInfiniteReader::NAME),
                                [] { return LoaderProgressInfiniteReader::getInstance(); });
    SceneReader::registerReader(std::string(LoaderProgressReader::NAME),
                                [] { return LoaderProgressReader::getInstance(); });
    // No entry uses the result of another.
    SceneReader::registerReader(std::string(BuyScreenController::NAME), [] { return BuyScreenController::getInstance(); });
    SceneReader::registerReader(std::string(BonusCollectNewReader::NAME), [] { return BonusCollectNewReader::getInstance(); });
    SceneReader::registerReader(std::string(BalanceNodeReader::NAME), [] { return BalanceNodeReader::getInstance(); });
    SceneReader::registerReader(std::string(PlayerNodeController::NAME), [] { return PlayerNodeController::getInstance(); });
    SceneReader::registerReader(std::string(LevelNodeReader::NAME), [] { return LevelNodeReader::getInstance(); });
    SceneReader::registerReader(std::string(LeaderBoardFinalController::NAME), [] { return LeaderBoardFinalController::getInstance(); });
    SceneReader::registerReader(std::string(MyprofileNodeController::NAME), [] { return MyprofileNodeController::getInstance(); });
    SceneReader::registerReader(std::string(SettingnewNodeController::NAME), [] { return SettingnewNodeController::getInstance(); });
    SceneReader::registerReader(std::string(HelpNewController::NAME), [] { return HelpNewController::getInstance(); });
    SceneReader::registerReader(std::string(InviteFriendController::NAME), [] { return InviteFriendController::getInstance(); });
}
