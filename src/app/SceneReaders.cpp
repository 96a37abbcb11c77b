#include "app/SceneReaders.h"

#include "platform/engine/SceneReader.h"
#include "ui/LoaderProgressInfiniteReader.h"
#include "ui/LoaderProgressReader.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/bonus/BonusCollectNewReader.h"
#include "ui/buy/BuyScreenController.h"
#include "ui/level/LevelNodeReader.h"
#include "ui/player/PlayerNodeController.h"

#include <string>

void registerSceneReaders() {
    using engine::SceneReader;
    SceneReader::registerReader(std::string(LoaderProgressInfiniteReader::NAME),
                                [] { return LoaderProgressInfiniteReader::getInstance(); });
    SceneReader::registerReader(std::string(LoaderProgressReader::NAME),
                                [] { return LoaderProgressReader::getInstance(); });
    SceneReader::registerReader(std::string(BuyScreenController::NAME), [] { return BuyScreenController::getInstance(); });
    SceneReader::registerReader(std::string(BonusCollectNewReader::NAME), [] { return BonusCollectNewReader::getInstance(); });
    SceneReader::registerReader(std::string(BalanceNodeReader::NAME), [] { return BalanceNodeReader::getInstance(); });
    SceneReader::registerReader(std::string(PlayerNodeController::NAME), [] { return PlayerNodeController::getInstance(); });
    SceneReader::registerReader(std::string(LevelNodeReader::NAME), [] { return LevelNodeReader::getInstance(); });
}
