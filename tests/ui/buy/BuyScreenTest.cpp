/*
 * Checks the buy screen from the server's list of packs to the credited purchase. The server's
 * answer supplies the packs and their order, the store supplies the prices, and a sandbox store
 * plays the purchases with an outcome chosen by the test. A test usually hands the screen its
 * list, shows it, taps a row and the buy button, and then drains the pump to let the store answer;
 * the state between tap and drain is the blocked screen. Further tests cover unusable rows, an
 * empty list, closing, and opening through the controller.
 */
#include "ui/buy/BuyScreen.h"

#include "../PanelFixture.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Button.h"
#include "platform/engine/CheckBox.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Text.h"
#include "platform/plugins/StoreSandbox.h"
#include "services/BuyPopupOption.h"
#include "ui/buy/IAPListener.h"

#include <rapidjson/document.h>

namespace {

const auto& events = ManagerConstants::_customListenerNames;

// Parsing copies the strings into the document, so the result stays valid after the text is gone.
rapidjson::Document json(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

// The reference server's six packs, in its order (not sorted by chips).
const char* SERVER_PRODUCTS = R"({"r":"1","buy":[
 {"id":"kc_chips_1","c":"5000","f":"0","p":"0.99","t":"Handful of Chips","tc":"5000","bv":"0","mp":"0"},
 {"id":"kc_chips_2","c":"12000","f":"2000","p":"1.99","t":"Stack of Chips","tc":"14000","bv":"1","mp":"0"},
 {"id":"kc_chips_3","c":"35000","f":"7000","p":"4.99","t":"Pile of Chips","tc":"42000","bv":"1","mp":"1"},
 {"id":"kc_chips_4","c":"80000","f":"20000","p":"9.99","t":"Bag of Chips","tc":"100000","bv":"0","mp":"0"},
 {"id":"kc_chips_5","c":"180000","f":"54000","p":"19.99","t":"Chest of Chips","tc":"234000","bv":"0","mp":"0"},
 {"id":"kc_chips_6","c":"500000","f":"200000","p":"49.99","t":"Vault of Chips","tc":"700000","bv":"0","mp":"0"}],
 "sale":"0"})";

std::vector<plugins::StoreProduct> storeProducts() {
    std::vector<plugins::StoreProduct> products;
    const char* prices[] = {"$0.99", "$1.99", "$4.99", "$9.99", "$19.99"}; // the sixth is not priced yet
    for (int n = 1; n <= 5; ++n) {
        plugins::StoreProduct product;
        product.name = product.id = "kc_chips_" + std::to_string(n);
        product.price = prices[n - 1];
        products.push_back(product);
    }
    return products;
}

TEST(BuyScreenProducts, OnlyRowsWithAnIdAndWholeChipCountsAreKept) {
    // Rows fail for a missing or empty id, a missing total, or a count that is negative or not
    // plain digits, such as 1e3. The free chips in f may be absent, as in i, but when given they
    // must be a number, which drops g. Counts written as JSON numbers, as in h, are accepted and
    // come out as text.
    auto document = json(R"([
        {"id":"a","c":"100","f":"10","tc":"110"},
        {"c":"100","tc":"100"},
        {"id":"","c":"100","tc":"100"},
        {"id":"b","c":"100"},
        {"id":"c","c":"-5","tc":"100"},
        {"id":"d","c":"100","tc":"-100"},
        {"id":"e","c":"lots","tc":"100"},
        {"id":"f","c":"100","tc":"1e3"},
        {"id":"g","c":"100","f":"some","tc":"100"},
        {"id":"a","c":"200","f":"20","tc":"220"},
        {"id":"h","c":300,"tc":300},
        "not a row",
        {"id":"i","c":"100","tc":"100","t":"No free chips given"}])");
    auto products = BuyScreen::readProducts(document);
    std::vector<std::string> ids, totals;
    for (const auto& product : products) {
        ids.push_back(product.id);
        totals.push_back(product.tc);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "h", "i"}));
    EXPECT_EQ(totals, (std::vector<std::string>{"220", "300", "100"})) << "a repeated id keeps its last row";
    // A single object in place of an array gives an empty list, even though it has an id.
    EXPECT_TRUE(BuyScreen::readProducts(json(R"({"id":"a"})")).empty());
}

struct BuyScreenTest : PanelFixture {
    BuyScreen* screen = nullptr;
    // One store serves the whole process, so SetUp sets the products, listener and outcome again
    // for each test.
    plugins::StoreSandbox& store = plugins::StoreSandbox::getInstance();

    void SetUp() override {
        PanelFixture::SetUp();
        store.setProducts(storeProducts());
        store.setListener(std::make_unique<IAPListener>());
        store.setPurchaseOutcome(plugins::StoreSandbox::Outcome::Succeed);
        hub()->setIAPProducts(storeProducts());
        screen = load<BuyScreen>(std::string(BuyScreen::_names.SCENE_FILE));
        ASSERT_NE(screen, nullptr);
        screen->setPosition(667, 375); // where a scene puts it: the middle of the screen
        pump.frame();
    }
    engine::Node* row(int n) { return child(screen, "Buy" + std::to_string(n)); }
    std::string rowText(int n, const char* name) { return child<engine::ui::Text>(row(n), name)->getString(); }
    // A choice shows in two places, the row's check box and its red marking, and the tests read
    // them separately.
    bool chosen(int n) { return child<engine::ui::CheckBox>(row(n), "CheckBox1")->isSelected(); }
    bool marked(int n) { return child(row(n), "RedState")->isVisible(); }
    engine::Node* node(const char* name) { return child(screen, name); }
    void showWithServerProducts(const char* answer = SERVER_PRODUCTS) {
        // The list goes in before the screen is shown; the other way round the screen opens with
        // its loader and blackout.
        screen->onUpdateProductsComplete(json(answer));
        screen->showBuyScreen();
        pump.advance(0.5);
    }
};

TEST_F(BuyScreenTest, RowsAreSortedByTotalChipsAndPricedFromTheStore) {
    showWithServerProducts();
    ASSERT_TRUE(screen->isVisible());
    EXPECT_FALSE(node("BuyLoader")->isVisible());
    // Sorting by the total tc from high to low reverses the server's order, so row n shows
    // kc_chips_(7 - n). Value1 displays the count c without the free chips: the first row has a
    // total of 700000 but shows 500000.
    const char* chips[] = {"500000", "180000", "80000", "35000", "12000", "5000"};
    // The store has no entry for kc_chips_6, so its row shows a placeholder in place of a price
    // and still stays visible.
    const char* prices[] = {"Loading", "$19.99", "$9.99", "$4.99", "$1.99", "$0.99"};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(row(n)->isVisible());
        EXPECT_EQ(rowText(n, "Value1"), chips[n - 1]);
        EXPECT_EQ(rowText(n, "Total1"), prices[n - 1]);
    }
    EXPECT_EQ(rowText(4, "Value1a"), "Pile of Chips");
    EXPECT_EQ(rowText(4, "Percentage1"), "7000");
    // Best value and most popular: most popular wins, and its row is chosen.
    EXPECT_EQ(child<engine::ui::ImageView>(row(4), "bestValue1")->getTextureFile(),
              BuyScreen::_names.MOST_POPULAR_IMAGE);
    // Row 5 is kc_chips_2, which is marked as best value only; row 1 has neither mark and so no
    // image.
    EXPECT_EQ(child<engine::ui::ImageView>(row(5), "bestValue1")->getTextureFile(), BuyScreen::_names.BEST_VALUE_IMAGE);
    EXPECT_FALSE(child(row(1), "bestValue1")->isVisible());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(chosen(n) && marked(n), n == 4) << n;
}

TEST_F(BuyScreenTest, FewerValidPacksThanRowsLeaveTheRestHidden) {
    // The negative count drops y, and the two packs left fill the rows from the top: z with a
    // total of 30, then x with 10.
    showWithServerProducts(R"({"r":"1","buy":[{"id":"x","c":"10","tc":"10"},{"id":"y","c":"-1","tc":"5"},
                                             {"id":"z","c":"20","tc":"30","mp":"1"}]})");
    EXPECT_EQ(rowText(1, "Value1"), "20");
    EXPECT_EQ(rowText(2, "Value1"), "10");
    for (int n = 3; n <= 6; ++n)
        EXPECT_FALSE(row(n)->isVisible()) << n;
}

TEST_F(BuyScreenTest, RowsActAsOneRadioGroup) {
    showWithServerProducts();
    pump.tap(row(2));
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(chosen(n) && marked(n), n == 2) << n;
    // Touching the check box itself must act like touching its row, and also clear the row chosen
    // before.
    pump.tap(child(row(6), "CheckBox1"));
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(chosen(n), n == 6) << n;
    pump.tap(row(6));
    EXPECT_TRUE(chosen(6)) << "a second tap keeps the choice";
}

TEST_F(BuyScreenTest, BuyingBlocksTheScreenUntilTheStoreAnswers) {
    showWithServerProducts();
    player()->setBalance(100);
    // The hub receives the same list as the screen. The third row is kc_chips_4, whose total of
    // 100000 added to the 100 set above gives the 100100 expected below.
    hub()->onUpdateProductsComplete(json(SERVER_PRODUCTS));
    pump.tap(row(3));
    pump.tap(node("BuyChipsBtn"));
    // The purchase is already recorded here, but the store's answer waits until the pump is
    // drained, which is why the blocked state can be checked in between.
    EXPECT_EQ(store.purchases(), std::vector<std::string>{"kc_chips_4"});
    EXPECT_TRUE(node("BuyScreenBlackout")->isVisible());
    EXPECT_FALSE(child<engine::ui::Button>(screen, "BuyChipsBtn")->isEnabled());
    pump.drain(); // the store answers: credited at once, before the server's verdict
    EXPECT_EQ(player()->getBalance(), 100100);
    EXPECT_FALSE(node("BuyScreenBlackout")->isVisible());
    EXPECT_TRUE(child<engine::ui::Button>(screen, "BuyChipsBtn")->isEnabled());
    pump.advance(1);
    EXPECT_FALSE(screen->isVisible()) << "success closes the screen";
}

TEST_F(BuyScreenTest, AFailedOrCancelledPurchaseUnblocksAndKeepsTheScreen) {
    // All rounds use the same screen. Restore comes last and leaves the blackout up, while the
    // other two outcomes clear it.
    for (auto outcome : {plugins::StoreSandbox::Outcome::Fail, plugins::StoreSandbox::Outcome::Cancel,
                         plugins::StoreSandbox::Outcome::Restore}) {
        store.setPurchaseOutcome(outcome, "declined");
        showWithServerProducts();
        player()->setBalance(100);
        // No row is tapped first, because filling the list has already chosen the most popular
        // pack.
        pump.tap(node("BuyChipsBtn"));
        pump.drain();
        pump.advance(1);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(player()->getBalance(), 100);
        if (outcome == plugins::StoreSandbox::Outcome::Restore) {
            EXPECT_TRUE(node("BuyScreenBlackout")->isVisible()) << "a restore changes nothing";
        } else {
            EXPECT_FALSE(node("BuyScreenBlackout")->isVisible());
            EXPECT_TRUE(child<engine::ui::Button>(screen, "BuyChipsBtn")->isEnabled());
        }
    }
}

TEST_F(BuyScreenTest, NothingIsBoughtWithoutAChoiceAndTheCloseButtonsHideTheScreen) {
    showWithServerProducts();
    // Tapping a chosen row keeps it chosen, so the test has to clear the check box directly to
    // reach a state without a choice.
    child<engine::ui::CheckBox>(row(4), "CheckBox1")->setSelected(false);
    pump.tap(node("BuyChipsBtn"));
    EXPECT_TRUE(store.purchases().empty());
    for (const char* close : {"CloseBtn", "Blackout"}) {
        SCOPED_TRACE(close);
        screen->showBuyScreen();
        pump.advance(0.5);
        if (std::string(close) == "Blackout") {
            // The blackout is touched at a given point and not through tap, because it has to be
            // hit where the panel does not cover it.
            pump.touchBegan({20, 20}); // outside the panel
            pump.touchEnded();
        } else {
            pump.tap(node(close));
        }
        pump.advance(0.5);
        EXPECT_FALSE(screen->isVisible());
    }
}

TEST_F(BuyScreenTest, AnEmptyListShowsTheLoaderUntilTheServerAnswers) {
    screen->showBuyScreen();
    EXPECT_TRUE(node("BuyLoader")->isVisible());
    EXPECT_TRUE(node("BuyScreenBlackout")->isVisible());
    // This answer carries no list of packs. The screen stays open and waiting, and the next answer
    // fills the rows without a second call to show it.
    screen->onUpdateProductsComplete(json(R"({"r":"-99"})"));
    EXPECT_TRUE(node("BuyLoader")->isVisible()) << "an answer of no use leaves the loader";
    screen->onUpdateProductsComplete(json(SERVER_PRODUCTS));
    EXPECT_FALSE(node("BuyLoader")->isVisible());
    EXPECT_EQ(rowText(1, "Value1"), "500000");
}

TEST_F(BuyScreenTest, TheControllerOpensTheScreenBuiltLastFromAnywhere) {
    screen->onUpdateProductsComplete(json(SERVER_PRODUCTS));
    BuyPopupOption::onOption("BUY");
    EXPECT_TRUE(screen->isVisible());
    // Hidden directly, so that the next option starts from a closed screen and must not open it.
    screen->setVisible(false);
    BuyPopupOption::onOption("CLOSE");
    EXPECT_FALSE(screen->isVisible());
    // Destroys the screen, so the pointer must not be used below. The controller has to drop its
    // own reference, and both ways of opening must then do nothing.
    screen->removeFromParent();
    EXPECT_EQ(BuyScreenController::getInstance()->currentInstance(), nullptr);
    BuyScreenController::getInstance()->showBuyScreen();
    BuyPopupOption::onOption("BUY");
}

} // namespace
