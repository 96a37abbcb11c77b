/*
 * Plays two online card-table sessions against a scripted server and checks both what the client
 * sends and what it shows. Each test first connects and asks for a table, then alternates between
 * calling the controller or dispatcher, comparing the request line the server received, and
 * sending the server's answer. Answers pass through the packet queue to the dispatcher, so the
 * tests pump the engine until an expected display call or state appears before making the next
 * move. Display calls land in a shared log, which is compared at the end. The first test plays a
 * full round and a new deal; the second mixes in bad, foreign and late messages.
 */
#include "../net/NetTestSupport.h"
#include "../net/ScriptedPeer.h"
#include "CardNames.h"
#include "../online/GamePacketHandlerHarness.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}
GamePacketHandler& handler() {
    return DispatcherHarness::handler();
}

// Builds one server message, ended by the newline that separates messages on the socket. The extra
// members are raw JSON without a leading comma, so line(204) gives
// {"PACKET_ID":204,"RESPONSE_CODE":0}.
std::string line(int packetId, const std::string& members = "") {
    return R"({"PACKET_ID":)" + std::to_string(packetId) + R"(,"RESPONSE_CODE":0)" +
           (members.empty() ? "" : "," + members) + "}\n";
}

// The hands belong to fixed seats, the player in 2 and Ann in 3, so the messages that seat them
// must use the same numbers. The dealer is given as a server seat too, not as a table position.
std::string dealLine(const std::string& ownHand, const std::string& annHand, const std::string& open,
                     const std::string& closed, int dealerSeat) {
    return line(211, R"("ROOM_ID":12,"DEALER_POSITION_IDX":)" + std::to_string(dealerSeat) +
                         R"(,"POSITION_DETAIL_LIST":[{"POSITION_IDX":2,"HAND_CARD_DETAIL":")" +
                         cards(ownHand) + R"("},{"POSITION_IDX":3,"HAND_CARD_DETAIL":")" + cards(annHand) +
                         R"("}],"OPEN_DECK_CARDS":")" + cards(open) + R"(","CLOSED_DECK_CARDS":")" +
                         cards(closed) + R"(")");
}

const char* flowName(TableFlowState state) {
    switch (state) {
    case TableFlowState::NoTable:
        return "NoTable";
    case TableFlowState::WaitingForSeat:
        return "WaitingForSeat";
    case TableFlowState::Playing:
        return "Playing";
    case TableFlowState::RoundOver:
        return "RoundOver";
    }
    // Reached only by a value outside the four named states; it keeps the text well formed.
    return "?";
}

// The table as the display sees it: flow state, own hand, Ann's hand (table position 2), the top
// of the open deck and the size of the closed deck.
std::string tableAsShown() {
    const GameState& table = *handler().getGameController()->getCurrentGameState();
    const CardList open = table.getOpenDeckCards();
    // The top card is the last one in the list. An empty deck prints "-", because back() must not
    // be called on an empty list.
    return std::string(flowName(handler().getCurretGameState())) +
           " hand=" + std::to_string(table.getPlayerCards().size()) +
           " ann=" + std::to_string(table.getOpponentCards(2).size()) +
           " open=" + (open.empty() ? "-" : std::to_string(open.back().getCardNumber())) +
           " closed=" + std::to_string(table.getClosedDeckSize());
}

// The player's side of a table on a real socket: the desktop socket client connected to a
// scripted server on 127.0.0.1, the session, the packet queue, the dispatcher and the controller,
// shown on recording table scenes that take a quarter of a second per message. The test thread
// is the main thread and plays the table scene's moves.
class OnlineTableTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the scripted server already has its port
    // when the socket client is pointed at it.
    OnlineTableTest() {
        shell::installMainActivity(shell);
        shell::installSocketClient(shell, "127.0.0.1", peer.port());
        players().getCurrentGameData(); // a profile that can be saved
        // The moments that hold the queue are the ones whose table state is fixed.
        harness.log.onCall = [this](const std::string& call) {
            // Calls made while no message is being shown are left out, so shownSteps ends up
            // shorter than the full call log: 14 entries against 17 in the first test.
            if (harness.log.showing)
                shownSteps.push_back(call + " " + tableAsShown());
        };
    }

    // Connects, authenticates as server id 41 and starts a table at level 3 and stake 500.
    void playTable() {
        // The GUID must be set before connecting, because the first line the client sends carries
        // it as AUTHKEY.
        players().getCurrentPlayerData()->setGuid("guid-9");
        players().connectSocket("host named by the server");
        ASSERT_TRUE(peer.accept());
        // Requests are compared as raw text, so member order and quoting count: REQCODE is a
        // string in requests 1 and 4 but a number in the later ones.
        EXPECT_EQ(peer.readLine(),
                  R"({"AUTHKEY":"guid-9","REQCODE":"1","V":"1.0.0","OS_PLATFORM":"Android"})");
        peer.send(line(101, R"("RESTORE":false,"PLAYER_ID":41)"));
        ASSERT_TRUE(harness.runUntil([&] { return heard("SOCKETAUTHENTICATED"); }));
        // The event and the stored id are awaited separately, so the test does not depend on which
        // of them comes first.
        ASSERT_TRUE(
            harness.runUntil([] { return players().getCurrentPlayerData()->getServerplayerId() == 41; }));

        ASSERT_TRUE(harness.startTable(3, 500));
        EXPECT_EQ(peer.readLine(), R"({"REQCODE":"4","LEVEL":3,"BUYIN":500})");
    }

    bool heard(const std::string& event) const {
        return std::find(eventLog.heard.begin(), eventLog.heard.end(), event) != eventLog.heard.end();
    }
    // Searches the whole log, not just the newest call. A wait on it is only meaningful for a call
    // text that has not occurred earlier in the test.
    bool shown(const std::string& call) const {
        return std::find(harness.log.calls.begin(), harness.log.calls.end(), call) != harness.log.calls.end();
    }
    GameControllerInterface& table() { return *handler().getGameController(); }
    // Each pair holds the room the dispatcher was in, then the room the message named: {12, 7} is
    // a message for room 7 while sitting in room 12.
    std::vector<std::tuple<int, int>> mismatches() const {
        std::vector<std::tuple<int, int>> reports;
        for (const auto& call : shell.callsTo(shell::mainActivityClassPath, "trackRoomIdMismatch"))
            reports.emplace_back(std::get<int>(call.arguments.at(1)), std::get<int>(call.arguments.at(2)));
        return reports;
    }

    WritableFolder folder;
    shell::DesktopShell shell;
    ScriptedPeer peer;
    DispatcherHarness harness;
    EventLog eventLog;
    Texts shownSteps;
};

TEST_F(OnlineTableTest, AWholeTablePlaysInOrderOneMessageAtATime) {
    playTable();
    // Asking for a table does not change the flow state; message 204 does.
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::NoTable);

    peer.send(line(204));
    ASSERT_TRUE(
        harness.runUntil([] { return handler().getCurretGameState() == TableFlowState::WaitingForSeat; }));

    // Ann (seat 3) sits after the player (seat 2): she is table position 2 and deals.
    peer.send(line(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)") +
              line(206, R"("ROOM_ID":12,"POSITION_IDX":2)") +
              line(207, R"("ROOM_ID":12,"POSITION_IDX":3,"PLAYER_DETAILS":{"PLAYER_NAME":"Ann",)"
                        R"("PLAYER_LEVEL":4,"PLAYER_ID":31,"PROFILE_PIC":"ann.png"})") +
              dealLine("AS 2S 3S 4S 9H KD 5C 6C JH QC", "AH 2H 3H 7C 8C 9C 10C 5S 6D 8H", "7D",
                       "8D 9D 10D JD QD", 3) +
              line(212, R"("ROOM_ID":12,"POSITION_IDX":2,"TURN_TIMER":30,"ROUND_ID":5)"));
    // Five messages went out in one send. Waiting for the call made by the last one means the
    // seating and the deal before it have been worked through.
    ASSERT_TRUE(harness.runUntil([&] { return shown("playerTurnStart()"); }));

    table().fetchRequestPacket(2);
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":5,"ROOM_ID":12,"DECK_TYPE":2})");
    // Card 34 is the eight of diamonds, the first of the five closed cards dealt. The hand grows
    // from 10 to 11 and the closed deck shrinks from 5 to 4. This one message causes two display
    // calls, and the wait is for the second.
    peer.send(line(
        213, R"("ROOM_ID":12,"FETCHED_CARD":34,"DECK_TYPE":2,"TIMED_OUT":false,"CLOSED_DECK_CARDS":"")"));
    ASSERT_TRUE(harness.runUntil([&] { return shown("startPlayerDiscard(2,34)"); }));

    // Cards are numbered by suit in the order spades, hearts, diamonds, clubs, 13 to a suit: the
    // king of diamonds is 26 + 13 = 39, the eight of hearts 13 + 8 = 21.
    table().discardRequestPacket(cardNumber("KD"));
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":6,"ROOM_ID":12,"DISCARDED_CARD":39})");
    peer.send(line(215, R"("ROOM_ID":12,"DISCARDED_CARD":39,"NEXT_POSITION_IDX":3,"TIMED_OUT":false)"));
    // Ann takes the king from the open deck and throws the eight of hearts.
    peer.send(
        line(214, R"("ROOM_ID":12,"POSITION_IDX":3,"DECK_TYPE":1,"FETCHED_CARD":39,"CLOSED_DECK_CARDS":"")") +
        line(216, R"("ROOM_ID":12,"POSITION_IDX":3,"NEXT_POSITION_IDX":2,"DISCARDED_CARD":21)"));
    // Taking the king uncovers card 33 again before 21 lands on it, which the recorded open=39,
    // 33, 21 confirms.
    ASSERT_TRUE(harness.runUntil([&] { return shown("onOpponentDiscard(2,21,2)"); }));

    table().sendSpreadPacket(1, {Card(cardNumber("AS")), Card(cardNumber("2S")), Card(cardNumber("3S"))});
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":20,"CARDS":"1,2,3","ROOM_ID":12,"BOX":1})");
    peer.send(line(221, R"("ROOM_ID":12,"BOX":1,"CARDS":"1,2,3")"));
    ASSERT_TRUE(harness.runUntil([&] { return shown("doSpread(1)"); }));

    table().sendHitPacket(1, cards("4S"));
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":21,"CARDS":"4","ROOM_ID":12,"BOX":1})");
    peer.send(line(219, R"("ROOM_ID":12,"BOX":1,"CARDS":"4")"));
    // Ann spreads her clubs and lays the five of spades off on the player's run.
    peer.send(line(222, R"("ROOM_ID":12,"POSITION_IDX":3,"BOX":2,"CARDS":"46,47,48")") +
              line(220, R"("ROOM_ID":12,"POSITION_IDX":3,"BOX":1,"CARDS":"5")"));
    // Ann's hand goes from 10 to 7 with the three clubs and to 6 with the five of spades.
    ASSERT_TRUE(harness.runUntil([&] { return shown("onOpponentHit(1,5,2)"); }));

    table().sendKnockPacket(false);
    EXPECT_EQ(peer.readLine(),
              R"({"REQCODE":16,"ROOM_ID":12,"WINNER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,)"
              R"("POSITION_IDX":2},"LOSER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":2},)"
              R"("DRAWN":false})");
    peer.send(line(270, R"("ROOM_ID":12,"DRAWN":false)"));
    // The restart and the new deal arrive together, so the deal has to wait its turn: the restart
    // step must still record an empty table. The counter of 5000 is shown as 5.
    peer.send(line(230, R"("ROOM_ID":12,"START_COUNTER":5000)") + dealLine("KS QS JS 10S 9S 8S 7S 6S 5S 4S",
                                                                           "KH QH JH 10H 9H 8H 7H 6H 5H 4H",
                                                                           "AC", "2C 3C 4C", 2));
    // The last argument sets this call apart from the first deal's. The dealer is now seat 2, the
    // player, shown as position 1; before it was Ann's seat 3, shown as 2.
    ASSERT_TRUE(harness.runUntil([&] { return shown("showAllOpponents([Ann@2],1)"); }));
    ASSERT_TRUE(harness.settle());

    table().onLeaveRoom();
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":11,"ROOM_ID":12})");
    peer.send(line(237, R"("ROOM_ID":12)"));
    // The answer to leaving causes no display call, so the mismatch report is the sign that it was
    // processed.
    ASSERT_TRUE(harness.runUntil([&] { return !mismatches().empty(); }));
    ASSERT_TRUE(harness.settle()) << "every message was completed";

    EXPECT_EQ(harness.log.overlaps, 0) << "never two messages shown at once";
    // The waits above only proved that single calls happened; this pins the complete list and its
    // order.
    EXPECT_EQ(harness.log.calls,
              (Texts{"enableBackButton()", "showAllOpponents([Ann@2],2)", "playerTurnStart()",
                     "doFetchByPlayer(2,34,false)", "startPlayerDiscard(2,34)", "doDiscard(39,false,3)",
                     "onOpponentFetch(2,1)", "onOpponentDiscard(2,21,2)", "doSpread(1)", "doHit(1,4)",
                     "onOpponentSpread(2,46,47,48,2)", "onOpponentHit(1,5,2)", "startKnockProcess(false,1)",
                     "restartWithCounter(5)", "enableBackButton()", "setGameSyncOpponent([Ann@2],false)",
                     "showAllOpponents([Ann@2],1)"}));
    EXPECT_EQ(shownSteps, (Texts{
                              "showAllOpponents([Ann@2],2) Playing hand=10 ann=10 open=33 closed=5",
                              "playerTurnStart() Playing hand=10 ann=10 open=33 closed=5",
                              "doFetchByPlayer(2,34,false) Playing hand=11 ann=10 open=33 closed=4",
                              "startPlayerDiscard(2,34) Playing hand=11 ann=10 open=33 closed=4",
                              "doDiscard(39,false,3) Playing hand=10 ann=10 open=39 closed=4",
                              "onOpponentFetch(2,1) Playing hand=10 ann=11 open=33 closed=4",
                              "onOpponentDiscard(2,21,2) Playing hand=10 ann=10 open=21 closed=4",
                              "doSpread(1) Playing hand=7 ann=10 open=21 closed=4",
                              "doHit(1,4) Playing hand=6 ann=10 open=21 closed=4",
                              "onOpponentSpread(2,46,47,48,2) Playing hand=6 ann=7 open=21 closed=4",
                              "onOpponentHit(1,5,2) Playing hand=6 ann=6 open=21 closed=4",
                              "startKnockProcess(false,1) RoundOver hand=6 ann=6 open=21 closed=4",
                              "restartWithCounter(5) RoundOver hand=0 ann=0 open=- closed=0",
                              "showAllOpponents([Ann@2],1) Playing hand=10 ann=10 open=40 closed=3",
                          }));
    // The answer to the own leave request names a room the dispatcher has already left.
    EXPECT_EQ(mismatches(), (std::vector<std::tuple<int, int>>{{-1, 12}}));
    // Leaving clears the room id but not the flow state, which stays at Playing.
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::Playing);
    EXPECT_EQ(handler().getRoomId(), -1);
    // Equals the number of messages the server sent after the authentication answer 101.
    EXPECT_EQ(harness.handed().size(), 18u);
}

// Whatever the server sends, the queue keeps moving: every message ends in one completion.
TEST_F(OnlineTableTest, BadMessagesForeignRoomsAndMessagesAfterLeavingNeitherCrashNorStallTheQueue) {
    playTable();
    peer.send(line(204) + line(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)") +
              line(206, R"("ROOM_ID":12,"POSITION_IDX":2)") +
              line(207, R"("ROOM_ID":12,"POSITION_IDX":3,"PLAYER_DETAILS":{"PLAYER_NAME":"Ann"})") +
              dealLine("AS 2S 3S 4S 9H KD 5C 6C JH QC", "AH 2H 3H 7C 8C 9C 10C 5S 6D 8H", "7D", "8D 9D", 3));
    ASSERT_TRUE(harness.runUntil([&] { return shown("showAllOpponents([Ann@2],2)"); }));

    peer.send("not json\n");
    // The line ends in a newline but its JSON breaks off after the last key, so it arrives as a
    // whole message that cannot be parsed.
    peer.send(R"({"PACKET_ID":213,"RESPONSE_CODE":0,"ROOM_ID":12,"FETCHED_CARD":)"
              "\n");
    peer.send(line(299, R"("ROOM_ID":12)"));
    peer.send(line(212, R"("ROOM_ID":7,"POSITION_IDX":2)"));
    // The room is right but the types are not: the seat is a string and the card an array.
    peer.send(line(216, R"("ROOM_ID":12,"POSITION_IDX":"3","DISCARDED_CARD":[1])"));
    // A valid message behind the five bad ones. Its display call, with seat 3 shown as position 2,
    // can only appear once the queue has moved past them all.
    peer.send(line(212, R"("ROOM_ID":12,"POSITION_IDX":3,"TURN_TIMER":30,"ROUND_ID":6)"));
    ASSERT_TRUE(harness.runUntil([&] { return shown("opponentTurnStart(2,false,-1)"); }));

    handler().sendLeaveRoomRequest();
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":11,"ROOM_ID":12})");
    // All three arrive after the leave request: a move in the old room 12, a placement in a new
    // room 9, and message 236.
    peer.send(line(214, R"("ROOM_ID":12,"POSITION_IDX":3,"DECK_TYPE":2,"FETCHED_CARD":9)") +
              line(205, R"("ROOM_ID":9,"BET":100,"PRIZE":160)") + line(236));
    // The refusal is sent only while the engine is being pumped, so a blocking read here would
    // wait in vain. Each look reads for one millisecond and gets an empty string until the line is
    // there.
    std::string refusal;
    ASSERT_TRUE(
        harness.runUntil([&] { return !(refusal = peer.readLine(std::chrono::milliseconds(1))).empty(); }));
    EXPECT_EQ(refusal, R"({"REQCODE":11,"ROOM_ID":9})") << "a late placement is refused at once";
    // A fresh 204 must still move the flow to WaitingForSeat, which shows that messages are
    // handled normally after the refusal.
    peer.send(line(204));
    ASSERT_TRUE(
        harness.runUntil([] { return handler().getCurretGameState() == TableFlowState::WaitingForSeat; }));
    ASSERT_TRUE(harness.settle()) << "the queue stalled";

    EXPECT_EQ(harness.log.overlaps, 0);
    EXPECT_EQ(harness.log.calls.back(), "opponentTurnStart(2,false,-1)") << "nothing shown after leaving";
    // Only the message for room 7 is reported. The late move for room 12 and the placement in room
    // 9 add no report.
    EXPECT_EQ(mismatches(), (std::vector<std::tuple<int, int>>{{12, 7}}));
}

} // namespace
