#pragma once

// A whole hand against the reference server with the line dropped right after the n-th message
// in one direction: the library notices, registers again, takes the restore the server offers
// (or sits down again when the drop came before the deal) and plays the hand to its end. In every
// run the table never holds a card twice, no message is shown over another, and the balance and
// level are the server's afterwards.

#include "../integration/ReferenceServerFixture.h"

#include <ostream>
#include <string>

namespace faults {

struct Drop {
    FaultProxy::Way way;
    int afterMessage;
    int hands = 1; // how many hands the run plays to their end
};

inline std::ostream& operator<<(std::ostream& out, const Drop& drop) {
    return out << (drop.way == FaultProxy::Way::FromServer ? "server" : "client") << drop.afterMessage << "of"
               << drop.hands;
}

// Every message index from 1 to `last` in both directions.
inline std::vector<Drop> everyIndex(int lastFromServer, int lastFromClient, int hands) {
    std::vector<Drop> drops;
    for (int n = 1; n <= lastFromServer; ++n)
        drops.push_back({FaultProxy::Way::FromServer, n, hands});
    for (int n = 1; n <= lastFromClient; ++n)
        drops.push_back({FaultProxy::Way::FromClient, n, hands});
    return drops;
}

inline std::string dropName(const ::testing::TestParamInfo<Drop>& info) {
    std::ostringstream name;
    name << info.param;
    return name.str();
}

class LineDrop : public reference_server::ReferenceServerTest, public ::testing::WithParamInterface<Drop> {
protected:
    using ReferenceServerTest::runUntil;

    // After a drop the library comes back on its own; what the lobby then does with the
    // server's answer is done here: a restore on offer is taken, otherwise the player sits again.
    bool comeBack() {
        if (!runUntil([&] { return heard("RESTOREAVAILABLE") || authenticatedAgain(); },
                      std::chrono::seconds(20)))
            return false;
        if (heard("RESTOREAVAILABLE")) {
            reference_server::players().getCurrentSocketNetworkUtil()->sendGameSync(false);
            reference_server::queue().appForeground();
            reference_server::players().setRestoreAvailable(false);
        } else {
            sitDown();
        }
        return true;
    }

    // The last calls shown and events heard, for a failure's message.
    std::string story() const {
        std::string text = "calls:";
        for (std::size_t i = play.calls.size() > 8 ? play.calls.size() - 8 : 0; i < play.calls.size(); ++i)
            text += " " + play.calls[i];
        text += "; refused:";
        for (const auto& line : refusals())
            text += " " + line;
        text += "; client sent:";
        const auto sent = link.linesFromClient();
        for (std::size_t i = sent.size() > 4 ? sent.size() - 4 : 0; i < sent.size(); ++i)
            text += " " + sent[i];
        text += "; events:";
        for (const auto& event : events.heard)
            text += " " + event;
        return text;
    }

    bool authenticatedAgain() const {
        return std::count(events.heard.begin(), events.heard.end(), "SOCKETAUTHENTICATED") > 1;
    }

    void playAHandWithTheDrop() {
        ASSERT_TRUE(serverStarted);
        registerAndAuthenticate();
        sitDown();
        const int hands = GetParam().hands;
        link.dropAfter(GetParam().way, GetParam().afterMessage);
        ASSERT_TRUE(runUntil([&] { return play.handsEnded >= hands || link.connections() > 1; }))
            << "the hands neither ended nor lost their line";
        if (link.connections() == 1)
            GTEST_SKIP() << "the hands were over before message " << GetParam().afterMessage;
        ASSERT_TRUE(comeBack()) << "the library did not come back after the drop";
        ASSERT_TRUE(runUntil([&] { return play.handsEnded >= hands; })) << "the hands never ended; " << story();
        ASSERT_TRUE(settle()) << "a message was never completed";
        EXPECT_EQ(cardFaults, std::vector<std::string>{});
        EXPECT_EQ(play.overlaps, 0) << "two messages shown at once";
        // The payout reaches both sides; then both agree on the chips and the level.
        ASSERT_TRUE(runUntil([&] { return clientBalance() == serverBalance(); }, std::chrono::seconds(5)))
            << "client " << clientBalance() << ", server " << serverBalance();
        const auto account =
            server.accounts().findByGuid(reference_server::players().getCurrentPlayerData()->getGuid());
        ASSERT_TRUE(account.has_value());
        EXPECT_EQ(reference_server::players().getCurrentPlayerData()->getLevelNumber(), account->level);
    }
};

} // namespace faults
