#pragma once

#include "platform/plugins/ReceiptSignature.h"
#include "platform/plugins/StorePlugin.h"

#include <optional>

namespace plugins {

// The desktop store: sells from a catalogue that tests or settings give it, answers on the main
// thread through the main-thread queue, and signs each purchase's receipt.
class StoreSandbox : public StorePlugin {
public:
    enum class Outcome { Succeed, Fail, Cancel, Restore };

    static StoreSandbox& getInstance();

    void init(std::string_view configuration = {}, bool userSideVerification = false) override;
    void setListener(std::unique_ptr<StoreListener> listener) override;
    void refresh() override;
    void purchase(std::string_view name) override;

    void setProducts(std::vector<StoreProduct> products) { products_ = std::move(products); }
    // Makes every following product request fail with the message, until set to nothing.
    void setProductRequestFailure(std::optional<std::string> message) {
        productFailure_ = std::move(message);
    }
    // How every following purchase of a known product ends; an unknown product always fails.
    void setPurchaseOutcome(Outcome outcome, std::string message = {});
    void setReceiptKey(std::string key) { receiptKey_ = std::move(key); }

    bool isInitialized() const { return initialized_; }
    bool hasUserSideVerification() const { return userSideVerification_; }
    StoreListener* getListener() const { return listener_.get(); }
    // The names asked for, in order.
    const std::vector<std::string>& purchases() const { return purchases_; }
    int refreshCount() const { return refreshes_; }

private:
    StoreSandbox();
    StoreProduct sold(const StoreProduct& product);
    template <class Delivery> void deliver(Delivery delivery);

    std::unique_ptr<StoreListener> listener_;
    std::vector<StoreProduct> products_;
    std::optional<std::string> productFailure_;
    Outcome outcome_ = Outcome::Succeed;
    std::string outcomeMessage_;
    std::string receiptKey_{defaultReceiptKey};
    bool initialized_ = false;
    bool userSideVerification_ = false;
    std::vector<std::string> purchases_;
    int refreshes_ = 0;
    std::string runId_;
    int transactions_ = 0;
};

} // namespace plugins
