#pragma once

// The first hand interrupted after each of its messages in turn: a minute's outage within the
// server's grace, a longer one past it, a restart of the server. Whatever the moment, nothing is
// applied twice, the player's chips are the server's afterwards, and the player ends at the
// restored table or in the lobby, as the server decided.

#include "Interruption.h"

#include <ostream>
#include <sstream>

namespace faults {

enum class Kind { ShortOutage, LongOutage, Restart };

struct Cut {
    Kind kind;
    int afterMessage; // counted from the deal of the first hand
};

inline std::ostream& operator<<(std::ostream& out, const Cut& cut) {
    constexpr const char* names[] = {"outage60sIn90sGrace", "outage90sIn60sGrace", "restart"};
    return out << names[static_cast<int>(cut.kind)] << "After" << cut.afterMessage;
}

inline std::vector<Cut> everyMessage(int last) {
    std::vector<Cut> cuts;
    for (Kind kind : {Kind::ShortOutage, Kind::LongOutage, Kind::Restart})
        for (int n = 0; n <= last; ++n)
            cuts.push_back({kind, n});
    return cuts;
}

inline std::string cutName(const ::testing::TestParamInfo<Cut>& info) {
    std::ostringstream name;
    name << info.param;
    return name.str();
}

inline refserver::ServerOptions optionsFor(Kind kind) {
    auto options = interruptionOptions();
    options.hall.reconnectGraceMs = kind == Kind::ShortOutage ? 90'000 : 60'000;
    return options;
}

// The first hand of a run, cut after the message its parameter names.
class InterruptedHand : public Interruption, public ::testing::WithParamInterface<Cut> {
protected:
    InterruptedHand()
        : Interruption(optionsFor(GetParam().kind),
                       GetParam().kind == Kind::Restart ? ServerTime::Real : ServerTime::Virtual,
                       GetParam().kind == Kind::Restart ? Accounts::InAFile : Accounts::InMemory) {}

    void interrupt() {
        switch (GetParam().kind) {
        case Kind::ShortOutage:
            loseTheLineFor(60'000);
            return;
        case Kind::LongOutage:
            loseTheLineFor(90'000);
            return;
        case Kind::Restart:
            server.stop();
            awaitTheRetry();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(startTheServerAgain()) << "the server could not start again";
            ASSERT_TRUE(nextAttemptRestoresTheSession()) << "the session did not come back; " << story();
            return;
        }
    }

    void expectTheChipsOfTheServer() {
        EXPECT_EQ(cardFaults, std::vector<std::string>{});
        EXPECT_EQ(play.overlaps, 0) << "two messages shown at once";
        ASSERT_TRUE(playUntil([&] { return clientBalance() == account().balance; }))
            << "client " << clientBalance() << ", server " << account().balance;
        EXPECT_EQ(reference_server::players().getCurrentPlayerData()->getLevelNumber(), account().level);
    }

    void playTheInterruptedHand() {
        ASSERT_TRUE(serverStarted);
        registerAndAuthenticate();
        balanceBefore = serverBalance();
        sitDown();
        ASSERT_TRUE(playUntil(
            [&] { return messagesSinceTheDeal() >= GetParam().afterMessage || play.handsEnded > 0; }));
        if (play.handsEnded > 0 || handDecided())
            GTEST_SKIP() << "the hand was over before message " << GetParam().afterMessage;
        interrupt();
        ASSERT_FALSE(HasFatalFailure());

        if (GetParam().kind == Kind::ShortOutage) {
            ASSERT_EQ(heardCount("RESTOREAVAILABLE"), 1);
            ASSERT_TRUE(playUntil([&] { return play.handsEnded >= 1; }))
                << "the restored hand never ended; " << story();
            ASSERT_TRUE(settle()) << "a message was never completed";
            EXPECT_EQ(refusals(), std::vector<std::string>{});
            expectTheChipsOfTheServer();
            return;
        }
        EXPECT_EQ(heardCount("RESTOREAVAILABLE"), 0);
        ASSERT_TRUE(playUntil([&] { return lobbyInPlay() != nullptr; }))
            << "the lobby does not let the player play";
        expectTheChipsOfTheServer();
        // A restart pays back the stake of the hand it cut short. (During a long outage the bots may
        // end the hand and deal the next one before the seat goes: no one figure to expect there.)
        if (GetParam().kind == Kind::Restart && !handDecided()) {
            EXPECT_EQ(account().balance, balanceBefore);
        }
    }
};

} // namespace faults
