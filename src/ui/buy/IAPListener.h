#pragma once

#include "platform/plugins/StorePlugin.h"

// The store plug-in's listener: a purchase is confirmed with the game server and credited, store
// results become application events, and the store's product list goes to the player-data hub.
// Each event carries the product (plugins::StoreProduct) or, for "IAPFAIL", the message
// (std::string) for the duration of the dispatch.
class IAPListener : public plugins::StoreListener {
public:
    void onInitialized(bool ok) override;
    void onSuccess(const plugins::StoreProduct& product) override;
    void onFailure(const plugins::StoreProduct& product, const std::string& message) override;
    void onCanceled(const plugins::StoreProduct& product) override;
    void onRestored(const plugins::StoreProduct& product) override;
    void onProductRequestSuccess(const std::vector<plugins::StoreProduct>& products) override;
    void onProductRequestFailure(const std::string& message) override;
    void onRestoreComplete(bool ok, const std::string& message) override;
};
