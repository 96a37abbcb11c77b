/*
 * Plays the part of an app store without taking payment. Requests update counters and records at
 * once, pick their result from the configured outcome, and queue one reply for the listener. A
 * sale or a restore passes through sold, which adds a fresh transaction id and a signed receipt to
 * a copy of the catalogue entry.
 */
#include "platform/plugins/StoreSandbox.h"

#include "platform/engine/MainThreadQueue.h"

#include <algorithm>
#include <sodium.h>

namespace plugins {

StorePlugin& StorePlugin::getInstance() {
    return StoreSandbox::getInstance();
}

StoreSandbox& StoreSandbox::getInstance() {
    static StoreSandbox sandbox;
    return sandbox;
}

// A server remembers redeemed receipts across runs, so transaction ids must not repeat when the
// program starts again.
StoreSandbox::StoreSandbox() {
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    // Two hex digits for each of the 8 bytes and a terminating null: 17 characters.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    runId_ = hex;
}

// The listener is looked up when the answer arrives, so a listener replaced meanwhile gets it.
template <class Delivery> void StoreSandbox::deliver(Delivery delivery) {
    engine::MainThreadQueue::getInstance().post([this, delivery = std::move(delivery)] {
        if (listener_)
            delivery(*listener_);
    });
}

void StoreSandbox::init(std::string_view, bool userSideVerification) {
    initialized_ = true;
    userSideVerification_ = userSideVerification;
    deliver([](StoreListener& listener) { listener.onInitialized(true); });
}

void StoreSandbox::setListener(std::unique_ptr<StoreListener> listener) {
    listener_ = std::move(listener);
}

void StoreSandbox::refresh() {
    ++refreshes_;
    if (productFailure_) {
        deliver([message = *productFailure_](StoreListener& listener) {
            listener.onProductRequestFailure(message);
        });
        return;
    }
    // The catalogue is copied into the reply, so a setProducts call before delivery does not
    // change it.
    deliver([products = products_](StoreListener& listener) { listener.onProductRequestSuccess(products); });
}

void StoreSandbox::setPurchaseOutcome(Outcome outcome, std::string message) {
    outcome_ = outcome;
    outcomeMessage_ = std::move(message);
}

void StoreSandbox::purchase(std::string_view name) {
    // Recorded before the lookup, so names of unknown products are listed too.
    purchases_.emplace_back(name);
    auto known = std::find_if(products_.begin(), products_.end(),
                              [&](const StoreProduct& product) { return product.name == name; });
    if (known == products_.end()) {
        StoreProduct unknown{.name = std::string(name), .id = std::string(name)};
        deliver([unknown](StoreListener& listener) { listener.onFailure(unknown, "unknown product"); });
        return;
    }
    // The outcome is read here, not at delivery; changing it later leaves queued replies alone.
    switch (outcome_) {
    case Outcome::Succeed:
        // sold runs while the capture is built, so transaction numbers follow the order of
        // purchase calls.
        deliver([product = sold(*known)](StoreListener& listener) { listener.onSuccess(product); });
        return;
    case Outcome::Restore:
        deliver([product = sold(*known)](StoreListener& listener) { listener.onRestored(product); });
        return;
    case Outcome::Fail:
        deliver([product = *known, message = outcomeMessage_](StoreListener& listener) {
            listener.onFailure(product, message);
        });
        return;
    case Outcome::Cancel:
        deliver([product = *known](StoreListener& listener) { listener.onCanceled(product); });
        return;
    }
}

// The payload names the product and the transaction, so a receipt cannot be reused for another
// product or counted twice.
StoreProduct StoreSandbox::sold(const StoreProduct& product) {
    StoreProduct purchase = product;
    purchase.transactionID = "sandbox-" + runId_ + "-" + std::to_string(++transactions_);
    // For id "coins" and the first sale the text is "coins|sandbox-<runId_>-1.<mac>". Dots in a
    // product id do no harm, because verifyReceipt splits at the last dot.
    purchase.receiptCipheredPayload = signReceipt(purchase.id + "|" + purchase.transactionID, receiptKey_);
    purchase.receipt = purchase.receiptCipheredPayload;
    return purchase;
}

} // namespace plugins
