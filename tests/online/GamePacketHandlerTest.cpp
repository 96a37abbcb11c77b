/*
 * Drives the packet dispatcher with JSON messages, as the server would send them, and checks which
 * calls reach the table scene, which requests go out and what state remains. A test builds
 * messages from text fragments, puts them into the real queue through the harness and calls
 * settle(), which runs frames until a marker queued behind them comes out. Results are then read
 * from three places: the display log, the calls recorded by the desktop shell, and the dispatcher
 * with its current controller. Time is virtual, so waits are checked by advancing the pump. Tests
 * that need a hand in progress begin with dealtTable().
 */
#include "online/GamePacketHandler.h"

#include "CardNames.h"
#include "GamePacketHandlerHarness.h"
#include "TempDir.h"
#include "core/ManagerConstants.h"
#include "online/MultiplayerGameController.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/UserDefault.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The restore messages below carry this id as a literal 41 in their position lists, and the
// player's own seat is recognised by it. Changing one means changing the others.
constexpr int SERVER_PLAYER_ID = 41;

// Builds a successful message. The members are a raw JSON fragment without outer braces or a
// leading comma, so message(236) gives {"PACKET_ID":236,"RESPONSE_CODE":0} and anything passed in
// follows behind a comma.
std::string message(int packetId, const std::string& members = "") {
    return R"({"PACKET_ID":)" + std::to_string(packetId) + R"(,"RESPONSE_CODE":0)" +
           (members.empty() ? "" : "," + members) + "}";
}

// Room 12 at stake 500: the player on seat 2 with Ann on seat 3.
const std::string playAccepted = message(204);
// Sets the dispatcher's room to 12. From here on a message naming another room is dropped as a
// mismatch, so this goes ahead of the seat, join and deal messages.
const std::string placed = message(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)");
const std::string ownSeat = message(206, R"("ROOM_ID":12,"POSITION_IDX":2)");
// Server seats are turned into table positions counted from the player. With the player on seat 2,
// Ann's seat 3 is the next one and becomes position 2, hence "Ann@2" in the expected calls.
const std::string annJoins =
    message(207, R"("ROOM_ID":12,"POSITION_IDX":3,"PLAYER_DETAILS":{"PLAYER_NAME":"Ann","PLAYER_LEVEL":4,)"
                 R"("PLAYER_ID":31,"PROFILE_PIC":"ann.png"})");
// Ten different cards for each of the two seats, and no card appears twice in the whole message.
// cards() writes them as numbers: 9H is 1 * 13 + 9 = 22 and KD is 2 * 13 + 13 = 39, so the
// player's hand reads 1,2,3,4,22,39,44,45,24,51.
const std::string deal =
    message(211, R"("ROOM_ID":12,"DEALER_POSITION_IDX":3,"POSITION_DETAIL_LIST":[{"POSITION_IDX":2,)"
                 R"("HAND_CARD_DETAIL":")" +
                     cards("AS 2S 3S 4S 9H KD 5C 6C JH QC") + R"("},{"POSITION_IDX":3,"HAND_CARD_DETAIL":")" +
                     cards("AH 2H 3H 7C 8C 9C 10C 5S 6D 8H") + R"("}],"OPEN_DECK_CARDS":")" + cards("7D") +
                     R"(","CLOSED_DECK_CARDS":")" + cards("8D 9D 10D") + R"(")");
// Serves as the probe in many tests: if the dispatcher accepts it, "playerTurnStart()" appears in
// the record, and if the message is dropped nothing does.
const std::string ownTurn = message(212, R"("ROOM_ID":12,"POSITION_IDX":2,"TURN_TIMER":30,"ROUND_ID":5)");

// A restore of a running hand in room 12 at stake 500, the player (server id 41) on seat 2.
std::string restoreRunningHand(int bet = 500) {
    // Ann is listed first and the player second, so the own seat has to be found by id and not by
    // place in the list. FETCH_COMPLETED and WAIT stand only in the player's entry. The stake is a
    // parameter so that a test can send one that is out of range.
    return message(
        208, R"("RESTORE":true,"ROOM_STATE":3,"ROOM_ID":12,"BET":)" + std::to_string(bet) +
                 R"(,"PRIZE":800,"ROUND_ID":9,)"
                 R"("SPREADBOXES":{"BOX1":")" +
                 cards("AD 2D 3D") +
                 R"(","BOX2":""},"CURRENT_POSITION_INDEX":3,"DEALER_POSITION_INDEX":2,)"
                 R"("DEFAULT_TURN_TIMER":30,"NEXT_ROUNDSTART_TIME":0,"TURN_TIMER":12500,"SHUFFLE_COUNT":0,)"
                 R"("POSITION_LIST":[{"PLAYER_ID":31,"POSITION_IDX":3,"HAND_CARD_DETAIL":")" +
                 cards("AH 2H") +
                 R"(","PLAYER_NAME":"Ann","PLAYER_LEVEL":4,"PROFILE_PIC":""},{"PLAYER_ID":41,)"
                 R"("POSITION_IDX":2,"HAND_CARD_DETAIL":")" +
                 cards("AS 2S 3S") + R"(","FETCH_COMPLETED":true,"WAIT":2}],"OPEN_DECK_CARDS":")" +
                 cards("7D") + R"(","CLOSED_DECK_CARDS":")" + cards("8D") + R"(")");
}

// A fresh writable folder, in place before anything opens the stored settings: declare it first.
struct WritableFolder {
    // Members are initialised before the constructor body runs, so dir already exists here
    // although it is declared below.
    WritableFolder() { engine::FileUtils::getInstance()->setWritablePath(dir.str()); }
    TempDir dir;
};

// Sets up a player with a known server id, a shell that records calls to the platform, and the
// harness. The three members are complete before the constructor body runs, so the body can
// already use the player data and the shell.
class GamePacketHandlerTest : public ::testing::Test {
protected:
    GamePacketHandlerTest() {
        shell::installMainActivity(shell);
        // Requests to the server leave through this method. The signature means one string in and
        // nothing back, and that string is what sent() returns.
        shell.addMethod(shell::socketClientClassPath, "writePacket", "(Ljava/lang/String;)V");
        players().getCurrentGameData(); // a profile that can be saved
        players().getCurrentPlayerData()->setServerPlayerId(SERVER_PLAYER_ID);
    }

    static PlayerDataManager& players() { return *PlayerDataManager::getInstance(); }
    GamePacketHandler& handler() { return DispatcherHarness::handler(); }

    // The request texts in the order they were written, counted from the last shell.clearCalls().
    // After dealtTable() the play request is therefore no longer among them.
    Texts sent() const { return texts("writePacket"); }
    // Room mismatch reports as (current room, message's room).
    std::vector<std::tuple<std::string, int, int>> mismatches() const {
        std::vector<std::tuple<std::string, int, int>> reports;
        // std::get throws when a recorded argument has another type, so a changed argument list
        // makes the test fail instead of yielding wrong numbers.
        for (const auto& call : shell.callsTo(shell::mainActivityClassPath, "trackRoomIdMismatch"))
            reports.emplace_back(std::get<std::string>(call.arguments.at(0)),
                                 std::get<int>(call.arguments.at(1)), std::get<int>(call.arguments.at(2)));
        return reports;
    }

    // A table seated and dealt; the record starts empty afterwards.
    void dealtTable() {
        // ASSERT_ leaves through a plain return, so this helper has to return void. A failure ends
        // only the helper, yet still marks the test as failed.
        ASSERT_TRUE(harness.startTable());
        for (const auto& step : {playAccepted, placed, ownSeat, annJoins, deal})
            harness.receive(step);
        // The log is cleared only after the queue has run dry. Cleared earlier, the calls made by
        // the deal would still arrive and mix with those of the test.
        ASSERT_TRUE(harness.settle());
        harness.log.calls.clear();
        shell.clearCalls();
    }

    // The order of these three matters. The folder is set before the harness touches stored data,
    // and destruction runs backwards, so the harness takes its consumer off the queue while the
    // shell and the folder still exist.
    WritableFolder folder;
    shell::DesktopShell shell;
    DispatcherHarness harness;

private:
    Texts texts(std::string_view method) const {
        Texts result;
        for (const auto& call : shell.callsTo(shell::socketClientClassPath, method))
            result.push_back(std::get<std::string>(call.arguments.at(0)));
        return result;
    }
};

TEST_F(GamePacketHandlerTest, APlayedTableAttachesTheSceneAndClearsTheDeductedStake) {
    // Stored as true first, so that the false found after the play answer can only come from the
    // dispatcher.
    engine::UserDefault::getInstance()->setBoolForKey("BET_DEDUCTED", true);
    ASSERT_TRUE(harness.startTable(7, 500));
    EXPECT_EQ(sent(), Texts{R"({"REQCODE":"4","LEVEL":7,"BUYIN":500})"});
    // Asking for a table does not change the flow state yet; the answer with id 204 does.
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::NoTable);

    harness.receive(playAccepted);
    ASSERT_TRUE(harness.settle());
    auto* table = harness.runningTable();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->controller(), nullptr);
    EXPECT_EQ(table->controller(), handler().getGameController().get());
    EXPECT_EQ(table->controller()->getPlayerID(), SERVER_PLAYER_ID);
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::WaitingForSeat);
    // The default of true makes a missing key fail as well, so this proves that false was really
    // stored.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("BET_DEDUCTED", true));

    for (const auto& step : {placed, ownSeat, annJoins})
        harness.receive(step);
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(handler().getRoomId(), 12);
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::Playing);
    // Seating alone produces just this call. The opponents are shown with the deal, which is not
    // sent here.
    EXPECT_EQ(harness.log.calls, Texts{"enableBackButton()"});
    EXPECT_EQ(table->controller()->getCurrentGameState()->getAllOpponent().at(0).name, "Ann");
}

TEST_F(GamePacketHandlerTest, APlayAnswerAwayFromATableSceneChangesOnlyTheFlowStateAndTheStakeMark) {
    // A plain scene is on stage, so the cast in runningTable() gives null and there is no table to
    // attach the controller to.
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    auto table = std::make_shared<MultiplayerGameController>();
    handler().setGameController(table);
    engine::UserDefault::getInstance()->setBoolForKey("BET_DEDUCTED", true);

    harness.receive(playAccepted);
    ASSERT_TRUE(harness.settle());

    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::WaitingForSeat);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("BET_DEDUCTED", true));
    // Still 0 and not 41: the player's id is handed to the controller only when it is attached to
    // a table scene.
    EXPECT_EQ(table->getPlayerID(), 0);
    EXPECT_EQ(harness.runningTable(), nullptr);
}

TEST_F(GamePacketHandlerTest, AMessageForAnotherRoomIsReportedOnceAndDroppedAndTheQueueGoesOn) {
    dealtTable();
    // Apart from the room this equals ownTurn. Had it been let through, the record would hold a
    // second "playerTurnStart()".
    harness.receive(message(212, R"("ROOM_ID":7,"POSITION_IDX":2,"TURN_TIMER":30,"ROUND_ID":5)"));
    harness.receive(message(213, R"("ROOM_ID":7,"FETCHED_CARD":20,"DECK_TYPE":2)"));
    harness.receive(ownTurn);
    ASSERT_TRUE(harness.settle());

    // One report for each dropped message, so two foreign messages give two entries of current
    // room 12 against room 7.
    EXPECT_EQ(mismatches(), (std::vector<std::tuple<std::string, int, int>>{{"ROOM_NO_MISMATCH", 12, 7},
                                                                            {"ROOM_NO_MISMATCH", 12, 7}}));
    EXPECT_EQ(harness.log.calls, Texts{"playerTurnStart()"}) << "only the turn of this room";
    EXPECT_EQ(harness.runningTable()->controller()->getCurrentGameState()->getRoundId(), 5);
}

TEST_F(GamePacketHandlerTest, AfterLeavingALateRoomPlacementIsAnsweredWithALeaveRequestAndNothingElse) {
    dealtTable();
    handler().sendLeaveRoomRequest();
    EXPECT_EQ(sent(), Texts{R"({"REQCODE":11,"ROOM_ID":12})"});
    // The room is forgotten as soon as the request is sent, without waiting for the server's
    // answer.
    EXPECT_EQ(handler().getRoomId(), -1);

    harness.receive(ownTurn);
    // The server can still place the player at a table after the leave. Room 9 must then be left
    // too, or the seat would stay taken.
    harness.receive(message(205, R"("ROOM_ID":9,"BET":100,"PRIZE":160)"));
    harness.receive(message(236));
    ASSERT_TRUE(harness.settle());
    // A table reset takes effect after a second. Moving the clock past that shows that none was
    // scheduled while the player is leaving.
    harness.pump.advance(1.5);

    EXPECT_EQ(sent(), (Texts{R"({"REQCODE":11,"ROOM_ID":12})", R"({"REQCODE":11,"ROOM_ID":9})"}));
    EXPECT_EQ(handler().getRoomId(), -1);
    EXPECT_TRUE(harness.log.calls.empty());
    EXPECT_TRUE(mismatches().empty());
    // The dispatcher and the table keep their room separately: the dispatcher is at -1, while the
    // table left behind still says 12.
    EXPECT_EQ(harness.runningTable()->controller()->getCurrentGameState()->getCurrentRoomId(), 12);

    handler().sendLeaveRoomRequest();
    EXPECT_EQ(sent().size(), 2u) << "without a room there is nothing to leave";
}

// No leave request is sent here. The first answer itself sets the room to -1, the same value the
// request leaves behind, so the second answer meets the situation of a player who asked to leave.
TEST_F(GamePacketHandlerTest,
       ALeaveAnswerForTheRoomEndsTheTableButTheAnswerToTheOwnRequestFailsTheRoomCheck) {
    dealtTable();
    const std::string leaveAnswer = message(237, R"("ROOM_ID":12)");
    harness.receive(leaveAnswer);
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::NoTable);
    EXPECT_EQ(handler().getRoomId(), -1);
    EXPECT_TRUE(mismatches().empty());

    // Sending the leave request already forgot the room, so its answer names another room.
    harness.receive(leaveAnswer);
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(mismatches(), (std::vector<std::tuple<std::string, int, int>>{{"ROOM_NO_MISMATCH", -1, 12}}));
}

TEST_F(GamePacketHandlerTest, AGameSyncWithoutPlayersAnnouncesThatNothingCanBeRestoredAndChangesNothing) {
    dealtTable();
    std::vector<std::string> heard;
    const std::string unavailable(ManagerConstants::_customListenerNames.RESTOREUNAVAILABLE);
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        unavailable, [&](engine::EventCustom* event) { heard.push_back(event->getEventName()); });
    // Holding the pointer keeps the old controller alive, so a new one could not sit at the same
    // address and pass the comparison below.
    const auto controller = handler().getGameController();

    // The message names the current room, so what stops the restore is its content and not the
    // room check.
    harness.receive(message(208, R"("RESTORE":false,"ROOM_ID":12,"POSITION_LIST":[])"));
    ASSERT_TRUE(harness.settle());

    EXPECT_EQ(heard, Texts{unavailable});
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::Playing);
    EXPECT_EQ(handler().getRoomId(), 12);
    EXPECT_EQ(handler().getGameController(), controller);
    EXPECT_EQ(controller->getCurrentGameState()->getAllOpponent().size(), 1u);
}

TEST_F(GamePacketHandlerTest, ARestoredHandTakesTheStakeOffTheBalanceOnlyWhileItIsNotDeductedYet) {
    auto* player = players().getCurrentPlayerData();
    player->setBalance(10000);
    harness.receive(restoreRunningHand());
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(player->getBalance(), 10000) << "an absent mark counts as deducted";

    engine::UserDefault::getInstance()->setBoolForKey("BET_DEDUCTED", false);
    // The first pass takes 500 off 10000 and sets the mark, the second finds the mark and takes
    // nothing, which leaves 9500. A reconnecting player must not pay twice for one hand.
    for (int restore = 0; restore < 2; ++restore) {
        harness.receive(restoreRunningHand());
        ASSERT_TRUE(harness.settle());
    }
    EXPECT_EQ(player->getBalance(), 9500);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("BET_DEDUCTED", false));

    // A stake below zero is no stake: it neither credits chips nor overflows when taken off.
    engine::UserDefault::getInstance()->setBoolForKey("BET_DEDUCTED", false);
    // Taking off the smallest int from 9500 would give 2147493148, more than an int can hold. The
    // balance stays as it is, but the mark is still set.
    harness.receive(restoreRunningHand(std::numeric_limits<int>::min()));
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(player->getBalance(), 9500);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("BET_DEDUCTED", false));
}

// No table is started beforehand, so the scene and the controller come from the restore message
// alone. The queue goes on only after the scene has reported its banner, which is why settle()
// covers the whole rebuild.
TEST_F(GamePacketHandlerTest, ARunningHandIsRebuiltOnANewTableSceneThatCompletesAfterTheRestoreBanner) {
    harness.receive(restoreRunningHand());
    ASSERT_TRUE(harness.settle());

    auto* table = harness.runningTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->controller(), handler().getGameController().get());
    EXPECT_EQ(handler().getRoomId(), 12);
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::Playing);
    // The cards and opponents are in place before the turn starts. CURRENT_POSITION_INDEX 3 is
    // Ann's seat and arrives as table position 2.
    EXPECT_EQ(harness.log.calls, (Texts{"setGameSyncOpponent([Ann@2],true)", "onGameSyncRestoreUI()",
                                        "onGameSyncTurnStart(2)"}));
    const GameState& state = *table->controller()->getCurrentGameState();
    // Two numberings meet here: this 2 is the player's server seat, while the 2 passed to
    // getOpponentCards() is Ann's table position, which belongs to server seat 3.
    EXPECT_EQ(state.getPlayerIdx(), 2);
    EXPECT_EQ(formatCardList(state.getPlayerCards()), cards("AS 2S 3S"));
    EXPECT_EQ(formatCardList(state.getOpponentCards(2)), cards("AH 2H"));
    // Boxes are numbered from 1 in the message and from 0 in the state, so BOX1 is box 0.
    EXPECT_EQ(formatCardList(state.getSpreadBox(0)), cards("AD 2D 3D"));
    EXPECT_EQ(state.getGameSyncRemainingTime(), 10);
    EXPECT_EQ(state.getRoundId(), 9);
    EXPECT_EQ(state.getWait(), 2);
    EXPECT_TRUE(state.isFetchedCompleted());
    EXPECT_TRUE(state.getGameSyncRestore());
}

TEST_F(GamePacketHandlerTest, ASeatedTableIsRestoredWithItsPlayersAndOwnSeat) {
    harness.receive(message(208, R"("RESTORE":true,"ROOM_STATE":2,"ROOM_ID":15,"BET":100,"PRIZE":160,)"
                                 R"("POSITION_LIST":[{"PLAYER_ID":31,"POSITION_IDX":1,"PLAYER_NAME":"Ann"},)"
                                 R"({"PLAYER_ID":41,"POSITION_IDX":3}])"));
    ASSERT_TRUE(harness.settle());

    auto* table = harness.runningTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->controller(), handler().getGameController().get());
    const GameState& state = *table->controller()->getCurrentGameState();
    EXPECT_EQ(handler().getRoomId(), 15);
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::Playing);
    EXPECT_EQ(state.getPlayerIdx(), 3);
    EXPECT_TRUE(state.getIsPreRestore());
    // Positions wrap round the three seats: from the player's seat 3 the next one is seat 1, so
    // Ann is at position 2 here as well.
    EXPECT_EQ(state.getAllOpponent().at(0).tablePosition, 2);
    EXPECT_TRUE(harness.log.calls.empty());
}

TEST_F(GamePacketHandlerTest, ATableRestoredAfterTheLastLeaveRequestTakesItsMessages) {
    const struct {
        const char* label;
        std::string restore;
    } cases[] = {
        {"a running hand", restoreRunningHand()},
        {"a seated table", message(208, R"("RESTORE":true,"ROOM_STATE":2,"ROOM_ID":12,"BET":500,"PRIZE":800,)"
                                        R"("POSITION_LIST":[{"PLAYER_ID":41,"POSITION_IDX":2}])")},
    };
    // Both cases run on the same dispatcher. dealtTable() starts a new table for each and clears
    // the log and the shell, so nothing recorded in the first case can satisfy or spoil the
    // second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dealtTable();
        // From here the dispatcher ignores table messages. The restore has to end that, or the
        // turn behind it would be lost.
        handler().sendLeaveRoomRequest();

        harness.receive(c.restore);
        harness.receive(ownTurn);
        ASSERT_TRUE(harness.settle());

        // Looks for the turn anywhere in the record, since restoring a running hand records calls
        // of its own before it and restoring a seated table does not.
        EXPECT_THAT(harness.log.calls, ::testing::Contains("playerTurnStart()"));
        EXPECT_TRUE(mismatches().empty());
        EXPECT_EQ(handler().getRoomId(), 12);
    }
}

TEST_F(GamePacketHandlerTest, AfterTheRestartCountdownTheNextDealOpensANewSceneAndDealsLater) {
    dealtTable();
    harness.receive(message(270, R"("ROOM_ID":12,"DRAWN":false)"));
    harness.receive(message(230, R"("ROOM_ID":12,"START_COUNTER":5000)"));
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::RoundOver);
    // START_COUNTER is in milliseconds and the scene counts in seconds, so 5000 becomes 5.
    EXPECT_EQ(harness.log.calls, (Texts{"startKnockProcess(false,1)", "restartWithCounter(5)"}));
    harness.log.calls.clear();

    auto* finishedTable = harness.runningTable();
    harness.receive(deal);
    // Stops at the frame that brings the new scene. settle() would run on until the deal is
    // complete and skip the delays checked below.
    ASSERT_TRUE(harness.runUntil([&] { return harness.runningTable() != finishedTable; }));
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::Playing);
    EXPECT_TRUE(harness.runningTable()->controller()->isNextRound());
    // The checks enclose each delay from both sides: no call after 0.5 seconds, the table rebuilt
    // 0.2 later, no deal in the next 1.6, and the deal after another 0.2.
    harness.pump.advance(0.5);
    EXPECT_TRUE(harness.log.calls.empty());
    harness.pump.advance(0.2);
    harness.pump.drain();
    EXPECT_EQ(harness.log.calls, (Texts{"enableBackButton()", "setGameSyncOpponent([Ann@2],false)"}));
    harness.pump.advance(1.6);
    EXPECT_EQ(harness.log.calls.size(), 2u);
    harness.pump.advance(0.2);
    harness.pump.drain();
    EXPECT_EQ(harness.log.calls.back(), "showAllOpponents([Ann@2],2)");
    // The flag is spent once the cards are dealt, so the following deal counts as an ordinary one.
    EXPECT_FALSE(harness.runningTable()->controller()->isNextRound());
    ASSERT_TRUE(harness.settle());

    // Without a countdown the deal goes to the scene on stage at once.
    harness.log.calls.clear();
    auto* sameTable = harness.runningTable();
    harness.receive(deal);
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(harness.runningTable(), sameTable);
    EXPECT_EQ(harness.log.calls, Texts{"showAllOpponents([Ann@2],2)"});
}

TEST_F(GamePacketHandlerTest, ACountdownAtATableThePlayerLeftDoesNotHoldBackTheFirstDealOfTheNext) {
    dealtTable();
    harness.receive(message(270, R"("ROOM_ID":12,"DRAWN":false)"));
    harness.receive(message(230, R"("ROOM_ID":12,"START_COUNTER":5000)"));
    ASSERT_TRUE(harness.settle());
    handler().sendLeaveRoomRequest();

    ASSERT_TRUE(harness.startTable());
    // Kept before the deal arrives. If the countdown of the table left behind still counted, the
    // deal would open another scene and the pointers would differ.
    auto* nextTable = harness.runningTable();
    for (const auto& step : {playAccepted, placed, ownSeat, annJoins, deal})
        harness.receive(step);
    ASSERT_TRUE(harness.settle());

    EXPECT_EQ(harness.runningTable(), nextTable);
    EXPECT_FALSE(nextTable->controller()->isNextRound());
    EXPECT_EQ(harness.log.calls.back(), "showAllOpponents([Ann@2],2)");
}

// A scene file read before a step and changed on disk afterwards is read anew only when the
// step dropped the engine's cached data.
TEST_F(GamePacketHandlerTest, OnlyAStartedARestartedAndASeatedRestoredTableDropTheCachedData) {
    auto* files = engine::FileUtils::getInstance();
    // Lets the reader find the probe by its bare name. The full path is joined without a
    // separator, so the folder's text has to end in one.
    files->addSearchPath(folder.dir.str());
    const std::string probe = folder.dir.str() + "Probe.csb";
    auto dropsCachedData = [&](const std::function<void()>& step) {
        // Without this, an "after" cached by the preceding step could be returned again and be
        // taken for a drop that did not happen.
        engine::SceneReader::purgeCache();
        files->writeStringToFile(R"({"node":{"name":"before"}})", probe);
        engine::SceneReader::createNode("Probe.csb");
        files->writeStringToFile(R"({"node":{"name":"after"}})", probe);
        step();
        return engine::SceneReader::createNode("Probe.csb")->getName() == "after";
    };
    auto receive = [&](Texts messages) {
        // The returned step runs after this call has ended, so it owns its messages and does not
        // refer to the parameter.
        return [this, messages = std::move(messages)] {
            for (const auto& step : messages)
                harness.receive(step);
            ASSERT_TRUE(harness.settle());
        };
    };
    struct Step {
        const char* label;
        std::function<void()> run;
        bool drops;
    };
    // One table's life, in order.
    const Step steps[] = {
        {"starting a table", [&] { ASSERT_TRUE(harness.startTable()); }, true},
        {"seating and the first deal", receive({playAccepted, placed, ownSeat, annJoins, deal}), false},
        {"the next deal after the countdown",
         receive({message(270, R"("ROOM_ID":12,"DRAWN":false)"),
                  message(230, R"("ROOM_ID":12,"START_COUNTER":5000)"), deal}),
         true},
        {"a table reset", receive({message(236)}), false},
        {"a restored running hand", receive({restoreRunningHand()}), false},
        {"a restored seated table",
         receive({message(208, R"("RESTORE":true,"ROOM_STATE":2,"ROOM_ID":15,"BET":100,"PRIZE":160,)"
                               R"("POSITION_LIST":[{"PLAYER_ID":41,"POSITION_IDX":3}])")}),
         true},
    };
    // The steps build on each other and cannot be reordered: the countdown needs a dealt table,
    // and the restores follow a reset one. The reset and the restored running hand expect false
    // although they bring a new scene, so a new scene alone does not empty the cache.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        EXPECT_EQ(dropsCachedData(step.run), step.drops);
    }
}

TEST_F(GamePacketHandlerTest, ATableResetWaitsASecondThenShowsAFreshTableThatCompletesItLater) {
    dealtTable();
    auto* playedTable = harness.runningTable();
    const std::string reset = message(236);
    harness.receive(reset);
    // Frames that do not move the clock until the dispatcher has the message.
    ASSERT_TRUE(
        harness.pump.waitFor([&] { return !harness.handed().empty() && harness.handed().back() == reset; }));
    // Read before a frame moves the clock, so the wait is measured from the moment the message was
    // handed out.
    const double received = engine::Director::getInstance()->getTotalTime();
    ASSERT_TRUE(harness.runUntil([&] { return harness.runningTable() != playedTable; }));
    const double waited = engine::Director::getInstance()->getTotalTime() - received;
    // The clock advances frame by frame, so the measured wait may come out one frame short of the
    // full second.
    EXPECT_GE(waited, 1.0 - engine::testing::Pump::kFrameSeconds);
    EXPECT_LT(waited, 1.1);
    EXPECT_EQ(handler().getCurretGameState(), TableFlowState::NoTable);
    EXPECT_EQ(harness.runningTable()->controller(), handler().getGameController().get());
    EXPECT_TRUE(harness.runningTable()->controller()->getCurrentGameState()->getPlayerCards().empty());
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(harness.log.calls, Texts{"enableBackButton()"});
}

TEST_F(GamePacketHandlerTest, ChatAndAlertsReachTheTableUnlessThePlayerIsLeaving) {
    dealtTable();
    // Chat and alerts are passed to the dispatcher directly and not through the packet queue, so
    // draining the pump is enough and no marker is needed. Seat 3 is reported as position 2, as
    // with packets.
    handler().onChatPushReceived(12, 3, "M2");
    handler().onAlertMessage("maintenance soon");
    harness.pump.drain();
    EXPECT_EQ(harness.log.calls, (Texts{"showChatFromOpp(M2,2)", "showAlertMessage(maintenance soon)"}));

    handler().sendLeaveRoomRequest();
    handler().onChatPushReceived(12, 3, "M3");
    handler().onAlertMessage("ignored");
    harness.pump.drain();
    // Still the two calls from before the leave: neither the second chat nor the second alert was
    // added.
    EXPECT_EQ(harness.log.calls.size(), 2u);
}

// Whatever arrives, every queued message ends in a completion: the valid message behind the bad
// ones is still shown, and nothing crashes.
TEST_F(GamePacketHandlerTest, MalformedTruncatedUnknownAndMistypedMessagesNeverStallTheQueue) {
    dealtTable();
    // The faults move inward: text that is not JSON or is cut off, an array as root, a missing,
    // failing or mistyped response code, a mistyped or unknown packet id, and at last members with
    // wrong types or values out of range.
    const char* badMessages[] = {
        "",
        "not json",
        R"({"PACKET_ID":212,"RESPONSE_CODE":0,"ROOM_ID":12)",
        R"([{"PACKET_ID":212,"RESPONSE_CODE":0}])",
        R"({"PACKET_ID":212})",
        R"({"PACKET_ID":212,"RESPONSE_CODE":2,"ROOM_ID":12})",
        R"({"PACKET_ID":212,"RESPONSE_CODE":"0","ROOM_ID":12})",
        R"({"PACKET_ID":"212","RESPONSE_CODE":0,"ROOM_ID":12})",
        R"({"PACKET_ID":299,"RESPONSE_CODE":0,"ROOM_ID":12})",
        R"({"PACKET_ID":213,"RESPONSE_CODE":0,"ROOM_ID":12,"FETCHED_CARD":"x","CLOSED_DECK_CARDS":5})",
        R"({"PACKET_ID":216,"RESPONSE_CODE":0,"ROOM_ID":12,"POSITION_IDX":9,"DISCARDED_CARD":999})",
        R"({"PACKET_ID":221,"RESPONSE_CODE":0,"ROOM_ID":12,"BOX":40,"CARDS":"1,,x"})",
        R"({"PACKET_ID":207,"RESPONSE_CODE":0,"ROOM_ID":12,"PLAYER_DETAILS":[]})",
        R"({"PACKET_ID":208,"RESPONSE_CODE":0,"RESTORE":"yes","ROOM_STATE":3,"POSITION_LIST":"none"})",
        R"({"PACKET_ID":211,"RESPONSE_CODE":0,"ROOM_ID":12,"POSITION_DETAIL_LIST":{}})",
    };
    for (const char* bad : badMessages)
        harness.receive(bad);
    harness.receive(ownTurn);
    // The marker sits behind all of these messages, so a single one without a completion would
    // keep it in the queue and make settle() return false.
    ASSERT_TRUE(harness.settle()) << "the queue stalled";
    // Only the last call is compared, which leaves open whether a bad message records something
    // before the valid turn.
    EXPECT_EQ(harness.log.calls.back(), "playerTurnStart()");
    // An overlap would mean that the queue handed out a message while the previous one was still
    // being shown, for instance after one completion too many.
    EXPECT_EQ(harness.log.overlaps, 0);
}

} // namespace
