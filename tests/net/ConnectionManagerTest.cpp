/*
 * Tests how the connection watch reacts to reports about the internet and the socket, and when its
 * retry thread starts, repeats and ends. The fixture replaces the retry hooks with a registration
 * counter and a stepped clock, so 30 s intervals pass on demand instead of in real time. A test
 * usually brings the watch into the retrying state, lets intervals pass one by one and compares
 * the counter. Because the hooks point into the fixture, each test must end with the retry thread
 * gone.
 */
#include "net/ConnectionManager.h"

#include "NetTestSupport.h"
#include "net/SocketNetworkBridge.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "player/PlayerDataManager.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Texts = std::vector<std::string>;

// The retry thread's clock: each sleep waits until the test lets the interval pass.
class SteppedClock {
public:
    void sleep(std::chrono::seconds interval) {
        std::unique_lock lock(mutex_);
        intervals_.push_back(interval);
        // The peak shows whether two retry threads ever slept at the same time; one thread alone
        // can never raise it above 1.
        maxSleepers_ = std::max(maxSleepers_, ++sleepers_);
        changed_.notify_all();
        // The condition is checked under the lock, so neither a spurious wake-up nor an interval
        // granted just before the wait is mishandled.
        changed_.wait(lock, [&] { return open_ || passed_ > 0; });
        // A granted interval is used up by one sleeper, while an open clock has nothing to count
        // down.
        if (!open_)
            --passed_;
        --sleepers_;
    }

    // Waits (bounded) until the retry thread sleeps, then lets one interval pass.
    bool pass() {
        std::unique_lock lock(mutex_);
        // A woken sleeper still counts as sleeping until it has the lock again. Waiting for
        // passed_ to return to 0 keeps two quick calls from granting two intervals to the same
        // sleep.
        if (!changed_.wait_for(lock, 5s, [&] { return sleepers_ > 0 && passed_ == 0; }))
            return false;
        ++passed_;
        changed_.notify_all();
        return true;
    }

    // Every sleep from now on returns at once.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    int maxSleepers() {
        std::lock_guard lock(mutex_);
        return maxSleepers_;
    }
    // Returns a copy made under the lock, as the retry thread may append at that moment.
    std::vector<std::chrono::seconds> intervals() {
        std::lock_guard lock(mutex_);
        return intervals_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::chrono::seconds> intervals_;
    int sleepers_ = 0;
    int maxSleepers_ = 0;
    int passed_ = 0;
    bool open_ = false;
};

class ConnectionWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell::installMainActivity(shell);
        watch->setRetryHooks(
            {[this] { ++registrations; }, [this](std::chrono::seconds s) { clock.sleep(s); }});
    }
    // The retry thread must be gone before the clock and the counter it uses.
    void TearDown() override {
        // The socket is reported up before the clock opens, so the woken thread finds a reason to
        // end. The other way round it could register repeatedly without any pause.
        watch->onSocketConnected();
        clock.open();
        EXPECT_TRUE(eventually([&] { return !watch->isRetrying(); }));
    }

    template <typename Predicate> static bool eventually(Predicate done) {
        // Looks up to 500 times, 10 ms apart, so about 5 s at most, then once more for the final
        // answer.
        for (int spin = 0; spin < 500 && !done(); ++spin)
            std::this_thread::sleep_for(10ms);
        return done();
    }

    // Internet up after the start-up report, socket down: the state in which the watch retries.
    void internetBackWithoutSocket() {
        // The first report alone starts no retry, so the internet has to be lost and reported
        // again.
        watch->onInternetConnected();
        watch->onNoInternet();
        watch->onInternetConnected();
    }

    WritableFolder folder;
    shell::DesktopShell shell;
    engine::testing::Pump pump;
    EventLog eventLog;
    SteppedClock clock;
    // Atomic because the retry thread increments it while the test thread reads it.
    std::atomic<int> registrations{0};
    ConnectionManager* watch = ConnectionManager::getInstance();
};

TEST_F(ConnectionWatchTest, TheFirstInternetReportStartsNoRetryALaterOneDoes) {
    watch->onInternetConnected();
    EXPECT_TRUE(watch->isInternetConnected());
    EXPECT_FALSE(watch->isRetrying()) << "registration is already under way at start-up";
    EXPECT_EQ(registrations.load(), 0);

    watch->onInternetConnected();
    EXPECT_TRUE(watch->isRetrying());
    // The first registration comes without any interval having passed: the thread registers before
    // it sleeps.
    EXPECT_TRUE(eventually([&] { return registrations == 1; }));
}

TEST_F(ConnectionWatchTest, AnnouncesEachReportAndClearsTheAuthenticationOnLoss) {
    PlayerDataManager::getInstance()->setPlayerAuthentication(true);
    watch->onNoSocketConnect(); // internet down: nothing to announce, nothing to retry
    EXPECT_FALSE(PlayerDataManager::getInstance()->getPlayerAuthentication());
    EXPECT_FALSE(watch->isRetrying());

    PlayerDataManager::getInstance()->setPlayerAuthentication(true);
    watch->onNoInternet();
    EXPECT_FALSE(PlayerDataManager::getInstance()->getPlayerAuthentication());
    EXPECT_FALSE(watch->isInternetConnected());
    watch->onInternetConnected();
    watch->onSocketConnected();
    EXPECT_TRUE(watch->isSocketConnected());
    // The loss is reported from another thread, joined before the drain so that its event is
    // already queued when the log is compared.
    std::thread shellThread([&] { watch->onNoSocketConnect(); });
    shellThread.join();
    pump.drain();

    // Four events for the last four reports; the first socket loss, with the internet down, left
    // none.
    EXPECT_EQ(eventLog.heard,
              (Texts{"INTERNETNOTCONNECTED", "INTERNETCONNECTED", "SOCKETCONNECTED", "SOCKETNOTCONNECTED"}));
    EXPECT_TRUE(watch->isRetrying());
}

TEST_F(ConnectionWatchTest, TheSocketExportReportsToTheWatch) {
    shell::callNative(&Java_com_varnholt_network_Client_socketConnected, true);
    EXPECT_TRUE(watch->isSocketConnected());
    shell::callNative(&Java_com_varnholt_network_Client_socketConnected, false);
    EXPECT_FALSE(watch->isSocketConnected());
}

// The socket keeps failing while the internet is up: one thread registers every 30 s until the
// socket is back.
TEST_F(ConnectionWatchTest, OneRetryThreadRegistersEveryIntervalUntilTheSocketIsBack) {
    internetBackWithoutSocket();
    std::vector<std::thread> reports;
    // Eight threads report and ask for a retry at once while one is already running, to show that
    // none of them starts a second.
    for (int i = 0; i < 8; ++i)
        reports.emplace_back([&] {
            watch->onNoSocketConnect();
            watch->doRetry();
        });
    for (auto& report : reports)
        report.join();

    for (int interval = 1; interval <= 3; ++interval) {
        ASSERT_TRUE(clock.pass());
        // One registration precedes the first interval, so interval 1 brings the count to 2 and
        // interval 3 to 4.
        EXPECT_TRUE(eventually([&] { return registrations == interval + 1; }));
        watch->onNoSocketConnect(); // another failed attempt starts nothing new
    }
    // The socket comes back during the fourth sleep. The thread wakes, sees it and ends without
    // registering, which leaves four registrations and four sleeps of 30 s.
    watch->onSocketConnected();
    ASSERT_TRUE(clock.pass());
    EXPECT_TRUE(eventually([&] { return !watch->isRetrying(); }));

    EXPECT_EQ(registrations.load(), 4);
    EXPECT_EQ(clock.maxSleepers(), 1);
    EXPECT_EQ(clock.intervals(), std::vector<std::chrono::seconds>(4, 30s));
}

TEST_F(ConnectionWatchTest, ASocketLostAgainAfterTheRetryEndedStartsANewOne) {
    internetBackWithoutSocket();
    watch->onSocketConnected();
    ASSERT_TRUE(clock.pass());
    // The old thread must have ended first, or the next loss would find a retry still running and
    // start nothing.
    ASSERT_TRUE(eventually([&] { return !watch->isRetrying(); }));

    watch->onNoSocketConnect();
    EXPECT_TRUE(watch->isRetrying());
    // One registration belongs to the first retry, the second to the new one.
    EXPECT_TRUE(eventually([&] { return registrations == 2; }));
}

TEST_F(ConnectionWatchTest, TheRetryEndsWhenTheAppLeavesTheForeground) {
    internetBackWithoutSocket();
    // The answer changes before the interval is let through, so the thread ends on waking and the
    // count stays at 1.
    shell.setAnswer(shell::mainActivityClassPath, "isAppForeground", false);
    ASSERT_TRUE(clock.pass());
    EXPECT_TRUE(eventually([&] { return !watch->isRetrying(); }));
    EXPECT_EQ(registrations.load(), 1);
}

TEST_F(ConnectionWatchTest, AShellThatCannotTellTheForegroundKeepsRetrying) {
    // With the method gone the question has no answer, and the watch goes on as if the app were in
    // the foreground: a second registration follows the first interval.
    shell.removeMethod(shell::mainActivityClassPath, "isAppForeground");
    internetBackWithoutSocket();
    ASSERT_TRUE(clock.pass());
    EXPECT_TRUE(eventually([&] { return registrations == 2; }));
    EXPECT_TRUE(watch->isRetrying());
}

} // namespace
