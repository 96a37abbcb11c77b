#include "ReferenceServerFixture.h"

namespace {

using namespace reference_server;

TEST_F(ReferenceServerTest, WholeHandsWithARestoreInTheMiddle) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    EXPECT_EQ(clientBalance(), serverBalance()) << "the registration names the server's balance";

    sitDown();
    std::vector<std::pair<int, int>> balancesAtDeals; // client, server, once the stake is paid
    play.onShown = [&](const std::string& call, const GameState& shownTable) {
        checkCards(call, shownTable);
        if (call.starts_with("showAllOpponents"))
            balancesAtDeals.emplace_back(clientBalance(), serverBalance());
    };

    // The first hand to its end and the deal of the second.
    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 1 && play.deals == 2; })) << play.calls.size();

    // Mid-hand, on the player's turn, the line goes down.
    // Cut once: a turn asked about again before the reconnect must not cut the new line too.
    TableView beforeDrop;
    bool cut = false;
    play.holdTurn = [&] {
        if (cut)
            return link.connections() == 1;
        cut = true;
        beforeDrop = TableView::of(table());
        link.cut();
        return true;
    };
    ASSERT_TRUE(runUntil([&] { return heard("RESTOREAVAILABLE"); }))
        << "no restore offered after the reconnect";
    EXPECT_EQ(link.connections(), 2);
    // What the lobby does with a restore on offer.
    players().getCurrentSocketNetworkUtil()->sendGameSync(false);
    queue().appForeground();
    players().setRestoreAvailable(false);
    ASSERT_TRUE(runUntil([&] { return play.saw("onGameSyncTurnStart(1)"); })) << "the table was not rebuilt";
    ASSERT_EQ(serverLines(208).size(), 1u);
    EXPECT_EQ(TableView::of(table()), beforeDrop) << "the server's table after the restore";

    // The rest of that hand, the next one, and the deal after it.
    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 3 && play.deals == 4; })) << play.calls.size();
    play.holdTurn = [] { return true; };
    ASSERT_TRUE(settle()) << "a message was never completed";
    controller().onLeaveRoom();
    ASSERT_TRUE(runUntil([&] { return !serverLines(237).empty(); }));
    ASSERT_TRUE(settle()) << "a message was never completed";

    EXPECT_EQ(refusals(), std::vector<std::string>{}) << "the server refused what the client sent";
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0) << "two messages shown at once";
    EXPECT_EQ(play.timeouts, 0);
    ASSERT_EQ(balancesAtDeals.size(), 4u);
    for (const auto& [client, server] : balancesAtDeals)
        EXPECT_EQ(client, server) << "balances after the payout and the next stake";
    // The seeded deals give the player and the bots spreads, hits and knocks of their own, a stock
    // rebuilt from the discard pile and a hand drawn when it runs out again.
    const std::set<int> expected = {101, 102, 204, 205, 206, 207, 208, 211, 212, 213, 214,
                                    215, 216, 219, 220, 221, 222, 230, 237, 270, 271};
    const std::set<int> seen = serverIds();
    EXPECT_TRUE(std::includes(seen.begin(), seen.end(), expected.begin(), expected.end()));
    auto reshuffles = [&](int id) {
        const auto draws = serverLines(id);
        return std::count_if(draws.begin(), draws.end(), [](const Line& draw) {
            return draw.document["CLOSED_DECK_CARDS"].GetStringLength() > 0;
        });
    };
    EXPECT_GT(reshuffles(213) + reshuffles(214), 0);
    const auto ends = serverLines(271);
    EXPECT_TRUE(std::any_of(ends.begin(), ends.end(),
                            [](const Line& end) { return end.document["DRAWN"].GetBool(); }));
}

// The session's own requests against the server's answers: a pause outside a hand is refused, a
// chat code comes back to the table, and a pause during a hand rebuilds it from the game sync
// the session sends on the acceptance, as after a spell in the background.
TEST_F(ReferenceServerTest, PauseChatAndResumeFromTheBackground) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    auto* session = players().getCurrentSocketNetworkUtil();
    session->sendPausePacket();
    ASSERT_TRUE(runUntil([&] { return heard("PAUSE_GAME_FAIL"); })) << "a pause without a hand is refused";

    bool resumed = false;
    play.holdTurn = [&] { return !resumed; };
    sitDown();
    ASSERT_TRUE(runUntil([&] { return play.saw("playerTurnStart()"); }));
    controller().sendChatMessage("M3");
    ASSERT_TRUE(runUntil([&] { return play.saw("showChatFromOpp(M3,1)"); })) << "the chat did not come back";

    const TableView beforePause = TableView::of(table());
    queue().appBackground();
    session->sendPausePacket();
    ASSERT_TRUE(runUntil([&] { return play.saw("onGameSyncTurnStart(1)"); })) << "the table was not rebuilt";
    resumed = true;
    EXPECT_EQ(TableView::of(table()), beforePause) << "the server's table after the resume";
    EXPECT_EQ(Line(serverLines(208).front().text).number("ROOM_STATE"), 3);

    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 1 && play.deals == 2; })) << play.calls.size();
    play.holdTurn = [] { return true; };
    controller().onLeaveRoom();
    ASSERT_TRUE(runUntil([&] { return !serverLines(237).empty(); }));
    ASSERT_TRUE(settle()) << "a message was never completed";

    ASSERT_EQ(refusals().size(), 1u);
    EXPECT_EQ(Line(refusals().front()).id(), 118);
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0);
    EXPECT_EQ(clientBalance(), serverBalance());
}

// Turns that run out while the player does nothing: the server draws and discards for the player
// and takes the seat after the third, which the player then learns from the refused pause.
class ReferenceServerTimeoutTest : public ReferenceServerTest {
protected:
    static constexpr int TURN_MS = 300;

    ReferenceServerTimeoutTest() : ReferenceServerTest(shortTurns()) {}

    static refserver::ServerOptions shortTurns() {
        auto options = serverOptions();
        options.hall.rules.turnMs = TURN_MS;
        return options;
    }
};

TEST_F(ReferenceServerTimeoutTest, TheServerPlaysMissedTurnsThenTakesTheSeat) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    play.holdTurn = [] { return true; };
    sitDown();
    ASSERT_TRUE(runUntil([&] { return play.timeouts == 3; })) << play.calls.size();
    ASSERT_TRUE(runUntil([&] { return !serverLines(112).empty(); })) << "no word of the lost seat";
    ASSERT_TRUE(settle()) << "a message was never completed";

    queue().appBackground();
    players().getCurrentSocketNetworkUtil()->sendPausePacket();
    ASSERT_TRUE(runUntil([&] { return heard("PAUSE_GAME_FAIL"); })) << "the pause found a seat";

    EXPECT_EQ(serverLines(213).size(), 3u);
    for (const auto& line : serverLines(213))
        EXPECT_TRUE(line.document["TIMED_OUT"].GetBool()) << line.text;
    EXPECT_EQ(serverLines(215).size(), 3u);
    // The alert bypasses the queue, so it shows up as soon as it arrives.
    EXPECT_TRUE(std::any_of(play.calls.begin(), play.calls.end(),
                            [](const std::string& call) { return call.starts_with("showAlertMessage("); }));
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0);
    EXPECT_EQ(clientBalance(), serverBalance()) << "the stake of the abandoned hand is lost on both sides";
}

// A change of opponent during the countdown to the next hand: the play code as a number moves
// the player to another table at the same stake, where play goes on.
class ReferenceServerChangeTest : public ReferenceServerTest {
protected:
    ReferenceServerChangeTest() : ReferenceServerTest(longCountdown()) {}

    // The next hand at the first table never comes while the test looks.
    static refserver::ServerOptions longCountdown() {
        auto options = serverOptions();
        options.hall.rules.restartMs = 60'000;
        return options;
    }
};

TEST_F(ReferenceServerChangeTest, ChangeOfOpponentMovesThePlayerToAnotherTable) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    sitDown();
    ASSERT_TRUE(runUntil([&] { return play.saw("restartWithCounter(60)"); })) << play.calls.size();
    const int firstRoom = handler().getRoomId();
    controller().onChangeOpponentClick();
    ASSERT_TRUE(runUntil([&] { return play.deals == 2; })) << "no deal at the new table";
    EXPECT_NE(handler().getRoomId(), firstRoom);
    EXPECT_EQ(table().getCurrentRoomId(), handler().getRoomId());

    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 2; })) << play.calls.size();
    play.holdTurn = [] { return true; };
    controller().onLeaveRoom();
    ASSERT_TRUE(runUntil([&] { return !serverLines(237).empty(); }));
    ASSERT_TRUE(settle()) << "a message was never completed";

    EXPECT_EQ(serverLines(204).size(), 2u);
    EXPECT_EQ(serverLines(205).size(), 2u);
    EXPECT_EQ(refusals(), std::vector<std::string>{});
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0);
    EXPECT_EQ(clientBalance(), serverBalance());
}

} // namespace
