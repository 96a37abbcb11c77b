/*
 * Calls the functions the Android shell uses to report connectivity, from a thread of their own as
 * the shell would, and checks two results: the event heard on the main thread and the state kept
 * by ConnectionManager. One export raises only the event, while the internet checks also update
 * the watch. The last test reaches the exports through the desktop receiver instead of calling
 * them directly.
 */
#include "app/ShellExports.h"

#include "core/ManagerConstants.h"
#include "net/ConnectionManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/testing/Pump.h"
#include "platform/jni/JniHelper.h"
#include "platform/shell/NetworkChangeReceiver.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const auto& names = ManagerConstants::_customListenerNames;

// Calls an export on a thread of its own, as the shell does, then lets the main thread take the
// events it raised.
struct ShellExportsTest : ::testing::Test {
    engine::testing::Pump pump;
    std::vector<std::string> heard;

    void SetUp() override {
        for (auto name : {names.INTERNETCONNECTED, names.INTERNETNOTCONNECTED})
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                std::string(name),
                [this](engine::EventCustom* event) { heard.push_back(event->getEventName()); });
        // The watch may start its registration retry; here it neither registers nor waits.
        ConnectionManager::getInstance()->setRetryHooks({[] {}, [](std::chrono::seconds) {}});
    }
    // The listeners capture this and the dispatcher outlives the fixture, so they must be gone
    // before it is destroyed.
    void TearDown() override {
        for (auto name : {names.INTERNETCONNECTED, names.INTERNETNOTCONNECTED})
            engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(name);
    }

    // A JNIEnv belongs to one thread, so it is fetched inside the new thread and not passed in.
    // The join ensures that the events are queued before drain delivers them, and keeps the
    // captured reference to call valid.
    void fromShellThread(const std::function<void(JNIEnv*)>& call) {
        std::thread([&] { call(engine::JniHelper::getEnv()); }).join();
        pump.drain();
    }
};

// The flag is inverted: JNI_TRUE reports a lost connection.
TEST_F(ShellExportsTest, ConnectionStateMeansDisconnectedAndLeavesTheWatchAlone) {
    struct Case {
        const char* label;
        jboolean disconnected;
        std::string event;
    };
    for (const Case& c : {Case{"disconnected", JNI_TRUE, "INTERNETNOTCONNECTED"},
                          Case{"connected", JNI_FALSE, "INTERNETCONNECTED"}}) {
        SCOPED_TRACE(c.label);
        heard.clear();
        fromShellThread([&](JNIEnv* env) {
            Java_com_varnholt_network_NetworkChangeReceiver_connectionState(env, nullptr, c.disconnected);
        });
        EXPECT_EQ(heard, std::vector<std::string>{c.event});
        // Holds for both rows: even after INTERNETCONNECTED the watch still says no, as this
        // export doesn't update it. The manager is a singleton, so the test needs it to be
        // unconnected at the start.
        EXPECT_FALSE(ConnectionManager::getInstance()->isInternetConnected());
    }
}

TEST_F(ShellExportsTest, InternetChecksGoThroughTheConnectionWatch) {
    using Export = void (*)(JNIEnv*, jobject, jboolean);
    struct Case {
        const char* label;
        // The exports of the receiver and of the activity share one signature, so a single table
        // can run both.
        Export call;
        jboolean connected;
        std::string event;
    };
    // Here JNI_TRUE means reachable, the opposite sense to connectionState.
    const Case cases[] = {
        {"receiver, reachable", &Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec, JNI_TRUE,
         "INTERNETCONNECTED"},
        {"receiver, unreachable", &Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec,
         JNI_FALSE, "INTERNETNOTCONNECTED"},
        {"activity, reachable", &Java_com_varnholt_kestrel_AppActivity_checkInternetCall, JNI_TRUE,
         "INTERNETCONNECTED"},
        {"activity, unreachable", &Java_com_varnholt_kestrel_AppActivity_checkInternetCall, JNI_FALSE,
         "INTERNETNOTCONNECTED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        heard.clear();
        fromShellThread([&](JNIEnv* env) { c.call(env, nullptr, c.connected); });
        EXPECT_EQ(heard, std::vector<std::string>{c.event});
        // The watch must follow every row, from connected to unconnected and back, so a value left
        // by the row before can't pass.
        EXPECT_EQ(ConnectionManager::getInstance()->isInternetConnected(), c.connected == JNI_TRUE);
    }
}

TEST_F(ShellExportsTest, TheDesktopReceiverFindsTheExportsByName) {
    // Passing false gives INTERNETNOTCONNECTED, whereas connectionState needs JNI_TRUE for that,
    // so the receiver's flag has the opposite sense.
    fromShellThread([](JNIEnv*) { shell::NetworkChangeReceiver::reportConnectivityChange(false); });
    fromShellThread([](JNIEnv*) { shell::NetworkChangeReceiver::reportInternetCheck(true); });

    EXPECT_EQ(heard, (std::vector<std::string>{"INTERNETNOTCONNECTED", "INTERNETCONNECTED"}));
    // Only the second call, the internet check, can have set this.
    EXPECT_TRUE(ConnectionManager::getInstance()->isInternetConnected());
}

} // namespace
