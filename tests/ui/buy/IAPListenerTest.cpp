/*
 * Runs sandbox purchases and checks what the listener makes of their results: application events
 * with a payload, and purchase state kept in UserDefault. The fixture installs the listener and
 * subscribes to four event names, copying whatever arrives into two strings. A test therefore sets
 * an outcome, calls purchase, drains the pump and only then reads those strings or the stored
 * keys.
 */
#include "ui/buy/IAPListener.h"

#include "TempDir.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "platform/plugins/StoreSandbox.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using Outcome = plugins::StoreSandbox::Outcome;

const auto& events = ManagerConstants::_customListenerNames;

// The store sandbox with one pack, answering the game's store listener.
struct IAPListenerTest : ::testing::Test {
    TempDir writable;
    engine::testing::Pump pump;
    plugins::StoreSandbox& store = plugins::StoreSandbox::getInstance();
    std::string heardEvent;
    std::string heardText; // the product's name, or the failure message

    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(writable.str());
        plugins::StoreProduct pack;
        pack.name = "chips_1";
        pack.id = "chips_1";
        store.setProducts({pack});
        store.setListener(std::make_unique<IAPListener>());
        // The payload is an untyped pointer, so the cast has to match the event: these three carry
        // a product, while the failure event carries a string.
        for (auto name : {events.IAPSUCCESS, events.IAPCANCEL, events.IAPRESTORE})
            listen(name, [](void* data) { return static_cast<plugins::StoreProduct*>(data)->name; });
        listen(events.IAPFAIL, [](void* data) { return *static_cast<std::string*>(data); });
    }

    // The parameter is a plain function pointer, so only lambdas without captures can be passed.
    void listen(std::string_view name, std::string (*text)(void*)) {
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            std::string(name), [this, text](engine::EventCustom* event) {
                heardEvent = event->getEventName();
                heardText = text(event->getUserData());
            });
    }
};

TEST_F(IAPListenerTest, StoreResultsBecomeApplicationEventsCarryingTheProductOrTheMessage) {
    struct Case {
        const char* label;
        Outcome outcome;
        std::string event;
        std::string text;
    };
    const Case cases[] = {
        {"bought", Outcome::Succeed, "IAPSUCCESS", "chips_1"},
        {"failed", Outcome::Fail, "IAPFAIL", "card declined"},
        {"cancelled", Outcome::Cancel, "IAPCANCEL", "chips_1"},
        {"restored", Outcome::Restore, "IAPRESTORE", "chips_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case, so an event left from the previous outcome cannot satisfy this
        // one.
        heardEvent.clear();
        store.setPurchaseOutcome(c.outcome, "card declined");
        store.purchase("chips_1");
        pump.drain();
        EXPECT_EQ(heardEvent, c.event);
        EXPECT_EQ(heardText, c.text);
    }
}

TEST_F(IAPListenerTest, ABoughtPackWaitsForTheServersVerdict) {
    store.setPurchaseOutcome(Outcome::Succeed);
    store.purchase("chips_1");
    pump.drain();

    const auto& keys = ManagerConstants::_storageNames;
    auto* stored = engine::UserDefault::getInstance();
    // Both defaults are the opposite of what is expected, so a key that was never written fails
    // its check.
    EXPECT_EQ(stored->getStringForKey(keys.CURRENT_PURCHASE_ID, "none"), "chips_1");
    EXPECT_FALSE(stored->getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true));
}

} // namespace
