#include "net/NetQueueManager.h"

#include "NetTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Packets = std::vector<std::string>;

TEST(NetQueueManager, HandsOutTheNextMessageOnlyAfterThePreviousIsComplete) {
    NetQueueManager queue;
    RecordingDispatcher dispatcher(queue);
    queue.addPacketToQueue("213");
    queue.addPacketToQueue("215");
    EXPECT_EQ(dispatcher.waitForHanded(1), Packets{"213"});
    EXPECT_EQ(queue.getQueueSize(), 1u) << "215 waits while 213 is being shown";

    dispatcher.complete();
    EXPECT_EQ(dispatcher.waitForHanded(2), (Packets{"213", "215"}));
    EXPECT_EQ(queue.getQueueSize(), 0u);
}

TEST(NetQueueManager, AHeldQueueKeepsMessagesUntilTheAppIsBack) {
    NetQueueManager queue;
    RecordingDispatcher dispatcher(queue);
    queue.addPacketToQueue("212");
    ASSERT_EQ(dispatcher.waitForHanded(1), Packets{"212"});
    queue.appBackground();
    queue.addPacketToQueue("213");
    dispatcher.complete();
    queue.addPacketToQueue("214");
    EXPECT_EQ(queue.getQueueSize(), 2u) << "held: nothing goes out, but messages still queue up";

    queue.appForeground();
    EXPECT_EQ(dispatcher.waitForHanded(2), (Packets{"212", "213"}));
    dispatcher.complete();
    EXPECT_EQ(dispatcher.waitForHanded(3), (Packets{"212", "213", "214"}));
}

// The main thread looks at the table model between messages: no hold while one is in hand, and
// none goes out while a hold lives, even one under which the queue is used.
TEST(NetQueueManager, AnIdleHoldKeepsTheNextMessageInUntilItEnds) {
    NetQueueManager queue;
    RecordingDispatcher dispatcher(queue);
    queue.addPacketToQueue("212");
    ASSERT_EQ(dispatcher.waitForHanded(1), Packets{"212"});
    EXPECT_FALSE(queue.holdWhileIdle().has_value()) << "212 is being shown";

    dispatcher.complete();
    {
        auto hold = queue.holdWhileIdle();
        ASSERT_TRUE(hold.has_value());
        queue.addPacketToQueue("213");
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(queue.getQueueSize(), 1u) << "213 waits while the hold lives";
    }
    EXPECT_EQ(dispatcher.waitForHanded(2), (Packets{"212", "213"}));
}

TEST(NetQueueManager, ClearingDropsOnlyTheWaitingMessages) {
    NetQueueManager queue;
    RecordingDispatcher dispatcher(queue);
    queue.addPacketToQueue("211");
    ASSERT_EQ(dispatcher.waitForHanded(1), Packets{"211"});
    queue.addPacketToQueue("212");
    queue.addPacketToQueue("213");
    queue.clearQueue();
    EXPECT_EQ(queue.getQueueSize(), 0u);

    dispatcher.complete(); // the message in hand still finishes normally
    queue.addPacketToQueue("208");
    EXPECT_EQ(dispatcher.waitForHanded(2), (Packets{"211", "208"}));
}

TEST(NetQueueManager, StopProcessFromPlayWaitsForTheTableToReportReady) {
    NetQueueManager queue;
    RecordingDispatcher dispatcher(queue);
    queue.stopProcessFromPlay();
    queue.addPacketToQueue("204");
    queue.addPacketToQueue("205");
    EXPECT_EQ(queue.getQueueSize(), 2u);

    dispatcher.complete(); // the new table scene has entered
    EXPECT_EQ(dispatcher.waitForHanded(1), Packets{"204"});
    EXPECT_EQ(queue.getQueueSize(), 1u);
}

// Waits, bounded, for something another thread does.
template <typename Predicate> bool eventually(Predicate done) {
    for (int spin = 0; spin < 500 && !done(); ++spin)
        std::this_thread::sleep_for(10ms);
    return done();
}

// Producers, completions from the worker and from a second thread: every message comes out once,
// in order, never two at a time.
TEST(NetQueueManager, EveryMessageEndsInExactlyOneCompletion) {
    constexpr int messageCount = 2000;
    NetQueueManager queue;
    std::atomic<int> inFlight{0};
    std::atomic<int> overlaps{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> handed;
    std::vector<int> laterCompletions;

    queue.setPacketConsumer([&](const std::string& packet) {
        if (++inFlight > 1)
            ++overlaps;
        const int number = std::stoi(packet);
        std::lock_guard lock(mutex);
        handed.push_back(number);
        if (number % 2 == 0) { // complete at once, from the worker
            --inFlight;
            queue.onPacketProcessCompleted();
        } else { // complete later, from the "main thread"
            laterCompletions.push_back(number);
            changed.notify_all();
        }
    });
    std::thread mainThread([&] {
        std::unique_lock lock(mutex);
        for (int completed = 0; completed < messageCount / 2; ++completed) {
            if (!changed.wait_for(lock, 5s, [&] { return !laterCompletions.empty(); }))
                return;
            laterCompletions.pop_back();
            --inFlight;
            queue.onPacketProcessCompleted();
        }
    });
    std::thread producer([&] {
        for (int i = 0; i < messageCount; ++i)
            queue.addPacketToQueue(std::to_string(i));
    });
    producer.join();
    mainThread.join();

    std::vector<int> expected(messageCount);
    for (int i = 0; i < messageCount; ++i)
        expected[i] = i;
    std::lock_guard lock(mutex);
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(NetQueueManager, MessagesWaitForADispatcherAndPassOneThatFails) {
    NetQueueManager queue;
    queue.addPacketToQueue("208");
    queue.addPacketToQueue("211");
    EXPECT_EQ(queue.getQueueSize(), 2u);
    {
        RecordingDispatcher late(queue);
        EXPECT_EQ(late.waitForHanded(1), Packets{"208"}) << "nothing is lost before the dispatcher exists";
    }

    std::atomic<int> calls{0};
    queue.setPacketConsumer([&](const std::string&) {
        ++calls;
        if (calls == 1)
            throw std::runtime_error("broken message");
        if (calls == 2)
            throw 42; // not even an exception class
        queue.onPacketProcessCompleted();
    });
    queue.onPacketProcessCompleted(); // 208, handed to the dispatcher that left
    queue.addPacketToQueue("212");
    queue.addPacketToQueue("213");
    EXPECT_TRUE(eventually([&] { return calls == 3; })) << "a failing dispatcher does not stall the queue";
}

// The worker must not touch a queue that its consumer destroyed (caught by the sanitizer builds).
TEST(NetQueueManager, AConsumerMayDestroyTheQueueThatCalledIt) {
    // Its last copy is the one the worker holds, so it goes when the worker is done.
    struct Farewell {
        std::promise<void> gone;
        ~Farewell() { gone.set_value(); }
    };
    auto farewell = std::make_shared<Farewell>();
    auto workerDone = farewell->gone.get_future();
    std::promise<void> added; // until then the test itself is still inside the queue
    auto queue = std::make_unique<NetQueueManager>();
    queue->setPacketConsumer([&queue, &added, farewell](const std::string&) {
        added.get_future().wait();
        queue.reset();
    });
    farewell.reset();

    queue->addPacketToQueue("237");
    added.set_value();
    EXPECT_EQ(workerDone.wait_for(5s), std::future_status::ready);
}

} // namespace
