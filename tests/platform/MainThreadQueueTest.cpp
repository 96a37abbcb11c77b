/*
 * Closures posted to a queue run later on the thread that drains it, in the order they were
 * posted, even with several threads posting.
 */
#include "platform/engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(MainThreadQueue, RunsClosuresInPostedOrderAndDefersWorkPostedDuringADrain) {
    engine::MainThreadQueue queue;
    std::vector<int> order;
    queue.post([&] { order.push_back(1); });
    queue.post([&] {
        order.push_back(2);
        queue.post([&] { order.push_back(3); });
    });
    // The drain counts two closures, since the one posted while it runs waits for the next drain.
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.empty());
}

TEST(MainThreadQueue, KeepsEachProducersOrderAcrossThreads) {
    engine::MainThreadQueue queue;
    std::vector<int> seen;
    std::vector<std::thread> producers;
    for (int producer = 0; producer < 4; ++producer)
        producers.emplace_back([&queue, &seen, producer] {
            for (int i = 0; i < 100; ++i)
                queue.post([&seen, producer, i] { seen.push_back(producer * 1000 + i); });
        });
    for (auto& thread : producers)
        thread.join();
    queue.drain();
    ASSERT_EQ(seen.size(), 400u);
    // Starting at -1 lets number 0 pass. A value of 2037 is number 37 of producer 2.
    std::vector<int> last(4, -1);
    for (int value : seen) {
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}
