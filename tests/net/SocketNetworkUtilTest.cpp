/*
 * Drives a SocketNetworkUtil session from both ends and checks what it changes, announces, queues
 * and sends. Inbound text enters through the export sendPacketFromNative and then parts ways:
 * state changes and events show once the pump has run the main thread's work, table messages go to
 * the packet queue, and chat and alerts go straight to the table. Outbound requests are read back
 * as calls recorded by DesktopShell or, in the last test, as lines on a real socket. Player data,
 * queue and session are all reached through one shared PlayerDataManager.
 */
#include "net/SocketNetworkUtil.h"

#include "../online/GamePacketHandlerHarness.h"
#include "NetTestSupport.h"
#include "ScriptedPeer.h"
#include "core/ManagerConstants.h"
#include "net/ConnectionManager.h"
#include "net/NetQueueManager.h"
#include "net/SocketNetworkBridge.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const auto& events = ManagerConstants::_customListenerNames;
using Texts = std::vector<std::string>;

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}
NetQueueManager& queue() {
    return *players().getQueueManager();
}
SocketNetworkUtil& session() {
    return *players().getCurrentSocketNetworkUtil();
}

// The text arguments of every call the library made to one shell method.
Texts textsSentTo(const shell::DesktopShell& shell, std::string_view classPath, std::string_view method) {
    Texts texts;
    for (const auto& call : shell.callsTo(classPath, method))
        texts.push_back(std::get<std::string>(call.arguments.at(0)));
    return texts;
}

// A session whose platform client is only recorded: the test plays the client's reading thread.
class SocketSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell::installMainActivity(shell);
        shell.addMethod(shell::socketClientClassPath, "connectSocket", "(Ljava/lang/String;)V");
        // Notes the queue length at the moment of each write, so a test can tell whether the queue
        // was emptied before or after a request went out.
        shell.addMethod(shell::socketClientClassPath, "writePacket", "(Ljava/lang/String;)V",
                        [this](const shell::ShellCall&) {
                            queueSizeAtEachWrite.push_back(queue().getQueueSize());
                            return shell::ShellValue{};
                        });
        players().getCurrentGameData(); // a profile that can be saved
        // Makes this session the receiver of inbound messages. Done after the next line, it would
        // put its own packet consumer in place of the recording one.
        session().connectSocket("any host");
        dispatcher.emplace(queue()); // in place of the packet dispatcher, which connecting made
    }

    // One inbound message, through the export the platform client calls.
    void receive(std::string_view text) {
        // Part of the handling is left to the main thread, so without the drain that follows a
        // test would look at state and events too early.
        shell::callNative(&Java_com_varnholt_network_Client_sendPacketFromNative, text);
        pump.drain();
    }

    Texts sent() const { return textsSentTo(shell, shell::socketClientClassPath, "writePacket"); }
    Texts tracked() const { return textsSentTo(shell, shell::mainActivityClassPath, "trackEvent"); }

    WritableFolder folder;
    shell::DesktopShell shell;
    engine::testing::Pump pump;
    EventLog eventLog;
    std::optional<RecordingDispatcher> dispatcher;
    std::vector<size_t> queueSizeAtEachWrite;
};

TEST_F(SocketSessionTest, AuthenticationAnnouncesTheSessionOrTheRestoreAndStoresTheServerId) {
    struct Case {
        const char* label;
        const char* message;
        const char* event;
        bool restoreAvailable;
    };
    const Case cases[] = {
        {"no game to restore", R"({"PACKET_ID":101,"RESPONSE_CODE":0,"RESTORE":false,"PLAYER_ID":77})",
         "SOCKETAUTHENTICATED", false},
        {"restore flag absent", R"({"PACKET_ID":101,"RESPONSE_CODE":0,"PLAYER_ID":77})",
         "SOCKETAUTHENTICATED", false},
        {"a game to restore", R"({"PACKET_ID":101,"RESPONSE_CODE":0,"RESTORE":true,"PLAYER_ID":77})",
         "RESTOREAVAILABLE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        eventLog.heard.clear();
        // The players object keeps its values from round to round; without this reset the second
        // case could pass on the authentication and the id 77 left by the first.
        players().setRestoreAvailable(false);
        players().setPlayerAuthentication(false);
        players().getCurrentPlayerData()->setServerPlayerId(-1);

        receive(c.message);

        EXPECT_EQ(eventLog.heard, Texts{c.event});
        EXPECT_TRUE(players().getPlayerAuthentication());
        EXPECT_EQ(players().getRestoreAvailable(), c.restoreAvailable);
        EXPECT_EQ(players().getCurrentPlayerData()->getServerplayerId(), 77);
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(
                      ManagerConstants::_storageNames.SERVER_PLAYER_ID, -1),
                  77);
    }
}

TEST_F(SocketSessionTest, TheFirstAuthenticationOfAnInstallationIsReportedOnce) {
    receive(R"({"PACKET_ID":101,"RESPONSE_CODE":0,"PLAYER_ID":5})");
    receive(R"({"PACKET_ID":101,"RESPONSE_CODE":0,"PLAYER_ID":5})");
    EXPECT_EQ(tracked(), (Texts{"FIRST_SOCKET_AUTH", "SocketAuthComplete", "SocketAuthComplete"}));
}

TEST_F(SocketSessionTest, TheServerIdChangesOnTheMainThread) {
    players().getCurrentPlayerData()->setServerPlayerId(-1);
    std::thread readingThread([] {
        shell::callNative(&Java_com_varnholt_network_Client_sendPacketFromNative,
                          R"({"PACKET_ID":101,"RESPONSE_CODE":0,"PLAYER_ID":9})");
    });
    readingThread.join();
    // The join shows that the reading thread is done with the message, yet the id is still -1: the
    // change to 9 waits for the drain. Written directly, it could race with main-thread code that
    // reads the player data.
    EXPECT_EQ(players().getCurrentPlayerData()->getServerplayerId(), -1) << "not before the main thread runs";
    pump.drain();
    EXPECT_EQ(players().getCurrentPlayerData()->getServerplayerId(), 9);
}

TEST_F(SocketSessionTest, AnEventRaisedBeforeTheDispatcherIsEnabledArrivesOnceItIs) {
    // The dispatcher is off both when the event is raised and when the main thread runs, so an
    // event offered just once would be lost here.
    EventLog::dispatcher().setEnabled(false);
    std::thread readingThread([] {
        shell::callNative(&Java_com_varnholt_network_Client_sendPacketFromNative,
                          R"({"PACKET_ID":101,"RESPONSE_CODE":0,"PLAYER_ID":9})");
    });
    readingThread.join();
    pump.drain();
    EXPECT_TRUE(eventLog.heard.empty());

    EventLog::dispatcher().setEnabled(true);
    EXPECT_TRUE(pump.waitFor([&] { return !eventLog.heard.empty(); }));
    pump.drain();
    EXPECT_EQ(eventLog.heard, Texts{"SOCKETAUTHENTICATED"});
}

TEST_F(SocketSessionTest, CountsThePlayersOnline) {
    receive(R"({"PACKET_ID":102,"RESPONSE_CODE":0,"ONLINE_PLAYERS":1234})");
    EXPECT_EQ(players().getNumberOfOnlinePlayers(), 1234);
}

TEST_F(SocketSessionTest, TableMessagesGoToTheQueueExactlyAsReceived) {
    // The uneven spaces, the key order and the escape, which the raw string keeps as a backslash
    // and five characters, could change if the message were parsed and written out again. Equality
    // shows that the queue gets the received text itself.
    const std::string fetch = R"({ "RESPONSE_CODE": 0, "PACKET_ID": 213, "FETCHED_CARD": 5 , "X":"\u00e9"})";
    receive(fetch);
    receive(R"({"PACKET_ID":215,"RESPONSE_CODE":3})"); // refused: never queued
    receive(R"({"PACKET_ID":201,"RESPONSE_CODE":0})");
    EXPECT_EQ(dispatcher->waitForHanded(1), Texts{fetch});
    dispatcher->complete();
    EXPECT_EQ(dispatcher->waitForHanded(2), (Texts{fetch, R"({"PACKET_ID":201,"RESPONSE_CODE":0})"}));
}

TEST_F(SocketSessionTest, MalformedRefusedAndUnknownMessagesChangeNothing) {
    // Covers text that is not a complete JSON object, a PACKET_ID or RESPONSE_CODE that is missing
    // or not a number, and well-formed messages that are refused or have an unknown id. 200 lies
    // just below 201, which is queued as a table message, and the refused 102 must not bring its 9
    // players into the count.
    const char* messages[] = {
        "",
        "not json",
        R"({"PACKET_ID":101,"RESPONSE_CODE":0)",
        R"([{"PACKET_ID":101,"RESPONSE_CODE":0}])",
        R"({"PACKET_ID":101})",
        R"({"PACKET_ID":101,"RESPONSE_CODE":"0"})",
        R"({"PACKET_ID":101,"RESPONSE_CODE":1})",
        R"({"PACKET_ID":213,"RESPONSE_CODE":null})",
        R"({"PACKET_ID":"213","RESPONSE_CODE":0})",
        R"({"PACKET_ID":150,"RESPONSE_CODE":0})",
        R"({"PACKET_ID":200,"RESPONSE_CODE":0})",
        R"({"RESPONSE_CODE":0})",
        R"({"PACKET_ID":102,"RESPONSE_CODE":7,"ONLINE_PLAYERS":9})",
    };
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        receive(message);
    }
    EXPECT_TRUE(eventLog.heard.empty());
    EXPECT_TRUE(tracked().empty());
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(queue().getQueueSize(), 0u);
    EXPECT_FALSE(players().getPlayerAuthentication());
    EXPECT_EQ(players().getNumberOfOnlinePlayers(), 0);
    EXPECT_EQ(dispatcher->waitForHanded(0), Texts{});
}

// Back from the background during a hand, the table is rebuilt from the game sync answer, not
// from what queued up while the app was away.
TEST_F(SocketSessionTest, AnAcceptedPauseEmptiesTheQueueBeforeTheGameSyncAndReleasesIt) {
    queue().appBackground();
    receive(R"({"PACKET_ID":212,"RESPONSE_CODE":0})");
    receive(R"({"PACKET_ID":213,"RESPONSE_CODE":0})");
    ASSERT_EQ(queue().getQueueSize(), 2u);

    // Acceptance takes the queue from 2 to 0 before the game sync goes out, and ends the hold.
    // Emptying after the request could throw away messages that belong to the answer, and ending
    // the hold before the emptying could hand out the stale 212. The recorded size 0 checks the
    // first point; 208 coming out first shows that both old messages are gone.
    receive(R"({"PACKET_ID":118,"RESPONSE_CODE":0})");

    EXPECT_EQ(sent(), Texts{R"({"REQCODE":"18","IN_GAME":true})"});
    EXPECT_EQ(queueSizeAtEachWrite, std::vector<size_t>{0});
    receive(R"({"PACKET_ID":208,"RESPONSE_CODE":0})");
    EXPECT_EQ(dispatcher->waitForHanded(1), Texts{R"({"PACKET_ID":208,"RESPONSE_CODE":0})"});
}

TEST_F(SocketSessionTest, ARefusedPauseTellsTheTableAndKeepsTheQueueHeld) {
    queue().appBackground();
    receive(R"({"PACKET_ID":213,"RESPONSE_CODE":0})");
    // 118 is acted on even when its RESPONSE_CODE is not 0, where a refused 101, 102 or 215 is
    // dropped. No sync is sent, so no answer will rebuild the table and 213 has to stay queued.
    receive(R"({"PACKET_ID":118,"RESPONSE_CODE":1})");
    EXPECT_EQ(eventLog.heard, Texts{"PAUSE_GAME_FAIL"});
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(queue().getQueueSize(), 1u);
}

TEST_F(SocketSessionTest, SendsTheSessionRequestsThroughThePlatformClient) {
    players().getCurrentPlayerData()->setGuid("0f8e4a2c-1111-4222-8333-944445555666");
    session().authClient();
    session().sendPausePacket();
    session().sendGameSync(false);
    session().sendPacket(R"({"REQCODE":11,"ROOM_ID":4})");

    // The login is not written as a packet: it travels as the argument of the platform's
    // connectSocket. The single entry also shows that the session's own connectSocket, called in
    // SetUp, does not reach the platform client.
    EXPECT_EQ(textsSentTo(shell, shell::socketClientClassPath, "connectSocket"),
              Texts{R"({"AUTHKEY":"0f8e4a2c-1111-4222-8333-944445555666","REQCODE":"1","V":"1.0.0",)"
                    R"("OS_PLATFORM":"Android"})"});
    EXPECT_EQ(sent(), (Texts{R"({"REQCODE":"19"})", R"({"REQCODE":"18","IN_GAME":false})",
                             R"({"REQCODE":11,"ROOM_ID":4})"}));
}

TEST_F(SocketSessionTest, AsksThePlatformClientWhetherItIsConnected) {
    EXPECT_FALSE(session().isSocketConnected()) << "a client without the method counts as down";
    shell.addMethod(shell::socketClientClassPath, "isSocketConnected", "()Z", shell::ShellValue{true});
    EXPECT_TRUE(session().isSocketConnected());
}

TEST_F(SocketSessionTest, OnlyTheLatestReceiverHearsAndAReleasedOneHearsNothing) {
    {
        // This object takes over as receiver, then the fixture's session takes the role back. Its
        // destructor must release the role only if it still holds it; otherwise the session would
        // hear nothing and the count would not reach 3.
        SocketNetworkUtil other;
        other.connectSocket("any host");
        session().connectSocket("any host");
    } // `other` releases nothing it no longer holds
    receive(R"({"PACKET_ID":102,"RESPONSE_CODE":0,"ONLINE_PLAYERS":3})");
    EXPECT_EQ(players().getNumberOfOnlinePlayers(), 3);

    {
        SocketNetworkUtil other;
        other.connectSocket("any host");
    }
    receive(R"({"PACKET_ID":102,"RESPONSE_CODE":0,"ONLINE_PLAYERS":4})");
    EXPECT_EQ(players().getNumberOfOnlinePlayers(), 3) << "dropped: no receiver";
}

// Chat and alerts bypass the queue, which may be held, and go straight to the table.
TEST(SocketSessionChat, ChatAndAlertsReachTheTableWithoutWaitingInTheQueue) {
    WritableFolder folder;
    shell::DesktopShell shell;
    shell::installMainActivity(shell);
    DispatcherHarness table;
    ASSERT_TRUE(table.startTable());
    // Plays the opening until a hand is dealt with positions 2 and 3 taken, so that the table can
    // place a chat message from position 3.
    for (const char* step :
         {R"({"PACKET_ID":204,"RESPONSE_CODE":0})",
          R"({"PACKET_ID":205,"RESPONSE_CODE":0,"ROOM_ID":12,"BET":500,"PRIZE":800})",
          R"({"PACKET_ID":206,"RESPONSE_CODE":0,"ROOM_ID":12,"POSITION_IDX":2})",
          R"({"PACKET_ID":207,"RESPONSE_CODE":0,"ROOM_ID":12,"POSITION_IDX":3,)"
          R"("PLAYER_DETAILS":{"PLAYER_NAME":"Ann","PLAYER_LEVEL":4,"PLAYER_ID":31}})",
          R"({"PACKET_ID":211,"RESPONSE_CODE":0,"ROOM_ID":12,"DEALER_POSITION_IDX":3,)"
          R"("POSITION_DETAIL_LIST":[{"POSITION_IDX":2,"HAND_CARD_DETAIL":"1,2,3,4,5,6,7,8,9,10"},)"
          R"({"POSITION_IDX":3,"HAND_CARD_DETAIL":"14,15,16,17,18,19,20,21,22,23"}],)"
          R"("OPEN_DECK_CARDS":"30","CLOSED_DECK_CARDS":"31,32,33"})"})
        table.receive(step);
    // Settling lets the calls from the opening finish before the log is cleared; late ones would
    // mix with the two compared below.
    ASSERT_TRUE(table.settle());
    table.log.calls.clear();
    session().connectSocket("any host");
    // With the queue held, a message that went through it would not reach the table, so the two
    // calls can only come by the direct route.
    queue().appBackground();

    shell::callNative(&Java_com_varnholt_network_Client_sendPacketFromNative,
                      R"({"PACKET_ID":111,"RESPONSE_CODE":0,"ROOM_ID":12,"POSITION_IDX":3,"CODE":"M2"})");
    shell::callNative(&Java_com_varnholt_network_Client_sendPacketFromNative,
                      R"({"PACKET_ID":112,"RESPONSE_CODE":0,"MESSAGE":"maintenance soon"})");
    table.pump.drain();

    // The message names position 3, but the recorded call carries 2: the table's number is not the
    // one the server sends.
    EXPECT_EQ(table.log.calls, (Texts{"showChatFromOpp(M2,2)", "showAlertMessage(maintenance soon)"}));
}

// The whole path on a real socket: the desktop client, the exports, the session, the queue and
// the connection watch, against a scripted server on 127.0.0.1.
TEST(SocketSessionOverTcp, AuthenticatesQueuesTableMessagesAndReportsTheLoss) {
    WritableFolder folder;
    engine::testing::Pump pump;
    EventLog eventLog;
    ScriptedPeer peer;
    shell::DesktopShell shell;
    shell::installMainActivity(shell);
    shell::installSocketClient(shell, "127.0.0.1", peer.port());
    players().getCurrentPlayerData()->setGuid("guid-7");

    players().connectSocket("host named by the server");
    RecordingDispatcher dispatcher(queue());
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.readLine(), R"({"AUTHKEY":"guid-7","REQCODE":"1","V":"1.0.0","OS_PLATFORM":"Android"})");
    EXPECT_TRUE(pump.waitFor([] { return ConnectionManager::getInstance()->isSocketConnected(); }));
    EXPECT_TRUE(session().isSocketConnected());

    // The first send ends inside message 211, so 101 may be handled before 211 is complete. 211
    // goes to the queue and raises no event, which is why the wait below expects two events, the
    // connection and the authentication.
    peer.send("{\"PACKET_ID\":101,\"RESPONSE_CODE\":0,\"PLAYER_ID\":31}\n{\"PACKET_ID\":211,");
    peer.send("\"RESPONSE_CODE\":0,\"ROOM_ID\":8}\n");
    EXPECT_TRUE(pump.waitFor([&] { return eventLog.heard.size() == 2; }));
    EXPECT_EQ(eventLog.heard, (Texts{"SOCKETCONNECTED", "SOCKETAUTHENTICATED"}));
    EXPECT_EQ(dispatcher.waitForHanded(1), Texts{R"({"PACKET_ID":211,"RESPONSE_CODE":0,"ROOM_ID":8})"});
    EXPECT_EQ(players().getCurrentPlayerData()->getServerplayerId(), 31);

    session().sendPausePacket();
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":"19"})");

    peer.closeClient();
    // Losing the stream takes back the authentication that message 101 gave, as well as the
    // connected state.
    EXPECT_TRUE(pump.waitFor([] { return !ConnectionManager::getInstance()->isSocketConnected(); }));
    EXPECT_FALSE(players().getPlayerAuthentication());
    EXPECT_FALSE(session().isSocketConnected());
}

} // namespace
