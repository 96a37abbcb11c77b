/*
 * Checks how the store sandbox answers purchases, refreshes and initialisation, with each callback
 * recorded as a text line. Requests queue their answers and drain() delivers them on the calling
 * thread, in the order they were made. The outcome of a request is configured on the shared store
 * beforehand and stays set for later tests, as do the products, the receipt key and the listener.
 * The vectors given to a listener must therefore outlive the answers it is still to receive.
 */
#include "platform/plugins/StoreSandbox.h"

#include "platform/engine/MainThreadQueue.h"

#include <cstdio>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using plugins::StoreProduct;
using plugins::StoreSandbox;

namespace {

// Writes each callback as one line, "callback product-id detail".
class RecordingListener : public plugins::StoreListener {
public:
    // `sold` is optional: tests that need more than the text lines, such as receipts or
    // transaction ids, pass a vector to collect the products of successful purchases.
    explicit RecordingListener(std::vector<std::string>& events, std::vector<StoreProduct>* sold = nullptr)
        : events_(events), sold_(sold) {}

    void onInitialized(bool ok) override { add("onInitialized", ok ? "true" : "false"); }
    void onSuccess(const StoreProduct& product) override {
        add("onSuccess", product.id);
        if (sold_)
            sold_->push_back(product);
    }
    void onFailure(const StoreProduct& product, const std::string& message) override {
        add("onFailure", product.id + " " + message);
    }
    void onCanceled(const StoreProduct& product) override { add("onCanceled", product.id); }
    void onRestored(const StoreProduct& product) override { add("onRestored", product.id); }
    void onProductRequestSuccess(const std::vector<StoreProduct>& products) override {
        add("onProductRequestSuccess", std::to_string(products.size()));
    }
    void onProductRequestFailure(const std::string& message) override {
        add("onProductRequestFailure", message);
    }
    void onRestoreComplete(bool, const std::string&) override { add("onRestoreComplete", ""); }

private:
    void add(const std::string& callback, const std::string& detail) {
        events_.push_back(callback + " " + detail);
    }

    std::vector<std::string>& events_;
    std::vector<StoreProduct>* sold_;
};

std::vector<StoreProduct> catalogue() {
    return {
        {.name = "chips_1", .id = "chips_1", .priceValue = 0.99f, .price = "$0.99", .currencyCode = "USD"},
        {.name = "chips_2", .id = "chips_2", .priceValue = 4.99f, .price = "$4.99", .currencyCode = "USD"}};
}

// Returns how many queued tasks ran, which shows that an answer was handled even when no listener
// could record it.
size_t drain() {
    return engine::MainThreadQueue::getInstance().drain();
}

TEST(StoreSandbox, AnswersOnTheMainThreadWithSignedReceipts) {
    auto& store = StoreSandbox::getInstance();
    std::vector<std::string> events;
    std::vector<StoreProduct> sold;
    store.setProducts(catalogue());
    // The answer to init() is queued before a listener exists, yet the listener set on the next
    // line receives it.
    store.init({}, true);
    store.setListener(std::make_unique<RecordingListener>(events, &sold));
    store.refresh();
    store.purchase("chips_2");
    store.purchase("chips_2");
    EXPECT_TRUE(events.empty());

    drain();
    EXPECT_EQ(events, (std::vector<std::string>{"onInitialized true", "onProductRequestSuccess 2",
                                                "onSuccess chips_2", "onSuccess chips_2"}));
    EXPECT_TRUE(store.hasUserSideVerification());
    EXPECT_EQ(store.purchases(), (std::vector<std::string>{"chips_2", "chips_2"}));
    ASSERT_EQ(sold.size(), 2u);
    // Two purchases of the same product must still be told apart by their transaction ids.
    EXPECT_NE(sold[0].transactionID, sold[1].transactionID);
    EXPECT_EQ(sold[0].price, "$4.99");
    EXPECT_EQ(sold[0].receipt, sold[0].receiptCipheredPayload);
    // A receipt checked with the right key gives back its plain text, the product id and
    // transaction id joined by "|"; with another key the result is std::nullopt.
    EXPECT_EQ(plugins::verifyReceipt(sold[0].receiptCipheredPayload, plugins::defaultReceiptKey),
              "chips_2|" + sold[0].transactionID);

    store.setReceiptKey("settings-key");
    store.purchase("chips_1");
    drain();
    EXPECT_EQ(plugins::verifyReceipt(sold.back().receiptCipheredPayload, plugins::defaultReceiptKey),
              std::nullopt);
    EXPECT_TRUE(plugins::verifyReceipt(sold.back().receiptCipheredPayload, "settings-key"));
}

// The first purchase of a fresh process, as its transaction id.
std::string firstTransactionOfARun() {
    std::vector<std::string> events;
    std::vector<StoreProduct> sold;
    auto& store = StoreSandbox::getInstance();
    store.setProducts(catalogue());
    store.setListener(std::make_unique<RecordingListener>(events, &sold));
    store.purchase("chips_1");
    drain();
    // An empty result tells the caller that no purchase succeeded, so the outcome must be Succeed
    // when this runs.
    return sold.empty() ? std::string() : sold[0].transactionID;
}

TEST(StoreSandbox, TransactionIdsDoNotRepeatInTheNextRun) {
    // The fast style forks this process, so parent and child go on from the same store state. An
    // id taken from a plain counter would come out the same in both.
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string earlierRun;
    // The child hands its id over through stderr, which is unbuffered, so the text is out before
    // _Exit ends the process without flushing streams or running exit handlers. The matcher then
    // copies that text into `earlierRun`, as variables changed in the child do not change here.
    EXPECT_EXIT(
        {
            std::fputs(firstTransactionOfARun().c_str(), stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Truly([&](const std::string& output) {
            earlierRun = output;
            return !output.empty();
        }));

    EXPECT_NE(firstTransactionOfARun(), earlierRun);
}

TEST(StoreSandbox, EndsPurchasesAndProductRequestsAsConfigured) {
    auto& store = StoreSandbox::getInstance();
    store.setProducts(catalogue());
    // The configured message is used by Fail alone. An unknown product fails with its own text
    // even under Succeed, which stands last and so leaves the shared store succeeding for later
    // tests.
    const struct {
        StoreSandbox::Outcome outcome;
        std::string product;
        std::string expected;
    } cases[] = {
        {StoreSandbox::Outcome::Fail, "chips_1", "onFailure chips_1 card declined"},
        {StoreSandbox::Outcome::Cancel, "chips_1", "onCanceled chips_1"},
        {StoreSandbox::Outcome::Restore, "chips_1", "onRestored chips_1"},
        {StoreSandbox::Outcome::Succeed, "chips_404", "onFailure chips_404 unknown product"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        std::vector<std::string> events;
        store.setListener(std::make_unique<RecordingListener>(events));
        store.setPurchaseOutcome(testCase.outcome, "card declined");
        store.purchase(testCase.product);
        drain();
        EXPECT_EQ(events, std::vector<std::string>{testCase.expected});
    }

    std::vector<std::string> events;
    store.setListener(std::make_unique<RecordingListener>(events));
    store.setProductRequestFailure("store unavailable");
    store.refresh();
    // The failure is cleared before the queue is drained, yet the first refresh still fails: its
    // result is settled when refresh() is called, not when the answer is delivered.
    store.setProductRequestFailure(std::nullopt);
    store.refresh();
    drain();
    EXPECT_EQ(events, (std::vector<std::string>{"onProductRequestFailure store unavailable",
                                                "onProductRequestSuccess 2"}));
}

TEST(StoreSandbox, AnAnswerGoesToTheListenerSetWhenItArrives) {
    auto& store = StoreSandbox::getInstance();
    std::vector<std::string> first;
    std::vector<std::string> second;
    store.setListener(std::make_unique<RecordingListener>(first));
    store.refresh();
    store.setListener(std::make_unique<RecordingListener>(second));
    drain();
    // The listener is looked up on delivery, so the replaced one hears nothing even though it was
    // set when the request was made.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 1u);

    store.setListener(nullptr);
    store.refresh();
    // With no listener the queued answer still runs, and must do so without calling through a null
    // pointer.
    EXPECT_EQ(drain(), 1u);
}

} // namespace
