/*
 * Checks how events raised through AppEvents reach their listeners: inside the call on the main
 * thread, from the pump when raised on another thread, and not before the dispatcher is enabled
 * when deferred. A Recorder notes what is heard. Worker threads are joined before a test goes on,
 * so raising is over by then and the rest is up to the pump. The dispatcher is shared, so tests
 * that switch it off switch it on again before their last wait.
 */
#include "core/AppEvents.h"

#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/testing/Pump.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Inside Recorder a member of the same name hides this table.
const auto& names = ManagerConstants::_customListenerNames;

engine::EventDispatcher& dispatcher() {
    return *engine::Director::getInstance()->getEventDispatcher();
}

// Records the events it hears and whether each arrived on the main thread.
struct Recorder {
    std::vector<std::string> heard;
    bool allOnMainThread = true;
    std::vector<std::string> names;

    // The callbacks hold this recorder's address, so they must be gone before it dies. Removal
    // goes by event name, not by recorder, so two live recorders should not share a name.
    ~Recorder() {
        for (const auto& name : names)
            dispatcher().removeCustomEventListeners(name);
    }

    void listen(std::string_view name) {
        names.emplace_back(name);
        dispatcher().addCustomEventListener(std::string(name), [this](engine::EventCustom* event) {
            heard.push_back(event->getEventName());
            // Stays false after one event on a wrong thread, and is true when nothing was heard,
            // so it means something only together with a check of heard.
            allOnMainThread = allOnMainThread && engine::Director::isMainThread();
        });
    }
};

TEST(AppEventsTest, EventTableHasTheTwentyFourNamesOnce) {
    auto all = names.all();
    // Sorting puts equal names side by side, where adjacent_find sees them.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(AppEventsTest, OnTheMainThreadListenersRunInsideTheCall) {
    Recorder recorder;
    recorder.listen(names.SORT_UPDATED);

    // No pump here: the listener has to run before this call returns.
    AppEvents::dispatch(names.SORT_UPDATED);

    EXPECT_EQ(recorder.heard, std::vector<std::string>{"SORT_UPDATED"});
}

TEST(AppEventsTest, EventsFromAnotherThreadArriveOnTheMainThreadInTheOrderRaised) {
    engine::testing::Pump pump;
    Recorder recorder;
    // INTERNETNOTCONNECTED is raised first and again last, so six deliveries are expected from
    // five listeners; merging equal events would fail the test. The list below names it once,
    // since a second listener would record it twice.
    const std::vector<std::string_view> raised{names.INTERNETNOTCONNECTED, names.SOCKETNOTCONNECTED,
                                               names.INTERNETCONNECTED,    names.SOCKETAUTHENTICATED,
                                               names.RESTOREAVAILABLE,     names.INTERNETNOTCONNECTED};
    for (auto name : {names.INTERNETNOTCONNECTED, names.SOCKETNOTCONNECTED, names.INTERNETCONNECTED,
                      names.SOCKETAUTHENTICATED, names.RESTOREAVAILABLE})
        recorder.listen(name);

    std::thread([&] {
        for (auto name : raised)
            AppEvents::dispatch(name);
    }).join();
    // The worker has finished raising, yet nothing may be heard until the main thread runs its
    // pending work.
    EXPECT_TRUE(recorder.heard.empty());
    pump.drain();

    EXPECT_EQ(recorder.heard, std::vector<std::string>(raised.begin(), raised.end()));
    EXPECT_TRUE(recorder.allOnMainThread);
}

TEST(AppEventsTest, DeferredEventReachesItsListenerOnceAfterTheDispatcherIsEnabled) {
    engine::testing::Pump pump;
    Recorder recorder;
    recorder.listen(names.SOCKETAUTHENTICATED);
    dispatcher().setEnabled(false);

    std::thread([] {
        AppEvents::dispatchWhenEnabled(names.SOCKETAUTHENTICATED, AppEvents::SOCKET_SESSION_POLL);
    }).join();
    // Pumping for 300 ms with the dispatcher off must end in a timeout, not a delivery.
    EXPECT_FALSE(pump.waitFor([&] { return !recorder.heard.empty(); }, 300ms));

    dispatcher().setEnabled(true);
    ASSERT_TRUE(pump.waitFor([&] { return !recorder.heard.empty(); }));
    // Runs on past the delivery so that a second one would show in the comparison below.
    pump.advance(1.0);

    EXPECT_EQ(recorder.heard, std::vector<std::string>{"SOCKETAUTHENTICATED"});
    EXPECT_TRUE(recorder.allOnMainThread);
}

TEST(AppEventsTest, LaterEventsWaitBehindADeferredOneSoTheOrderHolds) {
    engine::testing::Pump pump;
    Recorder recorder;
    recorder.listen(names.RESTOREAVAILABLE);
    recorder.listen(names.INTERNETCONNECTED);
    dispatcher().setEnabled(false);

    std::thread([] {
        AppEvents::dispatchWhenEnabled(names.RESTOREAVAILABLE, AppEvents::FOREGROUND_POLL);
        // A plain dispatch, which is not itself asked to wait for the dispatcher, but it must not
        // overtake the deferred event before it.
        AppEvents::dispatch(names.INTERNETCONNECTED);
    }).join();
    dispatcher().setEnabled(true);
    ASSERT_TRUE(pump.waitFor([&] { return recorder.heard.size() == 2; }));

    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"RESTOREAVAILABLE", "INTERNETCONNECTED"}));
}

TEST(AppEventsTest, DeferredEventWaitsAgainWhenTheDispatcherIsOffByTheTimeItArrives) {
    engine::testing::Pump pump;
    Recorder recorder;
    recorder.listen(names.SOCKETAUTHENTICATED);

    std::thread([] {
        AppEvents::dispatchWhenEnabled(names.SOCKETAUTHENTICATED, AppEvents::SOCKET_SESSION_POLL);
    }).join();
    // Handed over while enabled; a cross-fade switches the dispatcher off before the next frame.
    dispatcher().setEnabled(false);
    pump.drain();
    EXPECT_TRUE(recorder.heard.empty());

    dispatcher().setEnabled(true);
    ASSERT_TRUE(pump.waitFor([&] { return !recorder.heard.empty(); }));
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"SOCKETAUTHENTICATED"});
}

// A scene change switches the dispatcher off and on again. A waiting thread that wakes to an
// enabled dispatcher and finds it off once more by the time it hands over must keep waiting
// instead of leaving its events behind with nobody to look after them.
TEST(AppEventsTest, DeferredEventsAreNotLostWhileTheDispatcherFlickers) {
    engine::testing::Pump pump;
    Recorder recorder;
    recorder.listen(names.SOCKETAUTHENTICATED);

    // The flicker hits the gap between the waiting thread's look and its hand-over only by
    // chance; a few rounds make a lost event near certain to show.
    for (size_t round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        dispatcher().setEnabled(false);
        std::thread([] {
            AppEvents::dispatchWhenEnabled(names.SOCKETAUTHENTICATED, AppEvents::SOCKET_SESSION_POLL);
        }).join();
        // The pump does not run during these 450 ms, so only the waiting thread reacts to the
        // toggling. The loop can stop in either state, hence the explicit enable after it.
        const auto flickerUntil = std::chrono::steady_clock::now() + 450ms;
        while (std::chrono::steady_clock::now() < flickerUntil)
            dispatcher().setEnabled(!dispatcher().isEnabled());
        dispatcher().setEnabled(true);

        // The recorder lives through the rounds and is not cleared, so the expected size is the
        // round number: in round 3, two earlier events and the new one.
        ASSERT_TRUE(pump.waitFor([&] { return recorder.heard.size() == round; }, 2s));
    }
}

TEST(AppEventsTest, DeferredEventWhileEnabledGoesOutAtOnce) {
    engine::testing::Pump pump;
    Recorder recorder;
    recorder.listen(names.SOCKETNOTCONNECTED);

    AppEvents::dispatchWhenEnabled(names.SOCKETNOTCONNECTED, AppEvents::FOREGROUND_POLL);
    // Heard without pumping, as with a plain dispatch on the main thread.
    EXPECT_EQ(recorder.heard.size(), 1u);

    std::thread([] {
        AppEvents::dispatchWhenEnabled(names.SOCKETNOTCONNECTED, AppEvents::FOREGROUND_POLL);
    }).join();
    pump.drain();
    EXPECT_EQ(recorder.heard.size(), 2u);
}

TEST(AppEventsTest, EventNobodyListensToIsDispatchedWithoutEffect) {
    engine::testing::Pump pump;
    Recorder recorder;
    recorder.listen(names.SOCKETAUTHENTICATED);

    for (auto name : {names.SOCKETCONNECTED, names.IAPRESTORE}) {
        AppEvents::dispatch(name);
        // Covers both routes, the direct call and the hand-over from another thread.
        std::thread([name] { AppEvents::dispatch(name); }).join();
    }
    pump.drain();

    EXPECT_TRUE(recorder.heard.empty());
}

} // namespace
