#include "StoreKillSweep.h"

namespace {

// Killed at 200 points over a few hundred steps of saves, purchases, bonus collections and
// level-ups; then the pending purchase is settled by a last restart.
TEST(StoreKill, EveryFlushSurvivesAKillAndAPurchaseIsConfirmedOnceAfterTheRestart) {
    TempDir folder;
    ScriptedGameServer server;
    server.answer("/f_confirmPurchase-kc.php", R"({"r":"1"})");
    for (const char* script : {"/f_reg.php", "/f_register_gcm.php", "/f_sync.php"})
        server.answer(script, R"({"r":"-99"})");
    const std::string base = server.baseAddress();

    const int steps = faults::sweep(folder.str(), base, 200, 20261225);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_GT(steps, 100) << "the workload hardly ran";
    EXPECT_EQ(faults::movedAside(folder.str()), 0u) << "a store was moved aside";

    const auto settled = faults::settlePending(folder.str(), base);
    EXPECT_FALSE(settled.pendingAfter);
    EXPECT_EQ(settled.balanceAfter, settled.balanceBefore) << "a confirmed purchase was credited again";
    if (settled.pendingBefore) {
        EXPECT_FALSE(server.receivedAt("/f_confirmPurchase-kc.php").empty());
    }
}

} // namespace
