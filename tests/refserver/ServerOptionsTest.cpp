/*
 * Checks how command line arguments and the environment become server options, and that the
 * account store keeps its data when its file is opened again. Parsing gives either a full set of
 * options or nothing, so one bad argument rejects the whole line.
 */
#include "TempDir.h"
#include "refserver/AccountStore.h"
#include "refserver/RefServer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace refserver;

namespace {

// Lets the tests write arguments as a braced list. The views point at string literals, which
// outlive the call.
std::optional<ServerOptions> parse(std::vector<std::string_view> arguments) {
    return parseServerArguments(arguments);
}

TEST(ServerOptions, DefaultToTheAgreedLoopbackPorts) {
    const auto options = parse({});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_EQ(options->socketPort, 7341);
    EXPECT_EQ(options->httpPort, 7342);
    EXPECT_TRUE(options->database.empty());
    EXPECT_FALSE(options->hall.rules.bots);
    EXPECT_EQ(options->receiptKey, "kestrel-sandbox-receipt-key");
}

TEST(ServerOptions, ReadEveryFlagAndRejectMistakes) {
    const auto options =
        parse({"--port", "9000", "--http-port", "9001", "--db", "x.db", "--bots", "--turn-ms", "800"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->socketPort, 9000);
    EXPECT_EQ(options->httpPort, 9001);
    EXPECT_EQ(options->database, "x.db");
    EXPECT_TRUE(options->hall.rules.bots);
    EXPECT_EQ(options->hall.rules.turnMs, 800);

    // In order: a flag without its value, a port above 65535, digits followed by letters, a turn
    // time of zero, an empty path and an unknown flag.
    const std::vector<std::vector<std::string_view>> mistakes = {
        {"--port"},         {"--port", "70000"}, {"--port", "12ab"},
        {"--turn-ms", "0"}, {"--db", ""},        {"--colour", "red"},
    };
    for (const auto& arguments : mistakes) {
        SCOPED_TRACE(arguments.front());
        EXPECT_FALSE(parse(arguments));
    }
}

TEST(ServerOptions, TakeTheReceiptKeyFromTheEnvironment) {
    setenv(kReceiptKeyVariable.data(), "from-the-settings", 1);
    EXPECT_EQ(parse({})->receiptKey, "from-the-settings");
    // The environment belongs to the whole process, so a variable left set would change the key
    // that the defaults test expects.
    unsetenv(kReceiptKeyVariable.data());
}

TEST(AccountStore, KeepsAccountsInTheDatabaseFileAcrossRestarts) {
    // Declared first so that the folder outlives both stores that use a file in it.
    TempDir folder;
    const std::string path = (folder.path() / "accounts.db").string();
    int id = 0;
    {
        // The inner scope closes the first store before the file is reopened, so the later checks
        // read what was saved. The second argument is the opening balance.
        AccountStore accounts(path, 4000);
        id = accounts.registerPlayer("g1", "Ann", "")->id;
        EXPECT_TRUE(accounts.debit(id, 1500));
        EXPECT_FALSE(accounts.debit(id, 3000)) << "a debit never takes the balance below zero";
        // The debit left 2500, which is why 3000 was refused. Recording the hand adds the 2400 won
        // but does not take the 1500 again, so the account ends at 4900.
        accounts.recordHand(id, 1500, 2400);
    }
    AccountStore reopened(path, 4000);
    const auto account = reopened.findByGuid("g1");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->id, id);
    EXPECT_EQ(account->balance, 4000 - 1500 + 2400);
    EXPECT_EQ(account->gamesPlayed, 1);
    EXPECT_EQ(account->gamesWon, 1);
}

} // namespace
