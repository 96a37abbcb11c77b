/*
 * Runs the life-cycle handlers of AppLifecycle against a FakeAppServices whose fields describe the
 * situation, then compares the recorded calls with an exact list, so order counts as much as
 * content. Tables cover going to the background, coming back with a socket and clicking an ad. The
 * tests without a socket also listen on the engine's own event dispatcher, which is shared by the
 * whole process and therefore has to be left as it was found.
 */
#include "app/AppLifecycle.h"

#include "FakeAppServices.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/testing/Pump.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

const std::string SOCKETNOTCONNECTED{ManagerConstants::_customListenerNames.SOCKETNOTCONNECTED};

TEST(AppLifecycleTest, BackgroundLeavesATableThatWaitsOrIsOverUnlessAnAdCausedIt) {
    struct Case {
        const char* label;
        TableFlowState state;
        bool adFlag;
        bool leaves;
    };
    // The ad flag spares only a finished round: with it set, RoundOver sends no leave request,
    // while WaitingForSeat sends one either way. Playing and NoTable stay silent in the cases
    // listed.
    const Case cases[] = {
        {"no table", TableFlowState::NoTable, false, false},
        {"waiting for a seat", TableFlowState::WaitingForSeat, false, true},
        {"waiting for a seat, ad", TableFlowState::WaitingForSeat, true, true},
        {"playing", TableFlowState::Playing, false, false},
        {"playing, ad", TableFlowState::Playing, true, false},
        {"round over", TableFlowState::RoundOver, false, true},
        {"round over, ad", TableFlowState::RoundOver, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new fake for each case, so that calls recorded for one row can't leak into the next.
        FakeAppServices services;
        services.state = c.state;
        services.adFlag = c.adFlag;

        AppLifecycle(services).applicationDidEnterBackground();

        // The leave request has a fixed place, after the plug-in session ends and before
        // appBackground. Waiting for a seat thus gives endPluginSession, sendLeaveRoomRequest,
        // appBackground, pauseAudio.
        Calls expected{"endPluginSession"};
        if (c.leaves)
            expected.push_back("sendLeaveRoomRequest");
        expected.insert(expected.end(), {"appBackground", "pauseAudio"});
        EXPECT_EQ(services.calls, expected);
        EXPECT_TRUE(services.queueHeld);
    }
}

TEST(AppLifecycleTest, ForegroundWithTheSocketConnectedFollowsTheTableFlowState) {
    struct Case {
        const char* label;
        TableFlowState state;
        bool adFlag;
        bool tableScene;
        bool lobbyScene;
        Calls after; // what follows resuming the plug-in session and the sound
    };
    // The ad flag appends enterForegroundAfterFB(false) and a further appForeground to what the
    // state gives, so appForeground can occur twice. For RoundOver it also drops showNewLobby: the
    // player stays in the scene that is running, and the bonus timer is updated only if that is
    // the lobby. Playing without the table scene expects nothing beyond the common start.
    const Case cases[] = {
        {"waiting for a seat",
         TableFlowState::WaitingForSeat,
         false,
         false,
         false,
         {"showNewLobby", "appForeground"}},
        {"waiting for a seat, ad",
         TableFlowState::WaitingForSeat,
         true,
         false,
         false,
         {"showNewLobby", "appForeground", "enterForegroundAfterFB(false)", "appForeground"}},
        {"playing at the table", TableFlowState::Playing, false, true, false, {"sendPausePacket"}},
        {"playing at the table, ad",
         TableFlowState::Playing,
         true,
         true,
         false,
         {"sendPausePacket", "enterForegroundAfterFB(false)", "appForeground"}},
        {"playing, table scene not running", TableFlowState::Playing, false, false, true, {}},
        {"round over", TableFlowState::RoundOver, false, true, false, {"showNewLobby", "appForeground"}},
        {"round over, ad, in the lobby",
         TableFlowState::RoundOver,
         true,
         false,
         true,
         {"appForeground", "updateBonusTimer", "enterForegroundAfterFB(false)", "appForeground"}},
        {"round over, ad, at the table",
         TableFlowState::RoundOver,
         true,
         true,
         false,
         {"appForeground", "enterForegroundAfterFB(false)", "appForeground"}},
        {"no table, in the lobby",
         TableFlowState::NoTable,
         false,
         false,
         true,
         {"appForeground", "updateBonusTimer"}},
        {"no table, elsewhere", TableFlowState::NoTable, false, false, false, {"appForeground"}},
        {"no table, ad",
         TableFlowState::NoTable,
         true,
         false,
         true,
         {"appForeground", "updateBonusTimer", "enterForegroundAfterFB(false)", "appForeground"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeAppServices services;
        services.state = c.state;
        services.adFlag = c.adFlag;
        services.tableSceneRunning = c.tableScene;
        services.lobbySceneRunning = c.lobbyScene;

        AppLifecycle(services).applicationWillEnterForeground();

        // These two calls open the list in every case, whatever the state; the row supplies only
        // the rest.
        Calls expected{"startPluginSession", "resumeAudio"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(services.calls, expected);
    }
}

// Uses one AppLifecycle for the whole round trip. Going to the background holds the queue through
// appBackground, and coming back in the Playing state sends the pause packet without calling
// appForeground, so nothing releases it.
TEST(AppLifecycleTest, BackAtTheTableDuringAHandSendsOnePausePacketAndKeepsTheQueueHeld) {
    FakeAppServices services;
    services.state = TableFlowState::Playing;
    services.tableSceneRunning = true;
    AppLifecycle lifecycle(services);

    lifecycle.applicationDidEnterBackground();
    lifecycle.applicationWillEnterForeground();

    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "sendPausePacket"), 1);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "sendLeaveRoomRequest"), 0);
    EXPECT_TRUE(services.queueHeld);
}

// Looks at the engine's real director, because stopping and restarting the loop leaves no entry in
// the fake's calls.
TEST(AppLifecycleTest, AnimationLoopStopsInTheBackgroundAndRestartsInTheForeground) {
    FakeAppServices services;
    AppLifecycle lifecycle(services);
    auto* director = engine::Director::getInstance();

    lifecycle.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    lifecycle.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
}

// Counts the announcements heard while it is in scope. The callback captures this, so the
// destructor has to take it off the dispatcher; it does so by event name, which drops other
// listeners of that event too.
struct SocketNotConnectedListener {
    int heard = 0;
    SocketNotConnectedListener() {
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            SOCKETNOTCONNECTED, [this](engine::EventCustom*) { ++heard; });
    }
    ~SocketNotConnectedListener() {
        engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(SOCKETNOTCONNECTED);
    }
};

TEST(AppLifecycleTest, ForegroundWithoutSocketAnnouncesItAtOnceAndReleasesTheQueue) {
    engine::testing::Pump pump;
    SocketNotConnectedListener listener;
    FakeAppServices services;
    services.socketConnected = false;
    services.state = TableFlowState::Playing;
    services.tableSceneRunning = true;
    // Set beforehand so that the release can be seen: the fake starts with the queue free, and the
    // last check would otherwise pass without any call to appForeground.
    services.queueHeld = true;

    AppLifecycle(services).applicationWillEnterForeground();

    // No frame has been pumped since the handler ran, so the announcement must have been made
    // inside the call itself.
    EXPECT_EQ(listener.heard, 1);
    // The state is Playing at the table, which with a socket would send a pause packet; without
    // one, appForeground takes its place.
    EXPECT_EQ(services.calls, (Calls{"startPluginSession", "resumeAudio", "appForeground"}));
    EXPECT_FALSE(services.queueHeld);
}

TEST(AppLifecycleTest, ForegroundWithoutSocketWaitsForTheDispatcherAndAnnouncesOnce) {
    engine::testing::Pump pump;
    SocketNotConnectedListener listener;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A disabled dispatcher delivers nothing, which forces the announcement to wait. The service
    // calls below are expected at once all the same.
    dispatcher->setEnabled(false);
    FakeAppServices services;
    services.socketConnected = false;

    AppLifecycle(services).applicationWillEnterForeground();
    EXPECT_EQ(services.calls, (Calls{"startPluginSession", "resumeAudio", "appForeground"}));
    EXPECT_FALSE(pump.waitFor([&] { return listener.heard > 0; }, std::chrono::milliseconds(700)));

    // Lets the pending announcement through and also restores the shared dispatcher for later
    // tests.
    dispatcher->setEnabled(true);
    EXPECT_TRUE(pump.waitFor([&] { return listener.heard > 0; }, std::chrono::seconds(5)));
    // One more second gives a repeated announcement time to show up before the count is checked.
    pump.advance(1.0);
    EXPECT_EQ(listener.heard, 1);
}

TEST(AppLifecycleTest, AdClickLeavesOnlyAFinishedRound) {
    struct Case {
        const char* label;
        TableFlowState state;
        Calls expected;
    };
    // Only RoundOver acts, leaving the room before enterForegroundAfterFB(false). An empty list
    // means that no action was recorded; the fake doesn't log the questions it is asked.
    const Case cases[] = {
        {"round over", TableFlowState::RoundOver, {"sendLeaveRoomRequest", "enterForegroundAfterFB(false)"}},
        {"playing", TableFlowState::Playing, {}},
        {"waiting for a seat", TableFlowState::WaitingForSeat, {}},
        {"no table", TableFlowState::NoTable, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeAppServices services;
        services.state = c.state;
        AppLifecycle(services).onFbAdsClick();
        EXPECT_EQ(services.calls, c.expected);
    }
}

} // namespace
