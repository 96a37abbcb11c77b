#include "online/MultiplayerGameController.h"

#include "CardNames.h"
#include "GameDisplayRecorder.h"
#include "TempDir.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Counts completion reports instead of passing them to the packet queue.
class CountingController : public MultiplayerGameController {
public:
    // The controller reports a finished message through this virtual call, so overriding it makes
    // a missing or repeated report visible as a number.
    void onPacketProcessComplete() override { ++completions; }
    int completions = 0;
};

constexpr int ROOM = 12;
constexpr int BET = 500;
constexpr int OWN_SEAT = 2;
// Seat 3 follows the player's seat 2, so it is table position 2; seat 1 is table position 3.
constexpr int ANN_SEAT = 3;
constexpr int BOB_SEAT = 1;

// One table on screen: a controller driving a recording scene that is on stage. The test thread
// plays both the packet worker and the main thread; drain() runs what was handed over.
class Table {
public:
    // Pass false for a controller that was never given a table scene; scene stays null then, and
    // events must finish without a display.
    explicit Table(bool withScene = true) {
        if (!withScene)
            return;
        scene = RecordingTableScene::create(log);
        scene->setController(&controller);
        engine::Director::getInstance()->replaceScene(scene);
        // The new scene takes the stage only when a frame runs, and that has to happen before the
        // controller is given it.
        pump.frame();
        controller.playResponseSuccess(scene);
    }

    // Room 12, stake 500, the player on seat 2 with Ann and Bob, seven cards each.
    void seat() {
        // The room comes first, then the own seat, then the opponents. Joining and taking the seat
        // each report one completion, so completions stands at 2 afterwards if it began at 0.
        controller.joinRoomPush(ROOM, BET, 800);
        controller.onTableJoin(ROOM, OWN_SEAT);
        controller.opponentProfileDetails(ANN_SEAT, "Ann", 4, 31, "ann.png");
        controller.opponentProfileDetails(BOB_SEAT, "Bob", 9, 32, "http://pic/bob");
        pump.drain();
        // Joining makes display calls of its own, such as enabling the back button; they are
        // dropped so that a test sees only what it causes.
        log.calls.clear();
    }

    // Deals seven cards to each player, 7D as the open deck and four cards as the stock. The
    // expected sizes in the tests are counted from these numbers.
    void deal() {
        seat();
        controller.onDealCards(cards("7D"), cards("8D 9D 10D JD"),
                               {{OWN_SEAT, cards("AS 2S 3S 4S 9H KD 5C")},
                                {ANN_SEAT, cards("AH 2H 3H 6C 7C 8C 9C")},
                                {BOB_SEAT, cards("AC 2C 3C 4C 5D 6D 5H")}},
                               BOB_SEAT);
        // Lets the display of the deal end before the log and the counter are reset; otherwise its
        // late completion would be counted for the event under test.
        finishShowing();
        log.calls.clear();
        controller.completions = 0;
    }

    // Runs the work handed to the main thread and lets every animation end.
    void finishShowing() {
        pump.drain();
        // Three seconds outlast the longest wait used here, the two seconds before the back button
        // returns.
        pump.advance(3.0);
    }

    GameState& state() { return *controller.getCurrentGameState(); }

    engine::testing::Pump pump;
    DisplayLog log;
    CountingController controller;
    engine::RefPtr<RecordingTableScene> scene;
};

class MultiplayerGameControllerTest : public ::testing::Test {
protected:
    MultiplayerGameControllerTest() {
        // Player data goes into the temporary directory, so a run does not touch files kept
        // elsewhere.
        engine::FileUtils::getInstance()->setWritablePath(dir.str());
        // Registers the socket method with the desktop shell, which then records its calls for
        // sent() to read.
        shell.addMethod(shell::socketClientClassPath, "writePacket", "(Ljava/lang/String;)V");
        engine::testing::Pump::setUpView({1334, 750});
        // An empty scene runs first, because Table swaps its own scene in with replaceScene().
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
    }

    // Returns the packet texts in the order in which they were written.
    Texts sent() const {
        Texts texts;
        for (const auto& call : shell.callsTo(shell::socketClientClassPath, "writePacket"))
            texts.push_back(std::get<std::string>(call.arguments.at(0)));
        return texts;
    }

    TempDir dir;
    shell::DesktopShell shell;
};

TEST_F(MultiplayerGameControllerTest, ADealLaysOutNineEmptyBoxesAndShowsTheSeatsAfterTheStateHasChanged) {
    Table table;
    table.seat();
    EXPECT_EQ(table.controller.completions, 2) << "joining and the own seat complete at once";
    // Set on purpose, so that the check further down shows the deal clearing it.
    table.controller.setNextRound(true);

    size_t handAtShow = 0;
    // Counts the hand at the moment of the display call. Seven cards there mean that the state was
    // filled before the scene was told.
    table.log.onCall = [&](const std::string&) { handAtShow = table.state().getPlayerCards().size(); };
    table.controller.onDealCards(cards("7D"), cards("8D 9D"),
                                 {{OWN_SEAT, cards("AS 2S 3S 4S 9H KD 5C")}, {ANN_SEAT, cards("AH 2H")}},
                                 BOB_SEAT);
    EXPECT_TRUE(table.log.calls.empty()) << "display work waits for the main thread";
    table.pump.drain();

    // The 3 after the list is Bob's table position; the deal named him by seat 1.
    EXPECT_EQ(table.log.calls, Texts{"showAllOpponents([Ann@2 Bob@3],3)"});
    EXPECT_EQ(handAtShow, 7u);
    EXPECT_FALSE(table.controller.isNextRound());
    for (int box = 0; box < 9; ++box)
        EXPECT_TRUE(table.state().getSpreadBox(box).empty());
    // Bob has a profile but was dealt no hand, and the amount still counts three players: it goes
    // by the opponents at the table, not by the hands.
    EXPECT_EQ(table.state().getWinAmount(), 1200) << "500 x 3 x 0.8";
    EXPECT_EQ(table.controller.completions, 2);
    table.pump.advance(0.25);
    EXPECT_EQ(table.controller.completions, 3) << "the display completes the deal when it has shown it";
}

// Each shown event: the state already shows it when the display is called, the display is called
// on the main thread only, and the message is complete once, when the display is done.
TEST_F(MultiplayerGameControllerTest, EveryShownEventChangesTheStateFirstAndCompletesOnceWhenShown) {
    const int fiveSpades = cardNumber("5S");
    const int nineHearts = cardNumber("9H");
    const int sevenDiamonds = cardNumber("7D");
    struct Case {
        const char* label;
        std::function<void(GameControllerInterface&)> event;
        Texts calls;
        // Judged at the first display call only, since later calls could hide a state change that
        // came too late.
        std::function<bool(GameState&)> stateAtFirstCall;
    };
    // Events take seats, display calls table positions: Ann's seat 3 turns into 2 and Bob's seat 1
    // into 3. The second seat of a discard is the exception and passes through unchanged. A draw
    // of the open card shows 7D although 0 was sent. For a replaced player the name still reaches
    // the display after the record has gone, so it has to be read before the removal.
    const Case cases[] = {
        {"own draw from the stock",
         [&](auto& c) { c.onFetchResponse(fiveSpades, 2, false, ""); },
         {"doFetchByPlayer(2," + std::to_string(fiveSpades) + ",false)",
          "startPlayerDiscard(2," + std::to_string(fiveSpades) + ")"},
         [](GameState& s) { return s.getPlayerCards().size() == 8 && s.getClosedDeckSize() == 3; }},
        {"own draw of the open card",
         [&](auto& c) { c.onFetchResponse(0, 1, false, ""); },
         {"doFetchByPlayer(1," + std::to_string(sevenDiamonds) + ",false)",
          "startPlayerDiscard(1," + std::to_string(sevenDiamonds) + ")"},
         [](GameState& s) { return s.getOpenDeckCards().empty() && s.getCurrentSortedCards().size() > 0; }},
        {"own draw made by the server when the turn ran out",
         [&](auto& c) { c.onFetchResponse(fiveSpades, 2, true, ""); },
         {"onPlayerTimeout()", "doFetchByPlayer(2," + std::to_string(fiveSpades) + ",true)"},
         [](GameState& s) { return s.isFetchedCompleted(); }},
        {"own draw after the discard pile became the stock",
         [&](auto& c) { c.onFetchResponse(fiveSpades, 2, false, cards("7D QS")); },
         {"openDeckShuffle(1,2," + std::to_string(fiveSpades) + ",false)",
          "startPlayerDiscard(2," + std::to_string(fiveSpades) + ")"},
         [](GameState& s) { return !s.canShuffleDeck() && s.getOpenDeckCards().empty(); }},
        {"opponent draw",
         [&](auto& c) { c.onFetchPush(ANN_SEAT, 2, fiveSpades, ""); },
         {"onOpponentFetch(2,2)"},
         [](GameState& s) { return s.getOpponentCards(2).size() == 8; }},
        {"opponent draw after the discard pile became the stock: a card without a face",
         [&](auto& c) { c.onFetchPush(BOB_SEAT, 2, fiveSpades, cards("7D QS")); },
         {"openDeckShuffle(3,2,0,false)"},
         [](GameState& s) { return s.getOpponentCards(3).size() == 8 && !s.canShuffleDeck(); }},
        {"own discard",
         [&](auto& c) { c.onDiscardResponse(nineHearts, ANN_SEAT, false); },
         {"doDiscard(" + std::to_string(nineHearts) + ",false,3)"},
         [&](GameState& s) { return s.getOpenDeckCards().back().getCardNumber() == nineHearts; }},
        {"opponent discard",
         [&](auto& c) { c.onDiscardPush(ANN_SEAT, BOB_SEAT, cardNumber("AH")); },
         {"onOpponentDiscard(2," + std::to_string(cardNumber("AH")) + ",1)"},
         [](GameState& s) { return s.getOpponentCards(2).size() == 6; }},
        {"own spread",
         [](auto& c) { c.onSpreadResponse(1, cards("AS 2S 3S")); },
         {"doSpread(1)"},
         [](GameState& s) { return s.getSpreadBox(0).size() == 3 && s.getPlayerCards().size() == 4; }},
        {"own hit",
         [](auto& c) { c.onHitResponse(2, cards("9H")); },
         {"doHit(2," + cards("9H") + ")"},
         [](GameState& s) { return s.getSpreadBox(1).size() == 1; }},
        {"opponent spread",
         [](auto& c) { c.onSpreadPush(ANN_SEAT, 3, cards("AH 2H 3H")); },
         {"onOpponentSpread(3," + cards("AH 2H 3H") + ",2)"},
         [](GameState& s) { return s.getOpponentCards(2).size() == 4; }},
        {"opponent hit",
         [](auto& c) { c.onHitPush(BOB_SEAT, 4, cards("5H")); },
         {"onOpponentHit(4," + cards("5H") + ",3)"},
         [](GameState& s) { return s.getSpreadBox(3).size() == 1; }},
        {"own knock ends the hand",
         [](auto& c) { c.onKnockResponse(false); },
         {"startKnockProcess(false,1)"},
         [](GameState& s) { return !s.isGameStarted(); }},
        {"an opponent's knock leaves the hand started",
         [](auto& c) { c.onKnockPush(true, BOB_SEAT); },
         {"startKnockProcess(true,3)"},
         [](GameState& s) { return s.isGameStarted(); }},
        {"restart countdown",
         [](auto& c) { c.restartGameCountdown(5000); },
         {"restartWithCounter(5)"},
         [](GameState& s) { return s.getPlayerCards().empty() && s.getAllOpponent().size() == 2; }},
        {"a player replaced during the hand",
         [](auto& c) { c.onReplacePlayerPushInGame(BOB_SEAT); },
         {"onOpponentLeft(3,Bob)"},
         [](GameState& s) { return s.getAllOpponent().size() == 1; }},
        {"own turn starts",
         [](auto& c) { c.onStartRoundReceived(OWN_SEAT, 30, 77); },
         {"playerTurnStart()"},
         [](GameState& s) { return s.getRoundId() == 77 && !s.isFetchedCompleted(); }},
        {"an opponent's turn starts",
         [](auto& c) { c.onStartRoundReceived(BOB_SEAT, 30, 78); },
         {"opponentTurnStart(3,false,-1)"},
         [](GameState& s) { return s.getRoundId() == 78; }},
    };
    // A fresh table for each row keeps cards, log and counter of one event out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Table table;
        table.deal();
        // Marks the draw as done beforehand, so that the row for the own turn can show that a turn
        // start takes the mark away.
        table.state().setFetchCompleted(true);
        bool stateShown = false;
        table.log.onCall = [&](const std::string&) {
            // The log holds the call by the time this runs, so a size of 1 means the first call.
            if (table.log.calls.size() == 1)
                stateShown = c.stateAtFirstCall(table.state());
        };

        c.event(table.controller);
        table.pump.drain();
        // Long enough for a turn start to appear, but too short for any display here to finish, so
        // the zero below is a real check.
        table.pump.advance(0.1); // a turn start waits 0.1 s on the scene

        EXPECT_EQ(table.log.calls, c.calls);
        EXPECT_TRUE(stateShown);
        EXPECT_EQ(table.controller.completions, 0) << "not before the display is done";
        table.finishShowing();
        // Exactly one: none would hold up the queue, and a second would release the message after
        // this one too early.
        EXPECT_EQ(table.controller.completions, 1);
        EXPECT_EQ(table.log.overlaps, 0);
    }
}

TEST_F(MultiplayerGameControllerTest, ATurnStartIsShownAfterATenthOfASecondOnTheScene) {
    Table table;
    table.deal();
    table.controller.onStartRoundReceived(OWN_SEAT, 30, 1);
    table.pump.drain();
    // Two steps of 0.05 add up to the wait, so the first has to show nothing and the second the
    // turn.
    table.pump.advance(0.05);
    EXPECT_TRUE(table.log.calls.empty());
    table.pump.advance(0.05);
    EXPECT_EQ(table.log.calls, Texts{"playerTurnStart()"});
}

// A table scene that leaves the stage (the line was lost and the lobby took over) never runs a
// turn start waiting on its clock: the message completes anyway, or the queue would hold back
// everything after it, the restore included.
TEST_F(MultiplayerGameControllerTest, ATurnStartForATableThatLeftTheStageStillCompletes) {
    for (const bool leftBeforeTheTurnStart : {true, false}) {
        SCOPED_TRACE(leftBeforeTheTurnStart ? "left before the turn start" : "left during its wait");
        Table table;
        table.deal();
        auto* queue = PlayerDataManager::getInstance()->getQueueManager();
        // Puts the shared queue into its busy state, without which the idle check at the end would
        // pass even if nothing had completed.
        queue->stopProcessFromPlay(); // a message under way
        auto leave = [&] {
            engine::Director::getInstance()->replaceScene(engine::Scene::create());
            // The swap takes effect with this frame; until then the table scene is still on stage
            // and its clock would go on.
            table.pump.frame();
        };
        if (leftBeforeTheTurnStart)
            leave();
        // In the first round the scene is already off stage when the turn start arrives; in the
        // second it leaves after the wait has begun. Both ways have to end with the message
        // complete.
        table.controller.onStartRoundReceived(OWN_SEAT, 30, 1);
        table.pump.drain();
        if (!leftBeforeTheTurnStart)
            leave();
        table.pump.advance(0.5);
        EXPECT_TRUE(table.log.calls.empty());
        // A value comes back only when no message is under way, so the queue itself is asked here
        // instead of the completion counter.
        EXPECT_TRUE(queue->holdWhileIdle().has_value()) << "the queue still waits for the turn start";
    }
}

TEST_F(MultiplayerGameControllerTest, ARestoredTurnShowsTwoSecondsLessThanTheServerLeft) {
    struct Case {
        int turnTimerMs;
        int remainingSeconds;
    };
    // Milliseconds are cut to whole seconds before two are taken off: 12500 gives 12 and then 10,
    // and 1500 gives 1 and then -1. With less than one whole second left nothing is taken off, so
    // 800 gives 0 and not -2.
    for (const Case c : {Case{12500, 10}, Case{1500, -1}, Case{800, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.turnTimerMs);
        Table table(false);
        table.controller.gameSyncRoomDetails(ROOM, BET, 800, 5, true);
        table.controller.onGameSync(OWN_SEAT, BOB_SEAT, 30, 0, c.turnTimerMs, 1);
        EXPECT_EQ(table.state().getGameSyncRemainingTime(), c.remainingSeconds);
    }
}

TEST_F(MultiplayerGameControllerTest, ARestoredHandIsShownWithItsOpponentsAndResumesTheRunningTurn) {
    Table table;
    table.controller.gameSyncRoomDetails(ROOM, BET, 800, 5, true);
    table.controller.gameSyncPreRestore(true);
    // The turn is on seat 1 before the own seat is known, so it must be kept as a seat. Once the
    // player turns out to sit on seat 2 it becomes position 3, as the last display call shows.
    table.controller.onGameSync(BOB_SEAT, ANN_SEAT, 30, 0, 12500, 0);
    table.controller.opponentProfileDetails(ANN_SEAT, "Ann", 4, 31, "");
    // The own seat arrives with the hands, after Ann's profile. The closing true and 3 come back
    // as the finished draw and the wait.
    table.controller.gameSyncRestoreGame(OWN_SEAT, {{OWN_SEAT, cards("AS 2S")}, {ANN_SEAT, cards("AH")}},
                                         cards("7D"), cards("8D"), Texts(9), true, 3);
    EXPECT_EQ(table.state().getPlayerIdx(), OWN_SEAT);
    EXPECT_EQ(table.state().getAllOpponent().at(0).tablePosition, 2) << "placed once the own seat is known";
    EXPECT_TRUE(table.state().isFetchedCompleted());
    EXPECT_EQ(table.state().getWait(), 3);
    EXPECT_TRUE(table.state().getIsPreRestore());

    // The banner brings up the restored table: first the opponents, then the table itself, then
    // the running turn, which needs both in place.
    table.controller.onRestoreBannerDisplay();
    table.pump.drain();
    EXPECT_EQ(table.log.calls, (Texts{"setGameSyncOpponent([Ann@2],true)", "onGameSyncRestoreUI()",
                                      "onGameSyncTurnStart(3)"}));
    // Only Ann was listed, so two players count, although the turn belongs to a third seat.
    EXPECT_EQ(table.state().getWinAmount(), 800) << "500 x 2 x 0.8";
}

TEST_F(MultiplayerGameControllerTest, ChatAndAlertsShowOnlyAtTheRunningHandOfTheirRoom) {
    Table table;
    table.seat();
    // The room is right here but no hand has been dealt, so the chat and the alert are dropped and
    // not kept for later.
    table.controller.onChatPushRec(ROOM, ANN_SEAT, "M1");
    table.controller.showAlertMessage("before the deal");
    table.pump.drain();
    EXPECT_TRUE(table.log.calls.empty());

    table.deal();
    // The hand is running now but the room is 13 and not 12, so this line must not appear.
    table.controller.onChatPushRec(ROOM + 1, ANN_SEAT, "M2");
    table.controller.onChatPushRec(ROOM, BOB_SEAT, "M3");
    table.controller.showAlertMessage("server going down");
    table.pump.drain();
    EXPECT_EQ(table.log.calls, (Texts{"showChatFromOpp(M3,3)", "showAlertMessage(server going down)"}));
    EXPECT_EQ(table.controller.completions, 0) << "chat and alerts are not queued messages";
}

TEST_F(MultiplayerGameControllerTest, TheTableResetEnablesTheBackButtonTwoSecondsLaterAndThenCompletes) {
    Table table;
    table.deal();
    table.controller.onLeaveRoomPush();
    // The cards go at once, before any main-thread work has run; only the button and the
    // completion wait.
    EXPECT_TRUE(table.state().getPlayerCards().empty());
    EXPECT_EQ(table.state().getAllOpponent().size(), 2u) << "opponents stay";
    table.pump.drain();
    // 1.9 and then 0.2 seconds put the two-second mark between the checks.
    table.pump.advance(1.9);
    EXPECT_TRUE(table.log.calls.empty());
    EXPECT_EQ(table.controller.completions, 0);
    table.pump.advance(0.2);
    EXPECT_EQ(table.log.calls, Texts{"enableBackButton()"});
    EXPECT_EQ(table.controller.completions, 1);
}

TEST_F(MultiplayerGameControllerTest, JoiningARoomStartsAFreshTableWithThePlayersSortSetting) {
    // Set in the shared player data before the join, because joining copies the setting into the
    // new table's state.
    PlayerDataManager::getInstance()->getCurrentPlayerData()->setSortDetails("BYSUIT");
    Table table;
    table.deal();
    table.controller.joinRoomPush(14, 1000, 1600);
    table.pump.drain();
    EXPECT_EQ(table.state().getCurrentRoomId(), 14);
    EXPECT_EQ(table.state().getBetAmount(), 1000);
    EXPECT_EQ(table.state().getSortDetails(), "BYSUIT");
    EXPECT_TRUE(table.state().getPlayerCards().empty());
    // The join completes after a plain drain, without advancing the clock, and so does the back
    // button, unlike after a table reset.
    EXPECT_EQ(table.controller.completions, 1);
    EXPECT_EQ(table.log.calls, Texts{"enableBackButton()"});
}

// Joined outside a table scene: nothing can show the events, so none may hold up the queue.
TEST_F(MultiplayerGameControllerTest, WithoutAScenePlayEventsCompleteAtOnce) {
    Table table(false);
    table.controller.playResponseSuccess(engine::Scene::create()); // not a table scene
    // Even an event without a table has to report completion, or the queue would wait for it for
    // good.
    table.controller.onFetchResponse(5, 2, false, "");             // no table yet
    table.seat();
    table.controller.onDealCards("", "", {}, BOB_SEAT);
    table.controller.onStartRoundReceived(OWN_SEAT, 30, 1);
    table.controller.onReplacePlayerPushInGame(BOB_SEAT);
    table.controller.onLeaveRoomPush();
    // Two come from seat(). The other five are the early draw, the deal, the turn start, the
    // replaced player and the table reset; handing over a scene that is not a table reports
    // nothing.
    EXPECT_EQ(table.controller.completions, 2 + 5);
    // With no scene to show them, the events must not leave work behind for the main thread.
    EXPECT_TRUE(engine::MainThreadQueue::getInstance().empty());
}

TEST_F(MultiplayerGameControllerTest, RequestsAreTheExactPacketTextsForTheTablesRoomAndSeat) {
    Table table;
    table.deal();
    bool leaving = false;
    // Both ways of leaving use this callback, so the flag is set back between them to tell the two
    // apart.
    table.controller.setLeaveRoomCallback([&](bool flag) { leaving = flag; });

    table.controller.fetchRequestPacket(2);
    table.controller.discardRequestPacket(cardNumber("9H"));
    // The cards are sent in the order given, 3,1,2, and are not sorted on the way.
    table.controller.sendSpreadPacket(
        4, {Card(cardNumber("3S")), Card(cardNumber("AS")), Card(cardNumber("2S"))});
    table.controller.sendHitPacket(4, cards("4S"));
    table.controller.sendKnockPacket(true);
    table.controller.sendChatMessage("M4");
    table.controller.onChangeOpponentClick();
    // Adds no packet: the leave request in the list below comes from onLeaveRoom().
    table.controller.onLeaveButtonPress();
    EXPECT_TRUE(leaving) << "the leave button tells the dispatcher without a request";
    leaving = false;
    table.controller.onLeaveRoom();
    EXPECT_TRUE(leaving);

    // Texts are compared whole, so the order of the keys matters as well as their values. Room 12,
    // seat 2 and the buy-in of 500 come from the table's state and not from the caller. 9H goes
    // out as 22. The knock packet is one text built from three adjacent literals, so a comma
    // between them would split it into several entries.
    EXPECT_EQ(sent(),
              (Texts{
                  R"({"REQCODE":5,"ROOM_ID":12,"DECK_TYPE":2})",
                  R"({"REQCODE":6,"ROOM_ID":12,"DISCARDED_CARD":22})",
                  R"({"REQCODE":20,"CARDS":"3,1,2","ROOM_ID":12,"BOX":4})",
                  R"({"REQCODE":21,"CARDS":"4","ROOM_ID":12,"BOX":4})",
                  R"({"REQCODE":16,"ROOM_ID":12,"WINNER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,)"
                  R"("POSITION_IDX":2},"LOSER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":2},)"
                  R"("DRAWN":true})",
                  R"({"REQCODE":111,"ROOM_ID":12,"CODE":"M4","POSITION_IDX":2})",
                  R"({"REQCODE":4,"LEVEL":1,"ROOM_ID":12,"BUYIN":500})",
                  R"({"REQCODE":11,"ROOM_ID":12})",
              }));
}

} // namespace
