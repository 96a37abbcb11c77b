#include "app/GameLogicMain.h"

#include "ui/buy/BuyScreenController.h"
#include "ui/buy/IAPListener.h"
#include "platform/plugins/SocialLoginPlugin.h"
#include "platform/plugins/StorePlugin.h"
#include "player/FBListener.h"

#include <memory>

void GameLogicMain::initAll() {
    auto& store = plugins::StorePlugin::getInstance();
    // The platform's own product configuration; purchases are checked on the player's side too.
    store.init({}, true);
    auto& socialLogin = plugins::SocialLoginPlugin::getInstance();
    socialLogin.init();

    store.setListener(std::make_unique<IAPListener>());
    store.refresh();
    socialLogin.setListener(std::make_unique<FBListener>());
    // The service's buy offer opens the buy screen from the first lobby on.
    BuyScreenController::getInstance();
}
