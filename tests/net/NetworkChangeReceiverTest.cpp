#include "platform/shell/NetworkChangeReceiver.h"

#include "NetTestSupport.h"
#include "app/ShellExports.h"
#include "net/ConnectionManager.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

TEST(NetworkChangeReceiver, ReportsTheDesktopOnlineWhenInstalledAndPassesChangesOn) {
    WritableFolder folder;
    engine::testing::Pump pump;
    EventLog eventLog;
    shell::DesktopShell shell;
    auto* watch = ConnectionManager::getInstance();
    // The shell finds the library's receivers by name; every program that runs the game links
    // them in beside the application, and so does this test.
    [[maybe_unused]] volatile auto linked = &Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec;

    shell::installNetworkChangeReceiver(shell);
    EXPECT_TRUE(watch->isInternetConnected());
    EXPECT_FALSE(watch->isRetrying()) << "the start-up report starts no retry";

    shell::NetworkChangeReceiver::reportConnectivityChange(false); // an event only, no state
    EXPECT_TRUE(watch->isInternetConnected());
    shell::NetworkChangeReceiver::reportInternetCheck(false);
    EXPECT_FALSE(watch->isInternetConnected());
    pump.drain();

    EXPECT_EQ(eventLog.heard, (Texts{"INTERNETCONNECTED", "INTERNETNOTCONNECTED", "INTERNETNOTCONNECTED"}));
}

} // namespace
