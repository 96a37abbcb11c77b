#include "Interruption.h"

namespace {

using faults::Interruption;
using faults::Millis;
using namespace reference_server;

// The reference server keeps its accounts in a database file, stops in the middle of a hand and
// starts again on the same file: a new process, as far as the library can tell. Its tables run on
// real time; the library's reconnect waits run on the test's clock.
class ServerRestart : public Interruption {
protected:
    ServerRestart() : Interruption(faults::interruptionOptions(), ServerTime::Real, Accounts::InAFile) {}
};

TEST_F(ServerRestart, TheLibraryRegistersAgainAndEndsInTheLobbyWithTheBalanceTheServerHolds) {
    playIntoTheHand();
    ASSERT_FALSE(HasFatalFailure());
    const int sessionsBefore = sessions();
    registrations.clear();

    server.stop();
    // The library notices at once: its line closes with the server.
    awaitTheRetry();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(holdUntil([&] { return !registrations.empty(); })) << "no registration after the loss";
    EXPECT_EQ(registrations, std::vector<std::string>{"no answer"}) << "the server was down";
    ASSERT_TRUE(holdUntil([] { return LobbyScene::getRunningLobby() != nullptr; }));

    ASSERT_TRUE(startTheServerAgain()) << "the server could not start again";
    // Nothing happens before the library's next attempt, 30 s after the first.
    const Millis first = waits->now();
    ASSERT_TRUE(playUntil([&] { return waits->now() - first + STEP_MS >= RETRY_MS; }));
    EXPECT_EQ(sessions(), sessionsBefore);
    EXPECT_EQ(registrations.size(), 1u);
    ASSERT_TRUE(nextAttemptRestoresTheSession()) << "the session did not come back";
    EXPECT_EQ(waits->now() - first, RETRY_MS);
    EXPECT_EQ(registrations, (std::vector<std::string>{"no answer", "accepted"}));
    // The restarted server knows nothing of the table: no restore, the player stays in the lobby.
    EXPECT_EQ(heardCount("RESTOREAVAILABLE"), 0);
    ASSERT_TRUE(playUntil([&] { return lobbyInPlay() != nullptr; }))
        << "the lobby does not let the player play";
    EXPECT_EQ(lobbyInPlay()->getBanner(), LobbyScene::Banner::Hidden);

    // The hand the stop cut short was never decided: its stake went back to the player.
    EXPECT_EQ(account().balance, balanceBefore);
    EXPECT_EQ(clientBalance(), account().balance);
    EXPECT_EQ(players().getCurrentPlayerData()->getLevelNumber(), account().level);
    EXPECT_EQ(players().getCurrentPlayerData()->getServerplayerId(), account().id);
}

} // namespace
