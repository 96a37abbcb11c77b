/*
 * Drives the hand on the table through a real scene: card nodes are created from the scene file,
 * stored in the manager, grouped or selected, laid out, and moved along by a virtual clock. The
 * tests then compare the nodes' places, tilt and markers with the manager's entries. The manager
 * is one shared instance that outlasts each test, so a test has to deal its own hand before it
 * reads anything from it. The last test reads and selects from a second thread while the hand is
 * laid out.
 */
#include "cards/PlayerCardManager.h"

#include "CardNames.h"
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/testing/Pump.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// 667 is the middle of the 1334 points wide view, and the fan spreads evenly to both sides of it.
constexpr Vec2 anchor{667, 120};
constexpr const char* CARD_SCENE = "Cards/Card.csb";
// Advancing the clock this far ends the moves of a layout, so final places can be read right
// after.
constexpr double LONGEST_MOVE = 0.3;

// Gives each test a fresh scene with an empty hand node and a label, and helpers that deal and lay
// out cards. Entries in the manager are replaced by deal, not by SetUp.
class PlayerCardManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->addSearchPath(KESTREL_SOURCE_DIR "/res");
        engine::testing::Pump::setUpView({1334, 750});
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
        handNode = Node::create();
        scene->addChild(handNode);
        label = Node::create();
        label->setContentSize({40, 20});
        // Tests rely on this place: x stays 10 when the hand has no meld, and y stays 300 in any
        // case.
        label->setPosition(10, 300);
        scene->addChild(label);
    }

    // A card node from the card scene file, named by its card number as the table names it.
    Node* makeCard(const Card& card, Vec2 position) {
        // The hand node keeps the card after this reference is gone, so the plain pointer that is
        // returned lasts until the card leaves the hand.
        RefPtr<Node> node = engine::SceneReader::createNode(CARD_SCENE);
        // The manager finds and removes cards by this name, and takes the card number from it.
        node->setName(std::to_string(card.getCardNumber()));
        node->setPosition(position);
        handNode->addChild(node);
        return node;
    }

    // Lays the cards out in a row, side by side as the deal leaves them, and stores them.
    std::vector<Node*> deal(std::string_view names) {
        std::vector<Node*> nodes;
        float x = 0;
        // x grows before it is used, so the cards stand at 120, 240, 360 and so on, all at height
        // 40. No layout gives that height, which tells a stored place from a laid out one.
        for (const Card& card : hand(names))
            nodes.push_back(makeCard(card, {x += 120, 40}));
        manager().storeCardPositions(nodes);
        return nodes;
    }

    static PlayerCardManager& manager() { return PlayerCardManager::getInstance(); }

    // Lays the hand out by rank and waits until the moves are over. With regroup the entries may
    // change order, so a test that goes on using its node indexes needs a hand that is already in
    // order.
    void layOut(bool regroup, std::string_view sceneFile = "GameScene.csb") {
        const Vec2 anchors[] = {anchor, {0, 0}};
        manager().arrangePlayerCardsOnScreen(anchors, regroup, "BYRANK", sceneFile, label);
        pump.advance(LONGEST_MOVE);
    }

    static std::vector<int> cardNumbers(const std::vector<PlayerCardManager::_screenPos>& entries) {
        std::vector<int> numbers;
        for (const auto& entry : entries)
            numbers.push_back(entry.cardNumber);
        return numbers;
    }

    // The card must have a child for each marker name, as the result of the lookup is used without
    // a check.
    static std::vector<std::string> visibleMarkers(Node* card) {
        std::vector<std::string> visible;
        for (auto marker : PlayerCardManager::_colorGroupNodes)
            if (card->getChildByName(marker)->isVisible())
                visible.emplace_back(marker);
        return visible;
    }

    // Declared first and so destroyed last, after the scene and node references below.
    engine::testing::Pump pump;
    RefPtr<engine::Scene> scene;
    RefPtr<Node> handNode;
    RefPtr<Node> label;
};

// Eleven cards in rank order without a meld among them, so grouping keeps their order.
constexpr std::string_view elevenLooseCards = "AS 2C 3H 4S 5D 6H 7C 8D 9S JH KD";

// Takes the first n of these cards, or all eleven if n is larger. The blank left at the end does
// no harm, since hand() skips it.
std::string firstCards(std::size_t n) {
    std::string names;
    std::istringstream words{std::string(elevenLooseCards)};
    std::string name;
    for (std::size_t i = 0; i < n && words >> name; ++i)
        names += name + " ";
    return names;
}

} // namespace

TEST_F(PlayerCardManagerTest, TheCardSceneFileHasATouchAreaHiddenMarkersAndFlips) {
    RefPtr<Node> card = engine::SceneReader::createNode(CARD_SCENE);
    ASSERT_TRUE(card);
    Node* touchArea = card->getChildByName(PlayerCardManager::CARD_TOUCH);
    ASSERT_TRUE(touchArea);
    EXPECT_GT(touchArea->getContentSize().width, 0);
    // A new card must show no group before the first layout.
    EXPECT_EQ(visibleMarkers(card), std::vector<std::string>{});
    for (auto name : {"CardBack", "CardFront", "Blackout", "Blackout_small", "Score1", "Score"})
        EXPECT_TRUE(card->getChildByName(name)) << name;

    handNode->addChild(card);
    RefPtr<engine::ActionTimeline> timeline = engine::SceneReader::createTimeline(CARD_SCENE);
    ASSERT_TRUE(timeline);
    card->runAction(timeline);
    // Both ways are played on the same card, so the second flip starts from the state the first
    // one left. Front and back must never end up both shown or both hidden.
    for (const auto& [animation, frontShown] :
         {std::pair{"FlipToFront", true}, std::pair{"FlipToBack", false}}) {
        SCOPED_TRACE(animation);
        timeline->play(animation, false);
        pump.advance(0.5);
        EXPECT_EQ(card->getChildByName("CardFront")->isVisible(), frontShown);
        EXPECT_EQ(card->getChildByName("CardBack")->isVisible(), !frontShown);
    }
}

TEST_F(PlayerCardManagerTest, FanDropsAndTiltsEachCardByTheCountOfCards) {
    // Row n - 2 belongs to a hand of n cards. Drops grow from the middle outwards in the steps 0,
    // 3, 7, 14, 22, 30. With five cards and the anchor at 120 the heights are 113, 117, 120, 117,
    // 113.
    const std::vector<std::vector<float>> drops = {
        {0, 0},
        {3, 0, 3},
        {3, 0, 0, 3},
        {7, 3, 0, 3, 7},
        {7, 3, 0, 0, 3, 7},
        {14, 7, 3, 0, 3, 7, 14},
        {14, 7, 3, 0, 0, 3, 7, 14},
        {22, 14, 7, 3, 0, 3, 7, 14, 22},
        {22, 14, 7, 3, 0, 0, 3, 7, 14, 22},
        {30, 22, 14, 7, 3, 0, 3, 7, 14, 22, 30},
    };
    // Left cards tilt to the negative side and right cards to the positive. Odd counts have an
    // upright middle card, while even counts leave out the zero.
    const std::vector<std::vector<float>> tilts = {
        {-6, 6},
        {-2, 0, 2},
        {-4, -2, 2, 4},
        {-4, -2, 0, 2, 4},
        {-6, -4, -2, 2, 4, 6},
        {-6, -4, -2, 0, 2, 4, 6},
        {-8, -6, -4, -2, 2, 4, 6, 8},
        {-8, -6, -4, -2, 0, 2, 4, 6, 8},
        {-10, -8, -6, -4, -2, 2, 4, 6, 8, 10},
        {-10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10},
    };
    for (std::size_t n = 2; n <= 11; ++n) {
        SCOPED_TRACE(std::to_string(n) + " cards");
        // Takes the last round's cards off the scene; deal then replaces their entries in the
        // manager.
        handNode->removeAllChildren();
        const auto nodes = deal(firstCards(n));
        layOut(true);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE("card " + std::to_string(i));
            EXPECT_FLOAT_EQ(nodes[i]->getPositionY(), anchor.y - drops[n - 2][i]);
            EXPECT_FLOAT_EQ(nodes[i]->getRotation(), tilts[n - 2][i]);
            // Each card lies over its left neighbour.
            EXPECT_EQ(nodes[i]->getLocalZOrder(), static_cast<int>(i));
        }
    }
}

TEST_F(PlayerCardManagerTest, AHandLargerThanTheFanTablesLiesFlat) {
    // Thirteen cards, two more than the largest fan, with no meld among them and in rank order, so
    // grouping leaves them in place.
    const auto nodes = deal("AS 2C 3H 4S 5D 6H 7C 8D 9S 10C JH QS KD");
    layOut(true);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        // Index 6 is the middle card at the anchor. The first card stands at 667 - 6 * 70 = 247.
        EXPECT_FLOAT_EQ(nodes[i]->getPositionX(), anchor.x + (static_cast<float>(i) - 6) * 70);
        EXPECT_FLOAT_EQ(nodes[i]->getPositionY(), anchor.y);
        EXPECT_FLOAT_EQ(nodes[i]->getRotation(), 0);
    }
}

TEST_F(PlayerCardManagerTest, SpacingDependsOnTheSceneFileAndTheCountOfCards) {
    // Six cards or fewer lie 75 apart whatever the scene. From seven on the scene file decides,
    // and a file that is not known gets 70. For 960x640 the count matters once more: 51 with seven
    // cards, 48 with eight.
    struct Case {
        std::string_view sceneFile;
        std::size_t cards;
        float spacing;
    } cases[] = {
        {"GameScene.csb", 10, 70},
        {"GameScene.csb", 7, 70},
        {"AndroidGameScene1280x800.csb", 11, 70},
        {"Unknown.csb", 9, 70},
        {"GameSceneIpad.csb", 8, 51},
        {"AndroidGameScene1024x600.csb", 7, 51},
        {"AndroidGameScene960x640.csb", 8, 48},
        {"AndroidGameScene960x640.csb", 7, 51},
        {"AndroidGameScene960x640.csb", 6, 75},
        {"GameSceneIpad.csb", 6, 75},
        {"GameScene.csb", 2, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sceneFile) + ", " + std::to_string(c.cards) + " cards");
        handNode->removeAllChildren();
        const auto nodes = deal(firstCards(c.cards));
        layOut(true, c.sceneFile);
        // Half the number of gaps, which centres the row on the anchor. Ten cards give 4.5, so at
        // spacing 70 the first card stands 315 to the left.
        const float half = static_cast<float>(c.cards - 1) / 2;
        for (std::size_t i = 0; i < c.cards; ++i)
            EXPECT_FLOAT_EQ(nodes[i]->getPositionX(), anchor.x + (static_cast<float>(i) - half) * c.spacing);
        // The left edge is the position of the first card, not the outer side of its picture.
        EXPECT_FLOAT_EQ(manager().getLeftEdge(), anchor.x - half * c.spacing);
    }
}

TEST_F(PlayerCardManagerTest, TenCardsOnTheWideSceneSpanSixHundredAndThirtyPoints) {
    const auto nodes = deal(firstCards(10));
    layOut(true);
    EXPECT_FLOAT_EQ(nodes.front()->getPositionX(), anchor.x - 315);
    EXPECT_FLOAT_EQ(nodes.back()->getPositionX(), anchor.x + 315);
}

TEST_F(PlayerCardManagerTest, LayoutMovesTheNodesButLeavesTheStoredPlaces) {
    // In rank order and without a meld, so the entries before and after the layout can be compared
    // index by index.
    const auto nodes = deal("AS 3H 5D 7C");
    const auto before = manager().getSafeCopy();
    layOut(true);
    const auto after = manager().getSafeCopy();
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].x, before[i].x);
        EXPECT_FLOAT_EQ(after[i].y, 40);
    }
    EXPECT_NE(nodes[0]->getPositionX(), before[0].x);
    // Storing the nodes again is what brings the new places and the stacking order into the
    // entries.
    manager().storeCardPositions(nodes);
    EXPECT_FLOAT_EQ(manager().getSafeCopy()[0].x, nodes[0]->getPositionX());
    EXPECT_EQ(manager().getSafeCopy()[3].zOrder, 3);
}

TEST_F(PlayerCardManagerTest, TheMovesEndOnTheVirtualClock) {
    const auto nodes = deal("AS 3H 5D 7C 9S JH KD");
    const Vec2 anchors[] = {anchor};
    manager().arrangePlayerCardsOnScreen(anchors, true, "BYRANK", "GameScene.csb", label);
    pump.advance(0.1);
    // The tilt is reached while the move still runs: at 0.1 the card has its final angle, and at
    // 0.3 in all it has arrived.
    EXPECT_FLOAT_EQ(nodes[0]->getRotation(), -6);
    EXPECT_GT(nodes[0]->getNumberOfRunningActions(), 0u);
    pump.advance(0.2);
    EXPECT_EQ(nodes[0]->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(nodes[0]->getPositionX(), anchor.x - 3 * 70);
}

TEST_F(PlayerCardManagerTest, ASelectedCardRisesOnlyWhenTheHandIsNotRegrouped) {
    struct Case {
        const char* label;
        bool regroup;
        float raise;
    } cases[] = {{"tap", false, 20}, {"regroup", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        handNode->removeAllChildren();
        const auto nodes = deal("AS 3H 5D 7C 9S");
        // Index 1 is the second card, whose drop in a fan of five is 3. Tapped, it ends at 120 - 3
        // + 20 = 137; after a regroup it lies at 117 like an unselected card.
        manager().selectSingleCard(1);
        layOut(c.regroup);
        EXPECT_FLOAT_EQ(nodes[1]->getPositionY(), anchor.y - 3 + c.raise);
        EXPECT_FLOAT_EQ(nodes[2]->getPositionY(), anchor.y);
    }
}

TEST_F(PlayerCardManagerTest, OneCardGoesToTheAnchorUpright) {
    const auto nodes = deal("QS");
    // The old tilt must be undone, and the selection below must not raise the card, since a single
    // card goes exactly to the anchor.
    nodes[0]->setRotation(12);
    manager().selectSingleCard(0);
    layOut(false);
    EXPECT_FLOAT_EQ(nodes[0]->getPositionX(), anchor.x);
    EXPECT_FLOAT_EQ(nodes[0]->getPositionY(), anchor.y);
    EXPECT_FLOAT_EQ(nodes[0]->getRotation(), 0);
}

TEST_F(PlayerCardManagerTest, GroupingPutsMeldsFirstNumberedInHandOrder) {
    // The run and the three sevens are scattered, so a group can come out right only if the
    // entries are really reordered. 39 is the king of diamonds, the one card left over.
    const auto nodes = deal("KD 7H 2S 7D AS 3S 7C");
    manager().selectSingleCard(1);
    const auto entries = manager().groupCards("BYRANK");
    EXPECT_EQ(cardNumbers(entries), (std::vector<int>{1, 2, 3, 20, 33, 46, 39}));
    // Groups count from 1 in the order of their first card, and -1 marks deadwood. The king still
    // carries the marker name Group1, so a marker may be shown only where grouped is true.
    const std::vector<int> groupIds = {1, 1, 1, 2, 2, 2, -1};
    const std::vector<std::string> markers = {"Group1", "Group1", "Group1", "Group2",
                                              "Group2", "Group2", "Group1"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].groupId, groupIds[i]);
        EXPECT_EQ(entries[i].grouped, groupIds[i] > 0);
        EXPECT_EQ(entries[i].markerName, markers[i]);
        EXPECT_FALSE(entries[i].spare);
    }
    EXPECT_TRUE(entries[3].selected) << "the selection stays with its card";
    EXPECT_EQ(entries[3].node, nodes[1]);
    // Grouping reorders the entries but moves nothing: the seven of hearts keeps the place where
    // it was dealt.
    EXPECT_FLOAT_EQ(entries[3].x, nodes[1]->getPositionX());
    // A count rather than a yes or no. It is 3 although six cards lie in two melds, and a hand
    // without melds gives 0.
    EXPECT_EQ(manager().isContainsGroup(), 3);
    EXPECT_EQ(cardNumbers(manager().getSafeCopy()), cardNumbers(entries));
}

TEST_F(PlayerCardManagerTest, AHandWithoutMeldsStaysUngroupedAndLeavesTheLabel) {
    deal("AS 3H 5D 7C 9S");
    layOut(true);
    for (const auto& entry : manager().getSafeCopy()) {
        EXPECT_FALSE(entry.grouped);
        EXPECT_EQ(entry.groupId, -1);
    }
    EXPECT_EQ(manager().isContainsGroup(), 0);
    // Still where SetUp put it, because there is no meld to centre over.
    EXPECT_FLOAT_EQ(label->getPositionX(), 10);
}

TEST_F(PlayerCardManagerTest, MarkersShowEachCardsGroupWhenTheMoveEnds) {
    const auto nodes = deal("7H 7D 7C 9S 10S JS 2D");
    // Shows a marker on the two of diamonds, which joins no meld. The layout has to hide such
    // leftovers as well as show the right ones.
    nodes[6]->getChildByName("Group4")->setVisible(true);
    layOut(true);
    // Melds come in order of their first card: the run from the nine of spades is group 1.
    const auto entries = manager().getSafeCopy();
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.cardNumber);
        const auto expected =
            entry.grouped ? std::vector<std::string>{entry.markerName} : std::vector<std::string>{};
        // Exactly one marker for a card in a meld and none for the others.
        EXPECT_EQ(visibleMarkers(entry.node), expected);
    }
    EXPECT_EQ(entries.front().cardNumber, 9);
    EXPECT_EQ(visibleMarkers(nodes[6]), std::vector<std::string>{});
}

TEST_F(PlayerCardManagerTest, TheLabelCentresOverTheFirstMeld) {
    struct Case {
        const char* label;
        std::string_view cards;
        int firstMeldCards;
    } cases[] = {
        {"a set of three", "7H 7D 7C 2S 9D", 3},
        {"a run of four", "9S 10S JS QS 2D 4H KC", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        handNode->removeAllChildren();
        const auto nodes = deal(c.cards);
        layOut(true);
        const float spacing = nodes.size() < 7 ? 75 : 70;
        // Five cards are spaced 75 apart, so the first stands at 667 - 2 * 75 = 517. Half the
        // width of a meld of three adds 75, and the label ends at 592 - 40 = 552.
        const float firstX = anchor.x - static_cast<float>(nodes.size() - 1) / 2 * spacing;
        EXPECT_FLOAT_EQ(label->getPositionX(), firstX + spacing * (c.firstMeldCards - 1) / 2.0f - 40);
        EXPECT_FLOAT_EQ(label->getPositionY(), 300);
    }
}

TEST_F(PlayerCardManagerTest, SelectingFlipsOneCardAndClearsTheOthers) {
    deal("AS 3H 5D 7C 9S JH");
    // Collects every selected index, so a selection that was not cleared shows up beside the new
    // one.
    auto selected = [] {
        std::vector<int> indexes;
        const auto entries = manager().getSafeCopy();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].selected)
                indexes.push_back(static_cast<int>(i));
        return indexes;
    };
    manager().selectSingleCard(3);
    manager().selectSingleCard(5);
    EXPECT_EQ(selected(), std::vector<int>{5});
    EXPECT_EQ(manager().getSelectedCard(), cardNumber("JH"));
    // Choosing the selected card again takes the selection away, and -1 then stands for no card.
    manager().selectSingleCard(5);
    EXPECT_EQ(selected(), std::vector<int>{});
    EXPECT_EQ(manager().getSelectedCard(), -1);
    manager().selectSingleCard(2);
    // An index outside the hand must neither fail nor touch the selection: index 2 stays chosen.
    for (int invalid : {-1, 6, 100})
        manager().selectSingleCard(invalid);
    EXPECT_EQ(selected(), std::vector<int>{2});
}

TEST_F(PlayerCardManagerTest, ADoubleTapIsASecondTapOnTheSelectedCard) {
    deal("AS 3H 5D");
    EXPECT_FALSE(manager().isDoubleTapped(1));
    manager().selectSingleCard(1);
    // Asking about another card, or an index outside the hand, answers false and leaves the
    // selection in place.
    EXPECT_FALSE(manager().isDoubleTapped(0));
    EXPECT_FALSE(manager().isDoubleTapped(3));
    EXPECT_FALSE(manager().isDoubleTapped(-1));
    // Answering true also clears the selection, so the same question asked again gives false. A
    // caller must keep the first answer.
    EXPECT_TRUE(manager().isDoubleTapped(1));
    EXPECT_FALSE(manager().isDoubleTapped(1));
    EXPECT_EQ(manager().getSelectedCard(), -1);
}

TEST_F(PlayerCardManagerTest, CardsComeAndGoByNodeName) {
    const auto nodes = deal("AS 3H 5D");
    manager().selectSingleCard(0);
    Node* drawn = makeCard(Card(52), {500, 500});
    // Adds the card at the end of the entries with the place its node has now; nothing is moved.
    manager().addCardToScreenCardPOS(drawn);
    EXPECT_EQ(manager().getSelectedCard(), -1) << "a drawn card clears the selection";
    EXPECT_EQ(manager().getCardIndex("52"), 3);
    EXPECT_FLOAT_EQ(manager().getSafeCopy()[3].x, 500);
    EXPECT_EQ(manager().getCardIndex("53"), -1);

    // "16" is the three of hearts, 13 + 3. Its node is returned, and the cards behind it move up,
    // so the king of clubs goes from index 3 to 2. Indexes kept from before a removal no longer
    // fit.
    EXPECT_EQ(manager().removeCard("16"), nodes[1]);
    EXPECT_EQ(cardNumbers(manager().getSafeCopy()), (std::vector<int>{1, 31, 52}));
    EXPECT_EQ(manager().removeCard("16"), nullptr);
    EXPECT_EQ(manager().getCardIndex("52"), 2);
}

TEST_F(PlayerCardManagerTest, SpreadingTheFirstGroupRenumbersTheOthers) {
    const auto nodes = deal("7H 7D 7C 9S 10S JS 2D");
    manager().groupCards("BYRANK");
    const auto firstGroup = manager().getSafeCopy();
    // Read before the group is taken out, as a base for the count below.
    const auto references = firstGroup[0].node->getReferenceCount();

    const auto spread = manager().removeFirstAvailableGroup();
    ASSERT_EQ(spread.size(), 3u);
    EXPECT_EQ(spread[0]->getName(), "9");
    // One reference more than before, so the nodes outlive their entries for as long as the result
    // is kept.
    EXPECT_EQ(spread[0]->getReferenceCount(), references + 1) << "held once for the caller";
    const auto rest = manager().getSafeCopy();
    EXPECT_EQ(cardNumbers(rest), (std::vector<int>{20, 33, 46, 28}));
    // The sevens were group 2 and are now the first group, while deadwood keeps -1.
    EXPECT_EQ(rest[0].groupId, 1);
    EXPECT_EQ(rest[3].groupId, -1);
    EXPECT_EQ(manager().isContainsGroup(), 3);
    // This call takes out the sevens. The next finds no group, returns nothing and leaves the two
    // of diamonds alone.
    EXPECT_TRUE(manager().removeFirstAvailableGroup().size() == 3);
    EXPECT_TRUE(manager().removeFirstAvailableGroup().empty());
    EXPECT_EQ(cardNumbers(manager().getSafeCopy()), std::vector<int>{28});
}

TEST_F(PlayerCardManagerTest, TheFirstGroupsCardsStopTakingTouches) {
    const auto nodes = deal("2D 7H 7D 7C");
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<int> touched;
    for (Node* node : nodes) {
        auto listener = engine::EventListenerTouchOneByOne::create();
        // A touch that one card claims is not passed on to the cards under it.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [&touched, node](engine::Touch* touch, engine::Event*) {
            Node* area = node->getChildByName("card_touch");
            // The hit test works in the area's own coordinates, so the place and tilt of the card
            // need no extra care.
            const Vec2 at = area->convertToNodeSpace(touch->getLocation());
            if (!engine::Rect(Vec2::ZERO, area->getContentSize()).containsPoint(at))
                return false;
            touched.push_back(std::stoi(node->getName()));
            return true;
        };
        // The listener is tied to the touch area and not to the card node, and this is the node
        // whose touches the manager has to stop.
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node->getChildByName("card_touch"));
    }
    manager().groupCards("BYRANK");
    // More than a read: besides returning the cards of the first group, the call stops their touch
    // areas from answering. Only the two of diamonds still reports its tap.
    const auto cards = manager().getFirstGroupedCards();
    EXPECT_EQ(cards, hand("7H 7D 7C"));
    for (Node* node : nodes)
        pump.tap(node->getChildByName("card_touch"));
    EXPECT_EQ(touched, std::vector<int>{cardNumber("2D")});
}

TEST_F(PlayerCardManagerTest, EntriesStayWholeWhileOtherThreadsReadAndSelect) {
    const auto nodes = deal("AS 2S 3S 7H 7D 7C 9C KD 4H 5H 6H");
    std::atomic<bool> done = false;
    // The second thread works on copied entries and the selection and reads no property of a node;
    // layouts and the clock stay on the main thread.
    std::thread reader([&] {
        while (!done) {
            const auto entries = manager().getSafeCopy();
            // A regroup in progress must never show through as a copy with missing or extra cards.
            EXPECT_EQ(entries.size(), 11u);
            manager().selectSingleCard(static_cast<int>(entries.size()) - 1);
            manager().getSelectedCard();
            manager().isContainsGroup();
        }
    });
    // Even rounds regroup and odd ones just lay out, so both paths meet the reader.
    for (int round = 0; round < 50; ++round)
        layOut(round % 2 == 0);
    // Must come before join, which would otherwise wait for a loop that never ends.
    done = true;
    reader.join();
    EXPECT_EQ(manager().getSafeCopy().size(), 11u);
}
