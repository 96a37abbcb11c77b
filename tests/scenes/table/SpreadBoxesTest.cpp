/*
 * Drives SpreadBoxes on a small node tree and checks where cards land, when each message completes
 * and what the listener is told. The fixture is itself the listener: it owns the lists for the
 * hand and the opponent's fan, from which the boxes take their cards, and it counts the callbacks.
 * Time moves only through pump.advance(), so a test can look at the table between two steps of an
 * animation. Cards in a box lie 35 apart, and a box on the same row starts 75 after the last card
 * of the box before it.
 */
#include "scenes/table/SpreadBoxes.h"

#include "CardNames.h"
#include "TablePartTest.h"
#include "cards/PlayerCardManager.h"
#include "core/GameConstants.h"

#include <algorithm>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

// Three rows from x 100 to 700 at y 400, 300 and 200, in the player's card layout node; a hand
// of card nodes in that layout and an opponent fan at table position 2.
class SpreadBoxesTest : public TablePartTest, public SpreadBoxes::Listener {
protected:
    // The row markers must exist before a position is asked for, because their x and y set where
    // each row starts and ends. The rows come out at 500 - 100 = 400, then 300 and 200.
    void SetUp() override {
        TablePartTest::SetUp();
        layout = add(root.get(), "PlayerCards");
        for (int row = 1; row <= 3; ++row) {
            const float y = 500.0f - 100.0f * row;
            add(layout, "SpreadRow" + std::to_string(row) + "Left", {100, y});
            add(layout, "SpreadRow" + std::to_string(row) + "Right", {700, y});
        }
        add(layout, "SpreadRow1Left", {100, 400});
        opponentLayout = add(root.get(), "OpponentCards", {300, 650});
        boxes = std::make_unique<SpreadBoxes>(root.get(), SpreadBoxes::cardScaleFor(false), hitPending, *this);
    }

    // The hand as card nodes in the layout, grouped by the meld finder.
    void dealHand(const std::string& names) {
        hand.clear();
        float x = 300;
        // The leading :: picks the helper function that parses card names; plain hand is the
        // fixture's list of nodes.
        for (const Card& card : ::hand(names)) {
            // The node is named after the card's number, which ties it to its card in the model.
            hand.push_back(add(layout, std::to_string(card.getCardNumber()), {x, 80}, "Cards/Card.csb"));
            x += 40;
        }
        // The positions are stored before grouping, so that the card manager knows the hand when
        // it looks for melds.
        PlayerCardManager::getInstance().storeCardPositions(hand);
        PlayerCardManager::getInstance().groupCards(GameConstants::_gameSetting.BYRANK);
    }
    void dealFan(int count) {
        for (int i = 0; i < count; ++i)
            fan.push_back(add(opponentLayout, "Card" + std::to_string(i + 1), {i * 20.0f, 0}, "Cards/Card.csb"));
    }
    std::vector<float> boxXs(int box) const {
        std::vector<float> xs;
        for (const auto& card : boxes->boxNodes(box))
            xs.push_back(card->getPositionX());
        return xs;
    }

    GameControllerInterface* controller() override { return &recorder; }
    GameState* gameState() override { return &table; }
    void completeMessage() override { recorder.onPacketProcessComplete(); }
    Node* playerCardLayout() override { return layout; }
    // Only position 2 has a fan. A null layout for any other position is how the tests present an
    // empty seat.
    Node* opponentCardLayout(int position) override { return position == 2 ? opponentLayout : nullptr; }
    // Removes the node from the list only. The list decides handIsEmpty(), and so whether a spread
    // ends in a knock.
    void detachFromHand(Node* card) override { std::erase(hand, card); }
    // Gives up the last card of the fan, or null once the fan is empty. The list holds plain
    // pointers, so the RefPtr returned carries a reference of its own.
    RefPtr<Node> takeOpponentFanCard(int) override {
        if (fan.empty())
            return nullptr;
        RefPtr<Node> last(fan.back());
        fan.pop_back();
        return last;
    }
    // Completes the message itself, in place of completeMessage(). An opponent's spread that
    // called both would count two completions.
    void rearrangeOpponentFan(int position) override {
        fanRearranged.push_back(position);
        recorder.onPacketProcessComplete();
    }
    void setCardFace(Node* card, const Card& face) override { card->setName(std::to_string(face.getCardNumber())); }
    void addCardTouch(Node*) override { ++touchesAdded; }
    void handChanged() override { ++handChanges; }
    bool handIsEmpty() override { return hand.empty(); }
    void knock() override { ++knocks; }
    void checkSpreadAndHit() override { ++checks; }

    Node* layout = nullptr;
    Node* opponentLayout = nullptr;
    std::vector<Node*> hand;
    std::vector<Node*> fan;
    bool hitPending = false;
    std::unique_ptr<SpreadBoxes> boxes;
    std::vector<int> fanRearranged;
    int touchesAdded = 0;
    int handChanges = 0;
    int knocks = 0;
    int checks = 0;
};

// A box fits when its start plus 35 per card does not pass the right marker at 700. After a last
// card at 520, three cards give 595 + 105 = 700 and fit; after 521 they give 701 and move to the
// next row.
TEST_F(SpreadBoxesTest, ABoxStartsAfterTheBoxBeforeOrOnTheNextRow) {
    struct Case {
        const char* label;
        int box;
        int cards;
        Vec2 lastCard;
        Vec2 start;
    } cases[] = {
        {"box 1 at the first row's start", 1, 3, {0, 0}, {100, 400}},
        {"fits on row 1: 75 after the last card", 2, 3, {170, 400}, {245, 400}},
        {"exactly fits: right marker at x + 3 x 35", 2, 3, {520, 400}, {595, 400}},
        {"does not fit: the next row's start", 2, 3, {521, 400}, {100, 300}},
        {"row 2 overflows to row 3", 5, 4, {600, 300}, {100, 200}},
        {"a last card on no row starts the next after row 0: row 1", 3, 3, {170, 333}, {100, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Box 1 has no box before it, so it is asked for without a last card.
        const Vec2 start = c.box == 1 ? boxes->getSpreadBoxPosition(1, c.cards)
                                      : boxes->getSpreadBoxPosition(c.box, c.cards, c.lastCard);
        EXPECT_FLOAT_EQ(start.x, c.start.x);
        EXPECT_FLOAT_EQ(start.y, c.start.y);
    }
}

TEST_F(SpreadBoxesTest, SpreadsFillBoxesAcrossRowsAndCompleteAfterTheCardsLand) {
    table.currentGameCards("", "", {}, {});
    dealHand("AS 2S 3S 5H 6H 7H 8H 9H KD KC KH JC");
    boxes->doSpread(1);
    // The box owns its cards as soon as the spread begins, before they have landed.
    EXPECT_EQ(boxes->boxNodes(1).size(), 3u);
    pump.advance(0.7);
    EXPECT_EQ(boxXs(1), (std::vector<float>{100, 135, 170}));
    EXPECT_EQ(recorder.completions, 0) << "half a second after the cards land";
    pump.advance(0.5);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_EQ(handChanges, 1);
    // Cards are left in the hand, so the scene is asked to look for further spreads and hits and
    // no knock follows.
    EXPECT_EQ(checks, 1);
    for (const auto& card : boxes->boxNodes(1)) {
        EXPECT_EQ(card->getName(), "bx1");
        EXPECT_FLOAT_EQ(card->getScale(), 0.385f);
        EXPECT_FLOAT_EQ(card->getRotation(), 0);
    }

    // Box 2 fits after box 1; a long box 3 would not reach row 1's end and starts row 2.
    boxes->doSpread(2);
    pump.advance(1.2);
    // The last card of box 1 lies at 170, so box 2 starts at 170 + 75 = 245 and its fifth card
    // lies at 385.
    EXPECT_EQ(boxXs(2), (std::vector<float>{245, 280, 315, 350, 385}));
    // Ten cards would start at 385 + 75 = 460 and need 350 more, which ends at 810, past the
    // marker at 700.
    const Vec2 third = boxes->getSpreadBoxPosition(3, 10);
    EXPECT_EQ(third, Vec2(100, 300));
    EXPECT_EQ(recorder.completions, 2);
}

TEST_F(SpreadBoxesTest, SpreadingTheLastCardsKnocksHalfASecondAfterTheyLand) {
    table.currentGameCards("", "", {}, {});
    dealHand("AS 2S 3S");
    boxes->doSpread(1);
    pump.advance(0.7);
    EXPECT_EQ(knocks, 0);
    pump.advance(0.5);
    // The spread took the last three cards from the hand, so the knock replaces the check for more
    // moves, and the message still completes once.
    EXPECT_EQ(knocks, 1);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(SpreadBoxesTest, AHitInFrontOfARunShiftsTheBoxAndTheBoxesAfterIt) {
    // Box 1 holds 4S 5S 6S, box 2 three kings after it on row 1, box 3 begins row 2.
    table.currentGameCards("", "", {{1, formatCardList(::hand("3S 9D"))}},
                           {formatCardList(::hand("4S 5S 6S")), formatCardList(::hand("KS KH KD")),
                            formatCardList(::hand("QS QH QD"))});
    boxes->restoreBox(1, ::hand("4S 5S 6S"));
    boxes->restoreBox(2, ::hand("KS KH KD"));
    boxes->restoreBox(3, ::hand("QS QH QD"));
    Node* third = boxes->boxNodes(3).front().get();
    // Restored after box 2, this box would fit on row 1 at 315 + 75 = 390. Moving its first card
    // to the start of row 2 makes it a box that a shift on row 1 must not touch.
    third->setPosition(100, 300);
    EXPECT_EQ(boxXs(2), (std::vector<float>{245, 280, 315}));
    dealHand("3S 9D");
    // The model takes the hit before the view is told of it, so the box in the model already holds
    // the new card.
    table.hit(1, "3");

    boxes->doHit(1, "3");
    pump.advance(1.2);
    EXPECT_EQ(boxXs(2), (std::vector<float>{280, 315, 350})) << "the box after the hit moves one step";
    EXPECT_FLOAT_EQ(third->getPositionX(), 100) << "a box that begins a row stays";
    pump.advance(1.2);
    ASSERT_EQ(boxes->boxNodes(1).size(), 4u);
    // The new card is already counted as the first in the box but may still be moving, so only the
    // three cards behind it are compared.
    const std::vector<float> shifted = boxXs(1);
    EXPECT_EQ(std::vector<float>(shifted.begin() + 1, shifted.end()), (std::vector<float>{135, 170, 205}))
        << "the run moved one step right first";
    pump.advance(0.8);
    EXPECT_EQ(boxXs(1), (std::vector<float>{100, 135, 170, 205})) << "then the three lies in front";
    EXPECT_EQ(boxes->boxNodes(1).front()->getName(), "bx1");
    // The new card must be drawn beneath the run, since each card overlaps the one to its left.
    EXPECT_LT(boxes->boxNodes(1).front()->getLocalZOrder(), boxes->boxNodes(1)[1]->getLocalZOrder());
    EXPECT_EQ(recorder.completions, 0);
    pump.advance(0.5);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_FALSE(boxes->isHitPending());
}

TEST_F(SpreadBoxesTest, AnOpponentsSpreadFlipsCardsFromTheFanIntoTheBox) {
    table.currentGameCards("", "", {}, {});
    dealFan(10);
    boxes->onOpponentSpread(1, ::hand("7C 8C 9C"), 2);
    pump.advance(0.7);
    EXPECT_TRUE(boxes->boxNodes(1).empty()) << "the banner shows first";
    pump.advance(1.2);
    ASSERT_EQ(boxes->boxNodes(1).size(), 3u);
    EXPECT_EQ(fan.size(), 7u);
    EXPECT_EQ(boxXs(1), (std::vector<float>{100, 135, 170}));
    for (const auto& card : boxes->boxNodes(1)) {
        EXPECT_EQ(card->getName(), "bx1");
        // The cards have left the opponent's layout for the player's, where the boxes lie, so
        // their x values compare directly with the row markers.
        EXPECT_EQ(card->getParent(), layout);
    }
    EXPECT_EQ(fanRearranged, std::vector<int>{2});
    // This single completion comes from rearrangeOpponentFan(), which ran once, so
    // completeMessage() was not called as well.
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_EQ(touchesAdded, 3);
}

// A message that cannot be carried out must still complete exactly once, leave one diagnostic and
// move no card. The boxes run from 1 to 9, so 0, 10, 12 and -1 fall outside, while boxes 2 and 4
// are valid but hold nothing to hit.
TEST_F(SpreadBoxesTest, MessagesNamingNoBoxNoSeatOrAnEmptyBoxChangeNothingAndComplete) {
    table.currentGameCards("", "", {}, {});
    dealHand("AS 2S 3S");
    dealFan(3);
    struct Case {
        const char* label;
        std::function<void()> message;
    } cases[] = {
        {"a spread into box 0", [&] { boxes->doSpread(0); }},
        {"a spread into box 10", [&] { boxes->doSpread(10); }},
        {"an opponent's spread into box 12", [&] { boxes->onOpponentSpread(12, ::hand("7C 8C 9C"), 2); }},
        {"a spread from an empty seat", [&] { boxes->onOpponentSpread(1, ::hand("7C 8C 9C"), 3); }},
        {"a hit on an empty box", [&] { boxes->doHit(4, "1"); }},
        {"an opponent's hit on box -1", [&] { boxes->onOpponentHit(-1, ::hand("4S"), 2); }},
        {"an opponent's hit on an empty box", [&] { boxes->onOpponentHit(2, ::hand("4S"), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int before = recorder.completions;
        diagnostics.clear();
        c.message();
        // Two seconds outlast a whole opponent's spread, so a late second completion or a card
        // taken from the fan would show.
        pump.advance(2);
        EXPECT_EQ(recorder.completions, before + 1);
        EXPECT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(hand.size(), 3u);
        EXPECT_EQ(fan.size(), 3u);
        for (int box = 1; box <= 9; ++box)
            EXPECT_TRUE(boxes->boxNodes(box).empty());
    }
}

TEST_F(SpreadBoxesTest, TheHitButtonSendsOnlyAfterADrawWithASelectedCardABoxAccepts) {
    table.currentGameCards("", "", {{1, formatCardList(::hand("3S 9D"))}}, {formatCardList(::hand("4S 5S 6S"))});
    boxes->restoreBox(1, ::hand("4S 5S 6S"));
    dealHand("3S 9D");
    boxes->onHitButton(true);
    EXPECT_TRUE(recorder.calls.empty()) << "no card selected";
    // The index follows the order of the deal: 0 is 3S and 1 is 9D.
    PlayerCardManager::getInstance().selectSingleCard(1); // 9D: no box takes it
    boxes->onHitButton(true);
    EXPECT_TRUE(recorder.calls.empty());
    PlayerCardManager::getInstance().selectSingleCard(0); // 3S
    boxes->onHitButton(false);
    EXPECT_TRUE(recorder.calls.empty()) << "not before a draw";
    boxes->onHitButton(true);
    // The first press leaves the hit pending, and while it is, a second press sends nothing.
    boxes->onHitButton(true);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"sendHitPacket(1,3)"}) << "one hit at a time";
    EXPECT_TRUE(boxes->isHitPending());
}

} // namespace
