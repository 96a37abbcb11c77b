/*
 * Connects scene loading and the purchase popup to the buy screen built last.
 * createNodeWithSceneFile records each new screen, and showBuyScreen forwards to it or does
 * nothing when there is none. The pointer lives outside the controller, so it survives purge.
 */
#include "ui/buy/BuyScreenController.h"

#include "services/BuyPopupOption.h"
#include "ui/buy/BuyScreen.h"

#include <memory>

namespace {

std::unique_ptr<BuyScreenController>& instance() {
    static std::unique_ptr<BuyScreenController> controller;
    return controller;
}

// The screen built last from any scene file; forgotten when it is destroyed.
BuyScreen* _currentInstance = nullptr;

} // namespace

BuyScreenController* BuyScreenController::getInstance() {
    if (!instance()) {
        instance() = std::make_unique<BuyScreenController>();
        // The opener fetches the controller on each call instead of capturing it, so it still
        // works after purge.
        BuyPopupOption::setBuyScreenOpener([] { BuyScreenController::getInstance()->showBuyScreen(); });
    }
    return instance().get();
}

void BuyScreenController::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> BuyScreenController::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto screen = BuyScreen::create();
    _currentInstance = screen.get();
    return screen;
}

void BuyScreenController::showBuyScreen() {
    if (_currentInstance)
        _currentInstance->showBuyScreen();
}

BuyScreen* BuyScreenController::currentInstance() const {
    return _currentInstance;
}

// Destroying an older screen leaves a newer one registered.
void BuyScreenController::forget(const BuyScreen* screen) {
    if (_currentInstance == screen)
        _currentInstance = nullptr;
}
