#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plugins {

// A product as the store describes it; a purchase fills the receipt fields.
struct StoreProduct {
    std::string name{}; // the name the game buys it by
    std::string id{};   // the store's product id
    std::string type{};
    std::string title{};
    std::string description{};
    float priceValue = 0;
    std::string price{}; // localized, with its currency sign
    std::string currencyCode{};
    std::string receiptCipheredPayload{};
    std::string receipt{};
    std::string transactionID{};
};

// Every callback arrives on the main thread.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void onInitialized(bool ok) = 0;
    virtual void onSuccess(const StoreProduct& product) = 0;
    virtual void onFailure(const StoreProduct& product, const std::string& message) = 0;
    virtual void onCanceled(const StoreProduct& product) = 0;
    virtual void onRestored(const StoreProduct& product) = 0;
    virtual void onProductRequestSuccess(const std::vector<StoreProduct>& products) = 0;
    virtual void onProductRequestFailure(const std::string& message) = 0;
    virtual void onRestoreComplete(bool ok, const std::string& message) = 0;
};

// The platform's store for in-app purchases.
class StorePlugin {
public:
    // The store of this platform; on the desktop, StoreSandbox.
    static StorePlugin& getInstance();
    virtual ~StorePlugin() = default;

    // An empty configuration means the platform's own product configuration.
    virtual void init(std::string_view configuration = {}, bool userSideVerification = false) = 0;
    virtual void setListener(std::unique_ptr<StoreListener> listener) = 0;
    // Asks for the product list; the answer comes through the listener.
    virtual void refresh() = 0;
    virtual void purchase(std::string_view name) = 0;
};

} // namespace plugins
