/*
 * Drives the real table scene over a real local socket: the scripted peer sends server messages as
 * JSON lines, the harness pumps frames until they are handed out and completed, and the tests tap
 * nodes and read back the requests the client sent. The free functions build the messages. A test
 * first calls playTable, which logs in and opens the table, then usually dealTable, and then plays
 * turns through showAndSettle. Much of what is checked is the completion: the queue goes on only
 * when the scene reports a message done, so each animation must end in exactly one report.
 */
#include "../../net/ScriptedPeer.h"
#include "../../online/GamePacketHandlerHarness.h"
#include "CardNames.h"
#include "TableSceneFixture.h"
#include "cards/PlayerCardManager.h"
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"
#include "scenes/table/SceneLookup.h"
#include "platform/engine/Widget.h"
#include "platform/engine/Button.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}
GamePacketHandler& handler() {
    return DispatcherHarness::handler();
}

// Builds one message as a JSON object ended by a newline, which marks its end on the socket. The
// comma is added only when there are members, so line(204) stays valid JSON.
std::string line(int packetId, const std::string& members = "") {
    return R"({"PACKET_ID":)" + std::to_string(packetId) + R"(,"RESPONSE_CODE":0)" +
           (members.empty() ? "" : "," + members) + "}\n";
}

// The player id is made by gluing the seat to the digit 3, so seat 3 gets 33.
std::string seatLine(int seat, const std::string& name) {
    return line(207, R"("ROOM_ID":12,"POSITION_IDX":)" + std::to_string(seat) + R"(,"PLAYER_DETAILS":{"PLAYER_NAME":")" +
                         name + R"(","PLAYER_LEVEL":4,"PLAYER_ID":3)" + std::to_string(seat) +
                         R"(,"PROFILE_PIC":"Avatar/Avtatar2/Graphics And Particles/f2.png"})");
}

// A deal to the player (seat 2) and the opponents of `hands` (seat, cards).
std::string dealLine(const std::string& ownHand, const std::vector<std::pair<int, std::string>>& others,
                     const std::string& open, const std::string& closed, int dealerSeat) {
    std::string list = R"({"POSITION_IDX":2,"HAND_CARD_DETAIL":")" + cards(ownHand) + R"("})";
    for (const auto& [seat, hand] : others)
        list += R"(,{"POSITION_IDX":)" + std::to_string(seat) + R"(,"HAND_CARD_DETAIL":")" + cards(hand) + R"("})";
    return line(211, R"("ROOM_ID":12,"DEALER_POSITION_IDX":)" + std::to_string(dealerSeat) +
                         R"(,"POSITION_DETAIL_LIST":[)" + list + R"(],"OPEN_DECK_CARDS":")" + cards(open) +
                         R"(","CLOSED_DECK_CARDS":")" + cards(closed) + R"(")");
}

// The 30 seconds set here are the start value the countdown tests expect.
std::string turnLine(int seat) {
    return line(212, R"("ROOM_ID":12,"POSITION_IDX":)" + std::to_string(seat) + R"(,"TURN_TIMER":30,"ROUND_ID":5)");
}

// Card nodes are named by number, counted by suit with the ace first: hearts start at 14, diamonds
// at 27 and clubs at 40. The king of diamonds here is therefore 27 + 12 = 39 and the queen of
// clubs 40 + 11 = 51, the two cards the tests throw.
const std::string ONE_OPPONENT_HAND = "AS 2S 3S 4S 9H KD 5C 6C JH QC";
const std::string ANN_HAND = "AH 2H 3H 7C 8C 9C 10C 5S 6D 8H";

// The player's side of a table on a real socket, shown on the real table scene: the desktop
// socket client connected to a scripted server on 127.0.0.1, the session, the packet queue, the
// dispatcher and the controller. The test thread is the main thread and taps the scene.
class OnlineGameSceneTest : public ::testing::Test {
protected:
    // The socket client is given the peer's local port, so the connection reaches the scripted
    // server whatever host name playTable passes. Sorting starts by rank, which the sort test
    // relies on.
    OnlineGameSceneTest() {
        shell::installMainActivity(shell);
        shell::installSocketClient(shell, "127.0.0.1", peer.port());
        handler().setTableSceneFactory([] { return GameScene::createScene(); });
        players().getCurrentPlayerData()->setSortDetails("BYRANK");
    }

    // Connects, authenticates and starts a table at level 3 and stake 500; the scene is ready.
    void playTable() {
        players().getCurrentPlayerData()->setGuid("guid-9");
        players().connectSocket("host named by the server");
        ASSERT_TRUE(peer.accept());
        peer.readLine();
        peer.send(line(101, R"("RESTORE":false,"PLAYER_ID":41)"));
        ASSERT_TRUE(
            harness.runUntil([] { return players().getCurrentPlayerData()->getServerplayerId() == 41; }));
        ASSERT_TRUE(harness.startTable(3, 500)) << "the new table scene reports ready";
        // Reading the table request here also takes it off the socket, so the first requests() of
        // a test returns only what that test caused.
        EXPECT_EQ(peer.readLine(), R"({"REQCODE":"4","LEVEL":3,"BUYIN":500})");
        showAndSettle(line(204), true);
        ASSERT_NE(table(), nullptr);
        ASSERT_NE(table()->getController(), nullptr);
    }

    // Seats Ann (seat 3) after the player (seat 2), and with `withBob` Bob (seat 1), then deals.
    void dealTable(bool withBob, const std::string& closed = "8D 9D 10D JD QD") {
        std::string seats = line(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)") +
                            line(206, R"("ROOM_ID":12,"POSITION_IDX":2)") + seatLine(3, "Ann");
        std::vector<std::pair<int, std::string>> others{{3, withBob ? "AH 2H 3H 7C 8C 9C 10C" : ANN_HAND}};
        std::string own = ONE_OPPONENT_HAND;
        if (withBob) {
            seats += seatLine(1, "Bob");
            others.emplace_back(1, "4H 5H 6H 7H 8H 9H 10H");
            own = "AS 2S 3S 4S 9H KD 5C";
        }
        const std::string deal = dealLine(own, others, "7D", closed, 3);
        // Seats and deal go out in one piece, so several messages are waiting at once. Only the
        // deal is waited for, because settling covers the messages before it.
        peer.send(seats + deal);
        showAndSettle(deal);
    }

public:
    // Expects dealTable to have run with its default stock of five cards, hence the counter of 5.
    // Opponent list 0 is Ann's; list 1 is Bob's and stays empty without him. It is public because
    // the free function expectDealLaidOut calls it.
    void checkDeal(bool twoOpponents, const std::string& layoutNode, size_t handSize) {
        const auto& hand = table()->state().handCardNodes;
        ASSERT_EQ(hand.size(), handSize);
        for (engine::Node* card : hand) {
            EXPECT_EQ(card->getParent()->getName(), layoutNode);
            EXPECT_TRUE(card->getChildByName("CardFront")->isVisible()) << "flipped before the completion";
        }
        EXPECT_EQ(PlayerCardManager::getInstance().getSafeCopy().size(), handSize) << "stored after the flip";
        EXPECT_EQ(table()->owedCompletions(), 0);
        EXPECT_EQ(label("ClosedDeckCard/Counter"), "5");
        EXPECT_EQ(label("PotPlayer1"), "$500");
        EXPECT_EQ(label("Player2/AvtarName"), "Ann");
        EXPECT_EQ(table()->state().opponentCardNodes[0].size(), twoOpponents ? 7u : 10u);
        EXPECT_EQ(table()->state().opponentCardNodes[1].size(), twoOpponents ? 7u : 0u);
        EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("BET_DEDUCTED", false));
        EXPECT_EQ(diagnostics.about("completion without a message"), std::vector<std::string>{});
    }

protected:
    GameScene* table() const { return GameScene::getRunningTable(); }
    // Sends the message when it is not sent yet, waits until the queue hands it out, then
    // until it and everything before it are completed.
    void showAndSettle(const std::string& message, bool send = false) {
        if (send)
            peer.send(message);
        ASSERT_TRUE(harness.runUntil([&] { return handed(message); })) << message;
        ASSERT_TRUE(harness.settle()) << "not completed: " << message;
    }
    engine::Node* node(std::string_view path) const { return SceneLookup::find(table()->getRootNode(), path); }
    // A missing node and a node that is not a text both give "?", so a wrong path fails the
    // comparison instead of crashing.
    std::string label(std::string_view path) const {
        auto* text = dynamic_cast<engine::ui::Text*>(node(path));
        return text ? text->getString() : "?";
    }
    std::vector<std::string> handNames() const {
        std::vector<std::string> names;
        for (engine::Node* card : table()->state().handCardNodes)
            names.push_back(card->getName());
        return names;
    }
    // The newline is cut off because the queue hands messages out without it. The whole history is
    // searched, so a message with the same text as an earlier one is found at once, before it has
    // arrived.
    bool handed(const std::string& message) const {
        const auto all = harness.handed();
        return std::find(all.begin(), all.end(), message.substr(0, message.size() - 1)) != all.end();
    }
    engine::Node* handCard(std::string_view name) const {
        for (engine::Node* card : table()->state().handCardNodes)
            if (card->getName() == name)
                return card;
        return nullptr;
    }
    // False for an absent node as well as for a hidden one.
    bool visible(std::string_view path) const {
        engine::Node* found = node(path);
        return found && found->isVisible();
    }
    bool touchable(std::string_view path) const {
        auto* widget = dynamic_cast<engine::ui::Widget*>(node(path));
        return widget && widget->isTouchEnabled();
    }
    // The last node is the top card; "-" stands for an empty deck.
    std::string openTop() const {
        const auto& deck = table()->state().openDeckNodes;
        return deck.empty() ? "-" : deck.back()->getName();
    }
    // The requests the client sent within a short while.
    std::vector<std::string> requests() {
        std::vector<std::string> sent;
        for (std::string next; !(next = peer.readLine(std::chrono::milliseconds(400))).empty();)
            sent.push_back(next);
        return sent;
    }
    void startPlayersTurn() { showAndSettle(turnLine(2), true); }
    void tapClosedDeck() { harness.pump.tap(node("ClosedDeckCard/CardBack")); }
    // The deck must hold a card, as the last element is taken without a check.
    void tapOpenDeck() {
        harness.pump.tap(table()->state().openDeckNodes.back()->getChildByName("card_touch"));
    }
    void tapHandCard(std::string_view name) {
        for (engine::Node* card : table()->state().handCardNodes)
            if (card->getName() == name) {
                // Leaves the loop right after the tap, because the tap may change the very list
                // that is being walked.
                harness.pump.tap(card->getChildByName("card_touch"));
                return;
            }
        ADD_FAILURE() << "no card " << name << " in hand";
    }

    // Members are built in this order and destroyed in reverse: the shell and the peer exist
    // before the constructor installs them, and the harness goes before both.
    TableSceneEnvironment environment;
    shell::DesktopShell shell;
    ScriptedPeer peer;
    DispatcherHarness harness;
    DiagnosticLines diagnostics;
};

// A deal lays the hand out under the layout node named for the seat count and completes once,
// after the last card has turned face up.
void expectDealLaidOut(OnlineGameSceneTest& test, bool twoOpponents, const std::string& layoutNode,
                       size_t handSize);

TEST_F(OnlineGameSceneTest, ADealToTwoPlayersLaysOutTenCards) {
    playTable();
    dealTable(false);
    expectDealLaidOut(*this, false, "CardsPlayer1", 10);
}

TEST_F(OnlineGameSceneTest, ADealToThreePlayersLaysOutSevenCards) {
    playTable();
    dealTable(true);
    expectDealLaidOut(*this, true, "CardsPlayer7_1", 7);
}


// Deck type 0 is the closed deck and 1 the open deck, in requests and answers alike.
const std::string FETCH_CLOSED = R"({"REQCODE":5,"ROOM_ID":12,"DECK_TYPE":0})";
const std::string FETCH_OPEN = R"({"REQCODE":5,"ROOM_ID":12,"DECK_TYPE":1})";

// The last argument carries new stock after a reshuffle; an ordinary draw leaves it empty.
std::string fetchAnswer(int card, int deck, const std::string& closed = "") {
    return line(213, R"("ROOM_ID":12,"FETCHED_CARD":)" + std::to_string(card) + R"(,"DECK_TYPE":)" +
                         std::to_string(deck) + R"(,"TIMED_OUT":false,"CLOSED_DECK_CARDS":")" + closed + R"(")");
}
// The seat given as next takes over the turn without a separate turn message.
std::string discardAnswer(int card, int nextSeat) {
    return line(215, R"("ROOM_ID":12,"DISCARDED_CARD":)" + std::to_string(card) + R"(,"NEXT_POSITION_IDX":)" +
                         std::to_string(nextSeat) + R"(,"TIMED_OUT":false)");
}
std::string discardRequest(int card) {
    return R"({"REQCODE":6,"ROOM_ID":12,"DISCARDED_CARD":)" + std::to_string(card) + "}";
}
std::string annFetches(int deck, int card, const std::string& closed = "") {
    return line(214, R"("ROOM_ID":12,"POSITION_IDX":3,"DECK_TYPE":)" + std::to_string(deck) +
                         R"(,"FETCHED_CARD":)" + std::to_string(card) + R"(,"CLOSED_DECK_CARDS":")" + closed + R"(")");
}
std::string annDiscards(int card, int nextSeat) {
    return line(216, R"("ROOM_ID":12,"POSITION_IDX":3,"NEXT_POSITION_IDX":)" + std::to_string(nextSeat) +
                         R"(,"DISCARDED_CARD":)" + std::to_string(card));
}

// Follows one full round: the player draws 8D and throws KD, then Ann takes KD and throws 8H,
// which returns the turn. The counts trace it: 10 to 11 cards and back, the stock from 5 to 4.
TEST_F(OnlineGameSceneTest, ATurnDrawsFromTheClosedDeckDiscardsByDoubleTapAndHandsTheTurnOn) {
    playTable();
    dealTable(false);
    startPlayersTurn();
    EXPECT_EQ(label("TimerPlayer1/Time"), "30");
    EXPECT_TRUE(visible("Player1/PlayersTurn"));
    EXPECT_TRUE(touchable("ClosedDeckCard/CardBack"));
    EXPECT_TRUE(visible("LeftCardsContainer/CardSelectorGlow"));
    EXPECT_TRUE(visible("TakeCardLeft")) << "the draw hints show on the first turns";

    // Two taps in one frame, then one more: one request.
    tapClosedDeck();
    tapClosedDeck();
    harness.pump.frame();
    tapClosedDeck();
    EXPECT_EQ(requests(), std::vector<std::string>{FETCH_CLOSED});
    EXPECT_FALSE(touchable("ClosedDeckCard/CardBack"));
    EXPECT_FALSE(visible("TakeCardLeft"));

    const std::string drawn = fetchAnswer(cardNumber("8D"), 0);
    peer.send(drawn);
    // Stopping while one completion is owed shows that the answer is held open during the card's
    // flight, not reported on arrival.
    ASSERT_TRUE(harness.runUntil([&] { return table()->owedCompletions() == 1; })) << "the card is on its way";
    showAndSettle(drawn);
    ASSERT_NE(handCard("34"), nullptr);
    EXPECT_EQ(table()->state().handCardNodes.size(), 11u);
    EXPECT_EQ(handCard("34")->getParent()->getName(), "CardsPlayer1");
    EXPECT_EQ(label("ClosedDeckCard/Counter"), "4");
    EXPECT_EQ(table()->owedCompletions(), 0);

    // The first tap selects, the second discards.
    tapHandCard("39");
    EXPECT_EQ(requests(), std::vector<std::string>{});
    tapHandCard("39");
    tapHandCard("39");
    EXPECT_EQ(requests(), std::vector<std::string>{discardRequest(39)});
    EXPECT_FALSE(visible("TimerPlayer1"));

    const std::string discarded = discardAnswer(39, 3);
    peer.send(discarded);
    ASSERT_TRUE(harness.runUntil([&] { return table()->owedCompletions() == 1; }));
    // The card lands within 0.95 s and the next turn starts up to 0.8 s later, so the two advances
    // look at the moments on either side of that pause.
    harness.pump.advance(0.95);
    EXPECT_EQ(openTop(), "39") << "landed on the open deck";
    EXPECT_EQ(handCard("39"), nullptr);
    EXPECT_FALSE(visible("TimerPlayer2")) << "the next turn waits 0.8 s";
    harness.pump.advance(0.8);
    EXPECT_TRUE(visible("TimerPlayer2"));
    EXPECT_TRUE(visible("Player2/PlayerActive"));
    EXPECT_EQ(label("TimerPlayer2/Time"), "30");
    ASSERT_TRUE(harness.settle());

    // Ann takes the king from the open deck and throws the eight of hearts: the player's turn.
    showAndSettle(annFetches(1, 39), true);
    EXPECT_EQ(table()->state().opponentCardNodes[0].size(), 11u);
    // With the king gone, the seven of diamonds from the deal (33) is on top again.
    EXPECT_EQ(openTop(), "33");
    showAndSettle(annDiscards(cardNumber("8H"), 2), true);
    EXPECT_EQ(table()->state().opponentCardNodes[0].size(), 10u);
    EXPECT_EQ(openTop(), "21");
    EXPECT_TRUE(visible("TimerPlayer1"));
    EXPECT_FALSE(visible("TimerPlayer2"));
    EXPECT_EQ(diagnostics.about("completion without a message"), std::vector<std::string>{});
}

// The seven of diamonds was the only open card, so taking it empties the deck. Three taps on it
// would be enough for a discard; that the queen then goes out with two shows that only the taken
// card is barred.
TEST_F(OnlineGameSceneTest, TheCardTakenFromTheOpenDeckCannotBeThrownBackTheSameTurn) {
    playTable();
    dealTable(false);
    startPlayersTurn();
    tapOpenDeck();
    tapOpenDeck();
    EXPECT_EQ(requests(), std::vector<std::string>{FETCH_OPEN});
    showAndSettle(fetchAnswer(cardNumber("7D"), 1), true);
    ASSERT_NE(handCard("33"), nullptr);
    EXPECT_EQ(openTop(), "-");

    tapHandCard("33");
    tapHandCard("33");
    tapHandCard("33");
    EXPECT_EQ(requests(), std::vector<std::string>{}) << "selected, never discarded";
    tapHandCard("51");
    tapHandCard("51");
    EXPECT_EQ(requests(), std::vector<std::string>{discardRequest(51)});
}

// The label reads 30 at once and is read again after each of 29 seconds, which gives 30 values
// ending at 1. One more second ends the turn, and a tap on the deck then sends nothing.
TEST_F(OnlineGameSceneTest, TheCountdownShowsThirtyToOneThenTimesTheTurnOut) {
    playTable();
    dealTable(false);
    startPlayersTurn();
    std::vector<std::string> shown{label("TimerPlayer1/Time")};
    for (int second = 1; second < 30; ++second) {
        harness.pump.advance(1.0);
        shown.push_back(label("TimerPlayer1/Time"));
    }
    std::vector<std::string> expected;
    for (int value = 30; value >= 1; --value)
        expected.push_back(std::to_string(value));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(touchable("ClosedDeckCard/CardBack"));
    harness.pump.advance(1.0);
    EXPECT_FALSE(touchable("ClosedDeckCard/CardBack")) << "timed out";
    EXPECT_FALSE(visible("TimerPlayer1"));
    EXPECT_FALSE(visible("Player1/PlayersTurn"));
    EXPECT_FALSE(visible("LeftCardsContainer/CardSelectorGlow"));
    tapClosedDeck();
    EXPECT_EQ(requests(), std::vector<std::string>{});
}

// After 29.5 s the label has dropped 29 times and shows 1; at 30.5 s the timer is gone. Settling
// must still succeed, as the turn message was completed long before.
TEST_F(OnlineGameSceneTest, AnOpponentsCountdownRunsOutAndHidesItself) {
    playTable();
    dealTable(false);
    showAndSettle(turnLine(3), true);
    EXPECT_TRUE(visible("TimerPlayer2"));
    harness.pump.advance(29.5);
    EXPECT_EQ(label("TimerPlayer2/Time"), "1");
    EXPECT_TRUE(visible("TimerPlayer2"));
    harness.pump.advance(1.0);
    EXPECT_FALSE(visible("TimerPlayer2"));
    ASSERT_TRUE(harness.settle()) << "nothing waits for the time-out";
}

// The empty closed deck brings up the button in place of the draw hints. Pressing it sends the
// ordinary request for a closed card, once even when tapped twice.
TEST_F(OnlineGameSceneTest, TheShuffleButtonOnlyWithAnEmptyStockBeforeTheFirstReshuffle) {
    playTable();
    dealTable(false, "");
    startPlayersTurn();
    EXPECT_TRUE(visible("Shuffle"));
    EXPECT_TRUE(touchable("Shuffle/ShuffleBtn"));
    EXPECT_FALSE(visible("LeftCardsContainer/CardSelectorGlow"));
    EXPECT_FALSE(visible("TakeCardLeft"));
    harness.pump.advance(0.5);
    harness.pump.tap(node("Shuffle/ShuffleBtn"));
    harness.pump.tap(node("Shuffle/ShuffleBtn"));
    EXPECT_EQ(requests(), std::vector<std::string>{FETCH_CLOSED});
    EXPECT_FALSE(visible("Shuffle"));

    // The server turns the open deck (the seven of diamonds) into the stock and deals its top.
    showAndSettle(fetchAnswer(cardNumber("7D"), 0, cards("7D")), true);
    ASSERT_NE(handCard("33"), nullptr);
    EXPECT_EQ(openTop(), "-");
    tapHandCard("51");
    tapHandCard("51");
    EXPECT_EQ(requests(), std::vector<std::string>{discardRequest(51)});
    showAndSettle(discardAnswer(51, 3), true);
    showAndSettle(annDiscards(cardNumber("8H"), 2), true);
    EXPECT_FALSE(visible("Shuffle")) << "no second reshuffle";
    EXPECT_FALSE(visible("LeftCardsContainer/CardSelectorGlow"));
}

// Starting by rank, three presses give suit, rank, suit. Player data and table state must agree
// after each press, and the picture shows the order in force.
TEST_F(OnlineGameSceneTest, TheSortButtonAlternatesByRankAndBySuitAndRelaysTheHand) {
    playTable();
    dealTable(false);
    auto* button = dynamic_cast<engine::ui::Button*>(node("SortBy/SortBy"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalTextureFile(), "GameScene/Graphics And Particles/RankBtn.png");
    std::vector<std::string> words;
    for (int press = 0; press < 3; ++press) {
        harness.pump.tap(button);
        words.push_back(players().getCurrentPlayerData()->getSortDetails());
        EXPECT_EQ(table()->gameState()->getSortDetails(), words.back());
    }
    EXPECT_EQ(words, (std::vector<std::string>{"BYSUIT", "BYRANK", "BYSUIT"}));
    EXPECT_EQ(button->getNormalTextureFile(), "GameScene/Graphics And Particles/SuitBtn.png");
}

// Sends the deal itself instead of calling dealTable, which would wait until it is finished. The
// scene is replaced 0.2 s into the animation; without a completion on leaving, the queue would
// wait for a scene that is gone. The empty diagnostics show that it was not reported twice.
TEST_F(OnlineGameSceneTest, LeavingTheSceneInTheMiddleOfTheDealStillCompletesIt) {
    playTable();
    std::string seats = line(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)") +
                        line(206, R"("ROOM_ID":12,"POSITION_IDX":2)") + seatLine(3, "Ann");
    const std::string deal = dealLine(ONE_OPPONENT_HAND, {{3, ANN_HAND}}, "7D", "8D", 3);
    peer.send(seats + deal);
    ASSERT_TRUE(harness.runUntil([&] { return table()->owedCompletions() == 1; }));
    harness.pump.advance(0.2);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    ASSERT_TRUE(harness.settle()) << "the deal was completed when the scene left";
    EXPECT_EQ(diagnostics.about("completion without a message"), std::vector<std::string>{});
}

// Card 77 adds nothing to the ten in hand and leaves one diagnostic that names it, yet its message
// is completed. The discard of card 0 that follows must settle too, which proves that the queue
// was not blocked.
TEST_F(OnlineGameSceneTest, ACardNumberOutsideTheDeckIsShownAsNothingAndTheQueueGoesOn) {
    playTable();
    dealTable(false);
    startPlayersTurn();
    tapClosedDeck();
    // Called only to take the fetch request off the socket; the result is not needed.
    requests();
    showAndSettle(fetchAnswer(77, 0), true);
    EXPECT_EQ(table()->state().handCardNodes.size(), 10u);
    EXPECT_EQ(diagnostics.about("77").size(), 1u);
    showAndSettle(annDiscards(0, 2), true);
}

void expectDealLaidOut(OnlineGameSceneTest& test, bool twoOpponents, const std::string& layoutNode,
                       size_t handSize) {
    test.checkDeal(twoOpponents, layoutNode, handSize);
}


} // namespace
