/*
 * Passes store callbacks on to the application as custom events sent through the director's
 * dispatcher. A completed purchase is the one purchase result that also goes to PlayerDataManager,
 * and a fetched product list goes there without an event. Initialization results, failed product
 * requests and the end of a restore are ignored.
 */
#include "ui/buy/IAPListener.h"

#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "player/PlayerDataManager.h"

namespace {

// Listeners only read what the event carries.
void raise(std::string_view name, const void* data) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(std::string(name),
                                                                               const_cast<void*>(data));
}

} // namespace

void IAPListener::onInitialized(bool) {}

void IAPListener::onSuccess(const plugins::StoreProduct& product) {
    // The hub takes the purchase before listeners hear of it, and the sync starts only after the
    // event has been dispatched.
    auto* hub = PlayerDataManager::getInstance();
    hub->confirmPurchase(product);
    hub->onIAPSuccessFul(product.id);
    raise(ManagerConstants::_customListenerNames.IAPSUCCESS, &product);
    hub->startF_Sync();
}

void IAPListener::onFailure(const plugins::StoreProduct&, const std::string& message) {
    raise(ManagerConstants::_customListenerNames.IAPFAIL, &message);
}

void IAPListener::onCanceled(const plugins::StoreProduct& product) {
    raise(ManagerConstants::_customListenerNames.IAPCANCEL, &product);
}

void IAPListener::onRestored(const plugins::StoreProduct& product) {
    raise(ManagerConstants::_customListenerNames.IAPRESTORE, &product);
}

void IAPListener::onProductRequestSuccess(const std::vector<plugins::StoreProduct>& products) {
    PlayerDataManager::getInstance()->setIAPProducts(products);
}

void IAPListener::onProductRequestFailure(const std::string&) {}

void IAPListener::onRestoreComplete(bool, const std::string&) {}
