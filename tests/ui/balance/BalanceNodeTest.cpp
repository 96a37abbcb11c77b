/*
 * Checks the balance panel's label as it counts from the shown amount to the stored one. Each test
 * starts with 5000 stored and the panel on stage, changes the player's balance directly or through
 * the reader, and then advances the pump one step delay at a time to watch the label follow. The
 * stored value and the label are separate: the first changes at once, the second catches up step
 * by step. Other tests check single steps, the reader without a panel, and the button that opens
 * the buy screen.
 */
#include "ui/balance/BalanceNode.h"

#include "../PanelFixture.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "ui/buy/BuyScreen.h"

namespace {

const auto& events = ManagerConstants::_customListenerNames;

struct BalanceNodeTest : PanelFixture {
    BalanceNode* panel = nullptr;

    void SetUp() override {
        PanelFixture::SetUp();
        // Set before the scene file is loaded, so that the label starts at 5000 and each count has
        // a known first value.
        player()->setBalance(5000);
        panel = load<BalanceNode>(BalanceNode::sceneFile());
        ASSERT_NE(panel, nullptr);
        pump.frame();
    }
    std::string shown() { return child<engine::ui::Text>(panel, "Balance")->getString(); }
    // The label once now and after every step until it stands still.
    std::vector<int> countSequence() {
        // The first repeated value ends the sequence and is not added to it; the limit of 100
        // steps ends the loop for a label that never settles.
        std::vector<int> values{std::stoi(shown())};
        for (int step = 0; step < 100; ++step) {
            pump.advance(BalanceNode::STEP_DELAY);
            int value = std::stoi(shown());
            if (value == values.back())
                break;
            values.push_back(value);
        }
        return values;
    }
};

TEST_F(BalanceNodeTest, AddingAThousandToFiveThousandCountsInTwentyTwoSteps) {
    BalanceNodeReader::getInstance()->increaseBalance(1000);
    EXPECT_EQ(player()->getBalance(), 6000) << "the stored balance changes at once";
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(ManagerConstants::_storageNames.P_BALANCE, 0), 6000);
    // One step of 500, two of 200, nine of 10 and ten of 1 make 22 steps, so 23 values with the
    // starting one. At 5990 a step of 10 would reach 6000, so the ones take over.
    std::vector<int> expected{5000, 5500, 5700, 5900};
    for (int value = 5910; value <= 5990; value += 10)
        expected.push_back(value);
    for (int value = 5991; value <= 6000; ++value)
        expected.push_back(value);
    EXPECT_EQ(countSequence(), expected);
    EXPECT_EQ(expected.size(), 23u);
}

TEST_F(BalanceNodeTest, OneStepTowardTheTarget) {
    struct Case {
        int shown, target, next;
        const char* label;
    };
    // Rising and falling use different step sizes: with 100 left the label rises by 10 but falls
    // by 50.
    const Case cases[] = {
        {0, 50000, 10000, "up by ten thousand"},
        {5000, 6000, 5500, "ten and one thousand would reach it"},
        {5900, 6000, 5910, "two hundred would pass it"},
        {5999, 6000, 6000, "the last step lands on it"},
        {6000, 6000, 6000, "standing"},
        {20000, 5000, 10000, "down by ten thousand"},
        {6000, 5000, 5500, "down by five hundred"},
        {5500, 5000, 5400, "down by one hundred"},
        {5100, 5000, 5050, "down by fifty"},
        {5001, 5000, 5000, "down to it"},
        {100, -50, 0, "toward a negative balance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BalanceNode::nextCountValue(c.shown, c.target), c.next);
    }
}

TEST_F(BalanceNodeTest, EventsCountTowardTheStoredBalanceEitherWay) {
    for (auto event : {events.IAPUNVERIFIED, events.FBBALANCERESTORE, events.IAPSUCCESS}) {
        SCOPED_TRACE(std::string(event));
        // The rounds share one panel: the label falls from 5000 to 2000, stands there for the
        // second event, then rises to 7300.
        const int target = event == events.IAPSUCCESS ? 7300 : 2000;
        player()->setBalance(target);
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(std::string(event));
        auto values = countSequence();
        EXPECT_EQ(values.back(), target);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()) ||
                    std::is_sorted(values.rbegin(), values.rend()));
    }
}

TEST_F(BalanceNodeTest, StoredChangesHappenWithoutAPanelAndTheReaderForgetsADestroyedOne) {
    // Destroys the panel, so from here the test may use only the reader and the player.
    panel->removeFromParent();
    EXPECT_EQ(BalanceNodeReader::getInstance()->currentInstance(), nullptr);
    BalanceNodeReader::getInstance()->decreaseBalance(7000);
    EXPECT_EQ(BalanceNodeReader::getInstance()->getBalance(), -2000) << "callers check the lower bound";
    BalanceNodeReader::getInstance()->increaseBalance(2500);
    BalanceNodeReader::getInstance()->updateUI();
    EXPECT_EQ(player()->getBalance(), 500);
}

TEST_F(BalanceNodeTest, TheButtonOpensTheBuyScreen) {
    auto* screen = load<BuyScreen>(std::string(BuyScreen::_names.SCENE_FILE));
    ASSERT_NE(screen, nullptr);
    pump.frame();
    ASSERT_FALSE(screen->isVisible());
    pump.tap(child(panel, "BalanceBuyBtn"));
    EXPECT_TRUE(screen->isVisible());
}

} // namespace
