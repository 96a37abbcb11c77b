#include "Interruption.h"
#include "online/FrameworkPacket.h"

namespace {

using faults::Interruption;
using faults::Millis;
using namespace reference_server;

refserver::ServerOptions withGrace(Millis grace) {
    auto options = faults::interruptionOptions();
    options.hall.reconnectGraceMs = grace;
    return options;
}

// The line goes away in the middle of a hand, on the virtual clock of the server and the library.
class Outage : public Interruption {
protected:
    explicit Outage(Millis grace) : Interruption(withGrace(grace), ServerTime::Virtual) {}
};

// The server keeps the seat for 90 s: an outage of 60 s ends in the restore of the same hand.
class OutageWithinTheGrace : public Outage {
protected:
    OutageWithinTheGrace() : Outage(90'000) {}
};

TEST_F(OutageWithinTheGrace, TheHandIsRestoredAndEndsWithTheServersBalanceAndLevel) {
    playIntoTheHand();
    ASSERT_FALSE(HasFatalFailure());
    const int roomsSynced = static_cast<int>(serverLines(208).size());
    loseTheLineFor(60'000);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(heardCount("RESTOREAVAILABLE"), 1);
    // The lobby took the restore: one game sync, answered with the table as it stands.
    ASSERT_TRUE(playUntil([&] {
        return LobbyScene::getRunningLobby() == nullptr && play.saw("onGameSyncRestoreUI()");
    })) << "the table was not restored; lobby "
        << (LobbyScene::getRunningLobby() != nullptr) << " ready "
        << (LobbyScene::getRunningLobby() && LobbyScene::getRunningLobby()->isLobbyReady()) << " " << story();
    const auto sent = link.linesFromClient();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), FrameworkPacket::createGameSyncRequest(false)), 1);
    EXPECT_EQ(static_cast<int>(serverLines(208).size()), roomsSynced + 1);

    ASSERT_TRUE(playUntil([&] { return play.handsEnded >= 1; })) << "the restored hand never ended";
    ASSERT_TRUE(settle()) << "a message was never completed";
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0) << "two messages shown at once";
    EXPECT_EQ(refusals(), std::vector<std::string>{});
    ASSERT_TRUE(playUntil([&] { return clientBalance() == serverBalance(); }))
        << "client " << clientBalance() << ", server " << serverBalance();
    const auto account = server.accounts().findByGuid(players().getCurrentPlayerData()->getGuid());
    EXPECT_EQ(players().getCurrentPlayerData()->getLevelNumber(), account->level);
}

// The server keeps the seat for 60 s: after 90 s without a line the seat is gone with its stake,
// and the player is back in the lobby, signed in, with the balance the server holds.
class OutageLongerThanTheGrace : public Outage {
protected:
    OutageLongerThanTheGrace() : Outage(60'000) {}
};

TEST_F(OutageLongerThanTheGrace, TheSeatIsLostAndThePlayerIsInTheLobbyWithTheServersBalance) {
    playIntoTheHand();
    ASSERT_FALSE(HasFatalFailure());
    loseTheLineFor(90'000);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(heardCount("RESTOREAVAILABLE"), 0) << "a restore offered for a seat the server let go";
    ASSERT_TRUE(playUntil([&] { return lobbyInPlay() != nullptr; }))
        << "the lobby does not let the player play";
    EXPECT_EQ(lobbyInPlay()->getBanner(), LobbyScene::Banner::Hidden);
    EXPECT_EQ(play.handsEnded, 0);
    EXPECT_EQ(serverBalance(), balanceBefore - STAKE) << "the stake of the hand left behind";
    EXPECT_EQ(clientBalance(), serverBalance());
    const auto account = server.accounts().findByGuid(players().getCurrentPlayerData()->getGuid());
    EXPECT_EQ(players().getCurrentPlayerData()->getLevelNumber(), account->level);
    // Nothing of the old table follows the player into the lobby.
    const auto heardSoFar = link.linesFromServer().size();
    for (Millis waited = 0; waited < RETRY_MS; waited += STEP_MS)
        step();
    EXPECT_NE(LobbyScene::getRunningLobby(), nullptr);
    EXPECT_EQ(link.linesFromServer().size(), heardSoFar);
}

} // namespace
