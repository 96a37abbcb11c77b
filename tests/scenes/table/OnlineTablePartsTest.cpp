/*
 * Plays whole hands on the table scene against a scripted server on a local socket, checking both
 * what the player sees and what the client sends back. Packets go out through the peer, and
 * showAndSettle waits until one has been handed on and the table has finished reacting to it.
 * Replies are read with readLine in the order they were sent, so a request left unread would be
 * taken for the next one. Each test logs in first, then either restores a running hand or deals a
 * new one; the players, the handler and the running table are reached through shared accessors.
 */
#include "../../net/ScriptedPeer.h"
#include "../../online/GamePacketHandlerHarness.h"
#include "CardNames.h"
#include "TableSceneFixture.h"
#include "cards/PlayerCardManager.h"
#include "platform/engine/Text.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"
#include "player/GameData.h"
#include "scenes/table/SceneLookup.h"
#include "scenes/table/TableParts.h"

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

// Builds one server packet as a JSON object closed by a newline. The comma is added only when
// there are members, so line(204) gives {"PACKET_ID":204,"RESPONSE_CODE":0}. The response code is
// fixed at 0, which is why a refusal has to be written out by hand.
std::string line(int packetId, const std::string& members = "") {
    return R"({"PACKET_ID":)" + std::to_string(packetId) + R"(,"RESPONSE_CODE":0)" +
           (members.empty() ? "" : "," + members) + "}\n";
}

// A running hand in room 12 at stake 500: the player (server id 41, seat 2) has drawn and not yet
// thrown (11 cards), Ann (seat 3) holds `annCards`; seven boxes lie on the table; it is the
// player's turn with 12.5 s left.
std::string restoreLine(const std::string& annCards) {
    const std::vector<std::string> boxes = {"4S 5S 6S", "KS KH KD", "QS QH QD", "JS JH JD",
                                            "10S 10H 10D", "9S 9H 9D", "8S 8H 8D"};
    std::string boxMembers;
    // All nine box members are written, though only seven boxes hold cards: BOX8 and BOX9 come out
    // as empty strings. The index check keeps the loop from reading past the end of the list.
    for (size_t i = 0; i < 9; ++i)
        boxMembers += (i ? "," : "") + std::string(R"("BOX)") + std::to_string(i + 1) + R"(":")" +
                      (i < boxes.size() ? cards(boxes[i]) : "") + "\"";
    // TURN_TIMER counts milliseconds in this packet, so 12500 is 12.5 s, while DEFAULT_TURN_TIMER
    // is in seconds. The player's entry has FETCH_COMPLETED true and eleven cards, which together
    // describe a turn after the draw.
    return line(208, R"("RESTORE":true,"ROOM_STATE":3,"ROOM_ID":12,"BET":500,"PRIZE":800,"ROUND_ID":9,)"
                     R"("SPREADBOXES":{)" +
                         boxMembers +
                         R"(},"CURRENT_POSITION_INDEX":2,"DEALER_POSITION_INDEX":3,)"
                         R"("DEFAULT_TURN_TIMER":30,"NEXT_ROUNDSTART_TIME":0,"TURN_TIMER":12500,"SHUFFLE_COUNT":0,)"
                         R"("POSITION_LIST":[{"PLAYER_ID":31,"POSITION_IDX":3,"HAND_CARD_DETAIL":")" +
                         cards(annCards) +
                         R"(","PLAYER_NAME":"Ann","PLAYER_LEVEL":4,"PROFILE_PIC":""},{"PLAYER_ID":41,)"
                         R"("POSITION_IDX":2,"HAND_CARD_DETAIL":")" +
                         cards("AC 2C 3C 4C 5D 6D 7D 9C JC QC KC") +
                         R"(","FETCH_COMPLETED":true,"WAIT":0}],"OPEN_DECK_CARDS":")" + cards("7H 2D") +
                         R"(","CLOSED_DECK_CARDS":")" + cards("AH 2H 4H") + R"(")");
}

// The first hand goes to seat 2, the player, and the second to seat 3, Ann, who is also the
// dealer. One card lies open and five remain in the closed deck.
std::string dealLine(const std::string& ownHand, const std::string& annHand) {
    return line(211, R"("ROOM_ID":12,"DEALER_POSITION_IDX":3,"POSITION_DETAIL_LIST":[{"POSITION_IDX":2,)"
                     R"("HAND_CARD_DETAIL":")" +
                         cards(ownHand) + R"("},{"POSITION_IDX":3,"HAND_CARD_DETAIL":")" + cards(annHand) +
                         R"("}],"OPEN_DECK_CARDS":")" + cards("7D") + R"(","CLOSED_DECK_CARDS":")" +
                         cards("8D 9D 10D JD QD") + R"(")");
}

// The player's side of a table on a real socket shown on the real table scene, as in the
// scene's own online test: scripted server, session, queue, dispatcher, controller.
class OnlineTablePartsTest : public ::testing::Test {
protected:
    // The members are already constructed when this body runs, so the peer has its port before the
    // socket client is given it. The scene factory must be in place before a packet makes the
    // handler open a table.
    explicit OnlineTablePartsTest(engine::Size frame = {1334, 750}) : environment(frame) {
        shell::installMainActivity(shell);
        shell::installSocketClient(shell, "127.0.0.1", peer.port());
        handler().setTableSceneFactory([] { return GameScene::createScene(); });
        players().getCurrentPlayerData()->setSortDetails("BYRANK");
    }

    // Logs the player in as server id 41, the id that the restore packet gives to seat 2. The
    // order follows the connection: the peer accepts, takes the client's first line off the
    // stream, and only then answers with packet 101.
    void authenticate() {
        players().getCurrentPlayerData()->setGuid("guid-9");
        players().connectSocket("host named by the server");
        ASSERT_TRUE(peer.accept());
        peer.readLine();
        peer.send(line(101, R"("RESTORE":false,"PLAYER_ID":41)"));
        // The answer crosses a real socket, so the id is polled for, not read at once. A failed
        // ASSERT in this helper returns from the helper only; the calling test carries on.
        ASSERT_TRUE(
            harness.runUntil([] { return players().getCurrentPlayerData()->getServerplayerId() == 41; }));
    }

    // A table at stake 500 with Ann (seat 3) after the player (seat 2), dealt and at the
    // player's turn.
    void dealTable(const std::string& own, const std::string& ann) {
        authenticate();
        ASSERT_TRUE(harness.startTable(3, 500));
        // Takes the request for a table off the stream, so that the next readLine in a test sees
        // what the player does after the deal.
        peer.readLine();
        showAndSettle(line(204), true);
        // The text is kept because it is used twice: sent at the end of the batch below, then
        // waited for by showAndSettle without being sent again.
        const std::string deal = dealLine(own, ann);
        // Four packets leave in one write and are told apart only by their newlines. Waiting for
        // the last of them is enough before the turn is given to seat 2.
        peer.send(line(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)") + line(206, R"("ROOM_ID":12,"POSITION_IDX":2)") +
                  line(207, R"("ROOM_ID":12,"POSITION_IDX":3,"PLAYER_DETAILS":{"PLAYER_NAME":"Ann",)"
                            R"("PLAYER_LEVEL":4,"PLAYER_ID":31,"PROFILE_PIC":"ann.png"})") +
                  deal);
        showAndSettle(deal);
        showAndSettle(line(212, R"("ROOM_ID":12,"POSITION_IDX":2,"TURN_TIMER":30,"ROUND_ID":5)"), true);
    }

    // With send left false it only waits, for a packet that is already on its way. The two waits
    // are both needed: settling before the packet has been handed on could succeed on a table that
    // has not yet seen it.
    void showAndSettle(const std::string& message, bool send = false) {
        if (send)
            peer.send(message);
        ASSERT_TRUE(harness.runUntil([&] { return handed(message); })) << message;
        ASSERT_TRUE(harness.settle()) << "not completed: " << message;
    }
    // Compares whole texts without the closing newline, so the argument must end in exactly one.
    // It searches all that the harness returns, so a text identical to an earlier one still in
    // that list would match immediately.
    bool handed(const std::string& message) const {
        const auto all = harness.handed();
        return std::find(all.begin(), all.end(), message.substr(0, message.size() - 1)) != all.end();
    }
    GameScene* table() const { return GameScene::getRunningTable(); }
    engine::Node* node(std::string_view path) const { return SceneLookup::find(table()->getRootNode(), path); }
    // Gives "?" when the node is missing or is not a text. A comparison then fails readably, but
    // std::stoi on it throws, as in the countdown checks.
    std::string label(std::string_view path) const {
        auto* text = dynamic_cast<engine::ui::Text*>(node(path));
        return text ? text->getString() : "?";
    }
    bool shown(std::string_view path) const {
        engine::Node* found = node(path);
        return found && found->isVisibleOnScreen();
    }
    // Boxes count from 1 here, while the scene state's spreadBoxNodes counts from 0. The values
    // are copies in node order, so they can be held and compared after the cards have moved.
    std::vector<float> boxXs(int box) const {
        std::vector<float> xs;
        for (const auto& card : table()->tableParts()->spreadBoxes().boxNodes(box))
            xs.push_back(card->getPositionX());
        return xs;
    }
    // Taps a button of the scene through its widget, as a player's finger would.
    void press(std::string_view path) {
        engine::Node* button = node(path);
        ASSERT_NE(button, nullptr) << path;
        harness.pump.tap(button);
    }

    // Members are constructed in this order and destroyed in reverse, so the environment is there
    // before the shell, peer and harness and outlives them.
    TableSceneEnvironment environment;
    shell::DesktopShell shell;
    ScriptedPeer peer;
    DispatcherHarness harness;
    DiagnosticLines diagnostics;
};

TEST_F(OnlineTablePartsTest, ARestoreAfterADrawResumesTheTurnAndAHitInFrontShiftsTheBoxes) {
    authenticate();
    // Ann gets nine cards, among them the three of spades that she later lays on box 1.
    const std::string restore = restoreLine("3S 5C 6C 7C 8C 9H JH QH KH");
    showAndSettle(restore, true);
    ASSERT_NE(table(), nullptr);
    auto& state = table()->state();
    EXPECT_EQ(state.handCardNodes.size(), 11u) << "one card node added for the drawn card";
    EXPECT_EQ(state.opponentCardNodes[0].size(), 9u) << "Ann's fan brought down to her nine cards";
    EXPECT_FALSE(shown("RestoringGame"));
    EXPECT_TRUE(shown("RemoveCard")) << "the discard hint of a drawn turn";
    EXPECT_TRUE(state.discardAllowed);
    EXPECT_EQ(label("ClosedDeckCard/Counter"), "3");
    EXPECT_EQ(state.openDeckNodes.size(), 2u);
    // 12.5 s less the margin, less the seconds the banner took to go.
    const int left = std::stoi(label("TimerPlayer1/Time"));
    EXPECT_GE(left, 8);
    EXPECT_LE(left, 11);
    // The exact start depends on how long the banner took, so the next check is relative: one
    // second on, the label must show one less than the value just read.
    harness.pump.advance(1.0);
    EXPECT_EQ(std::stoi(label("TimerPlayer1/Time")), left - 1) << "the countdown goes on from there";

    // Seven boxes of three: six fit the first row, the seventh starts the second.
    const float rowStart = node("SpreadRow1Left")->getPositionX();
    EXPECT_FLOAT_EQ(boxXs(1).front(), rowStart);
    // The gap is measured from the last card of box 1 to the first of box 2, so it holds whatever
    // the number of cards in box 1.
    EXPECT_FLOAT_EQ(boxXs(2).front(), boxXs(1).back() + 75);
    EXPECT_FLOAT_EQ(boxXs(7).front(), node("SpreadRow2Left")->getPositionX());
    EXPECT_FLOAT_EQ(table()->tableParts()->spreadBoxes().boxNodes(7).front()->getPositionY(),
                    node("SpreadRow2Left")->getPositionY());
    for (int box = 1; box <= 7; ++box)
        EXPECT_EQ(state.spreadBoxNodes[box - 1].size(), 3u) << "the scene's boxes follow";

    // Ann lays the three of spades in front of the run of box 1.
    const auto box2 = boxXs(2);
    // Both rows are recorded before the hit, since box 2 shares a row with the growing box and box
    // 7 starts a row of its own.
    const auto box7 = boxXs(7);
    showAndSettle(line(220, R"("ROOM_ID":12,"POSITION_IDX":3,"BOX":1,"CARDS":")" + cards("3S") + "\""), true);
    ASSERT_EQ(boxXs(1).size(), 4u);
    EXPECT_EQ(boxXs(1).front(), rowStart) << "the three lies in front";
    EXPECT_EQ(table()->tableParts()->spreadBoxes().boxNodes(1).front()->getName(), "bx1");
    // Box 1 keeps its left edge and grows to the right from three cards to four, which pushes its
    // neighbour by 35, the width of one more card.
    EXPECT_FLOAT_EQ(boxXs(2).front(), box2.front() + 35) << "the next box moved one step";
    EXPECT_EQ(boxXs(7), box7) << "a box that begins a row stays";
    EXPECT_EQ(state.opponentCardNodes[0].size(), 8u);
    EXPECT_EQ(diagnostics.about("completion without a message"), std::vector<std::string>{});
}

TEST_F(OnlineTablePartsTest, AChatRoundTripAndAnOpponentLeaving) {
    dealTable("AS 2S 3S 4S 9H KD 5C 6C JH QC", "AH 2H 3H 7C 8C 9C 10C 5S 6D 8H");
    press("Buttons/ChatBtn");
    EXPECT_TRUE(shown("ChatPopup"));
    harness.pump.advance(0.5);
    press("ChatPopup/ChatBg/M2");
    // The tapped node's name travels as CODE, together with the player's own seat. The player's
    // bubble is checked straight afterwards, with no answer from the server in between.
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":111,"ROOM_ID":12,"CODE":"M2","POSITION_IDX":2})");
    EXPECT_TRUE(shown("MessagePlayer1"));
    harness.pump.advance(0.5);
    EXPECT_FALSE(shown("ChatPopup"));

    peer.send(line(111, R"("ROOM_ID":12,"POSITION_IDX":3,"CODE":"M4")"));
    // Seat 3 appears as player 2 on the screen and the player at seat 2 as player 1, so the
    // bubble's number is not the POSITION_IDX of the packet.
    ASSERT_TRUE(harness.runUntil([&] { return shown("MessagePlayer2"); }));
    EXPECT_EQ(label("MessagePlayer2/Smile/Messsage"), "You are in \ntrouble now.");

    // This packet carries only the seat. The name in the note has to come from what packet 207
    // said when Ann sat down.
    showAndSettle(line(240, R"("ROOM_ID":12,"POSITION_IDX":3)"), true);
    EXPECT_EQ(label("Player2/LeftNote/ConnectionErrorSmall_4/OppLeftText"), "Ann left the room");
}

TEST_F(OnlineTablePartsTest, ThePlayersKnockPaysThePotThenTheRematchCountsDown) {
    // Must precede the deal, because the stake is taken while the table starts: 10000 - 500 =
    // 9500.
    players().getCurrentPlayerData()->setBalance(10000);
    dealTable("AS 2S 3S 4S 5C 6C 7C 8H 8D 2D", "KH QS JC 9D 8S 7H 6S 5H 4D 2C");
    const int afterStake = players().getCurrentPlayerData()->getBalance();
    EXPECT_EQ(afterStake, 9500);
    // The server reports the hand over on the player's knock; the lower deadwood wins.
    table()->onKnockButtonTap();
    EXPECT_NE(peer.readLine().find(R"("REQCODE":16)"), std::string::npos);
    const std::string over = line(270, R"("ROOM_ID":12,"DRAWN":false)");
    peer.send(over);
    // Waits only for the packet to be handed on, so the winner is checked before the closing
    // sequence is awaited. The player's two runs leave 8H, 8D and 2D over, while Ann's ten cards
    // form no run or set.
    ASSERT_TRUE(harness.runUntil([&] { return handed(over); }));
    GameState* model = table()->gameState();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->isPlayerWinner());
    ASSERT_TRUE(harness.settle()) << "the end of the hand completes";
    // The prize of 800 from packet 205 is paid on top of the balance after the stake: 9500 + 800 =
    // 10300.
    EXPECT_EQ(players().getCurrentPlayerData()->getBalance(), afterStake + 800);
    EXPECT_EQ(players().getCurrentGameData()->getTotalWin(), 800);
    EXPECT_FALSE(shown("GamePot")) << "drained and hidden";
    EXPECT_EQ(players().getCurrentGameData()->getGamesPlayed(), 1);
    harness.pump.advance(0.5);
    EXPECT_TRUE(shown("ChangeOpponentBtn")) << "the buttons after the hand";

    // START_COUNTER is in milliseconds: 5000 is shown as 5 seconds.
    showAndSettle(line(230, R"("ROOM_ID":12,"START_COUNTER":5000)"), true);
    EXPECT_EQ(label("RematchText"), "Rematch In 5 Secs");
    harness.pump.advance(4.1);
    EXPECT_EQ(label("RematchText"), "Rematch In 1 Secs");
    // The counter stops at 1. More than seven seconds have passed since the start, yet the label
    // neither reaches 0 nor goes negative.
    harness.pump.advance(3);
    EXPECT_EQ(label("RematchText"), "Rematch In 1 Secs");
}

TEST_F(OnlineTablePartsTest, ABalanceBelowTheStakeAfterALostHandOffersChipsOrTheLobby) {
    players().getCurrentPlayerData()->setBalance(800);
    // Ann holds three melds and a lone ace; the player's hand is full of high cards.
    dealTable("KS QH JD 10C 9S 8H 7D 6C KD QC", "AH 2H 3H 7C 8C 9C 10S 10H 10D AD");
    const std::string over = line(271, R"("ROOM_ID":12,"DRAWN":false,"POSITION_IDX":3)");
    showAndSettle(over, true);
    harness.pump.advance(0.5);
    // Taking the stake of 500 from 800 leaves 300, too little for another hand at this table.
    EXPECT_LT(players().getCurrentPlayerData()->getBalance(), 500);
    EXPECT_TRUE(shown("InsuffMsgNode"));
    EXPECT_NE(peer.readLine().find(R"("REQCODE":11)"), std::string::npos) << "the table is left";
    auto* change = dynamic_cast<engine::ui::Widget*>(node("ChangeOpponentBtn"));
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(change->isEnabled());
}

TEST_F(OnlineTablePartsTest, AKnockWithCardsInHandThatTheServerRefusesLeavesTheTurnPlayable) {
    dealTable("AS 2S 3S 4S 9H KD 5C 6C JH QC", "AH 2H 3H 7C 8C 9C 10C 5S 6D 8H");
    EXPECT_FALSE(shown("TonkKnock/Knock")) << "the knock control stays off the screen";
    // Calls the handler directly, since the hidden control could not be tapped. The request still
    // goes out, so it is the server's answer that decides.
    table()->onKnockButtonTap();
    EXPECT_NE(peer.readLine().find(R"("REQCODE":16)"), std::string::npos);
    // Written by hand because line() can only produce RESPONSE_CODE 0.
    peer.send(R"({"PACKET_ID":270,"RESPONSE_CODE":5,"MESSAGE":"hand not empty"})"
              "\n");
    ASSERT_TRUE(harness.settle());
    // The turn goes on: the draw is sent and the hand takes touches.
    table()->onClosedDeckTouch();
    // Only the start of the draw request is compared; its remaining members are left open.
    EXPECT_NE(peer.readLine().find(R"({"REQCODE":5,"ROOM_ID":12,)"), std::string::npos);
    showAndSettle(line(213, R"("ROOM_ID":12,"FETCHED_CARD":47,"DECK_TYPE":2,"TIMED_OUT":false,"CLOSED_DECK_CARDS":"")"),
                  true);
    EXPECT_TRUE(table()->state().discardAllowed);
    // The name is copied before the taps, because the throw may remove the node. It is also the
    // number expected in the request, where it stands without quotes.
    const std::string card = table()->state().handCardNodes.front()->getName();
    for (int tap = 0; tap < 2; ++tap) {
        // The touch area is a child of the card node. The front card is looked up again for each
        // tap, and the 0.1 s between them makes the two count as a double tap.
        harness.pump.tap(table()->state().handCardNodes.front()->getChildByName("card_touch"));
        harness.pump.advance(0.1);
    }
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":6,"ROOM_ID":12,"DISCARDED_CARD":)" + card + "}")
        << "a double tap throws the card";
}

} // namespace
