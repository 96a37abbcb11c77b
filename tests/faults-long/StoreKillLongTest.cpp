/*
 * Runs the kill sweep for three seeds, each with its own folder and scripted server, then checks
 * that settling leaves nothing pending and the balance unchanged.
 */
#include "../faults/StoreKillSweep.h"

namespace {

// The full sweep: ten times the kills of the bounded one, on a few seeds.
TEST(StoreKillLong, EveryFlushSurvivesTwoThousandKills) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir folder;
        ScriptedGameServer server;
        server.answer("/f_confirmPurchase-kc.php", R"({"r":"1"})");
        for (const char* script : {"/f_reg.php", "/f_register_gcm.php", "/f_sync.php"})
            server.answer(script, R"({"r":"-99"})");
        faults::sweep(folder.str(), server.baseAddress(), 700, seed);
        // A fatal failure inside a helper does not end the calling test, so it is stopped here
        // before the later checks.
        ASSERT_FALSE(::testing::Test::HasFailure());
        EXPECT_EQ(faults::movedAside(folder.str()), 0u);
        const auto settled = faults::settlePending(folder.str(), server.baseAddress());
        EXPECT_FALSE(settled.pendingAfter);
        EXPECT_EQ(settled.balanceAfter, settled.balanceBefore);
    }
}

} // namespace
