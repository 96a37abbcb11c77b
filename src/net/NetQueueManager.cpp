/*
 * Runs one worker thread that sleeps until a packet may go out, takes the oldest and calls the
 * consumer with the lock released. Taking a packet sets `processing`, which closes the gate behind
 * it until onPacketProcessCompleted opens it again. The conditions tested by canHandOut change
 * under one mutex, and the calls that can open the gate wake the worker afterwards.
 */
#include "net/NetQueueManager.h"

#include "services/LPHelper.h"

#include <exception>

namespace {

// Set on the worker when a consumer destroys the queue that called it; the worker then leaves
// without touching the queue again.
thread_local bool queueDestroyedByConsumer = false;

} // namespace

NetQueueManager::NetQueueManager() : worker(&NetQueueManager::queueWorker, this) {}

NetQueueManager::~NetQueueManager() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    wakeUp.notify_all();
    // A consumer that drops the last owner runs on the worker, which cannot wait for itself.
    if (worker.get_id() != std::this_thread::get_id()) {
        worker.join();
        return;
    }
    queueDestroyedByConsumer = true;
    // A std::thread still joinable when destroyed ends the process, so the worker has to be
    // detached here. The flag set before is thread-local and outlives the queue object.
    worker.detach();
}

void NetQueueManager::setPacketConsumer(PacketConsumer newConsumer) {
    {
        std::lock_guard guard(lock);
        consumer = std::move(newConsumer);
    }
    wakeUp.notify_one();
}

void NetQueueManager::addPacketToQueue(std::string packet) {
    bool refused = false;
    bool firstRefusal = false;
    {
        std::lock_guard guard(lock);
        // The limit is 4 << 20 = 4194304 bytes. With 4194300 waiting, a packet of 4 bytes still
        // fits and one of 5 is refused.
        if (waitingBytes + packet.size() > maxWaitingBytes) {
            refused = true;
            // The exchange yields the old value, so this is true just for the first refusal in a
            // row; the next accepted packet resets it.
            firstRefusal = !std::exchange(refusing, true);
        } else {
            refusing = false;
            waitingBytes += packet.size();
            queue.push_back(std::move(packet));
        }
    }
    if (firstRefusal)
        LPHelper().printLog("packet queue: " + std::to_string(maxWaitingBytes) +
                            " bytes of messages wait; refusing more until some are taken");
    if (!refused)
        wakeUp.notify_one();
}

void NetQueueManager::onPacketProcessCompleted() {
    {
        std::lock_guard guard(lock);
        processing = false;
    }
    wakeUp.notify_one();
}

void NetQueueManager::stopProcessFromPlay() {
    std::lock_guard guard(lock);
    processing = true;
}

void NetQueueManager::appBackground() {
    std::lock_guard guard(lock);
    held = true;
}

void NetQueueManager::appForeground() {
    {
        std::lock_guard guard(lock);
        held = false;
    }
    wakeUp.notify_one();
}

void NetQueueManager::clearQueue() {
    std::lock_guard guard(lock);
    queue.clear();
    waitingBytes = 0;
}

std::optional<NetQueueManager::IdleHold> NetQueueManager::holdWhileIdle() {
    std::lock_guard guard(lock);
    if (processing)
        return std::nullopt;
    // A count, since holds may overlap: with two alive, releasing one leaves 1 and the worker
    // still waits.
    ++idleHolds;
    return IdleHold(*this);
}

void NetQueueManager::releaseHold() {
    {
        std::lock_guard guard(lock);
        --idleHolds;
    }
    wakeUp.notify_one();
}

size_t NetQueueManager::getQueueSize() const {
    std::lock_guard guard(lock);
    return queue.size();
}

void NetQueueManager::queueWorker() {
    std::unique_lock guard(lock);
    for (;;) {
        wakeUp.wait(guard, [this] { return stopping || canHandOut(); });
        if (stopping)
            return;
        // Set before the lock is released, so that a completion reported from inside the consumer
        // clears it and is not overwritten.
        processing = true;
        std::string packet = std::move(queue.front());
        queue.pop_front();
        waitingBytes -= packet.size();
        // Copied under the lock: setPacketConsumer may replace the member while this call runs.
        const PacketConsumer handler = consumer;
        guard.unlock();
        processPacket(handler, packet);
        if (queueDestroyedByConsumer)
            return;
        guard.lock();
    }
}

void NetQueueManager::processPacket(const PacketConsumer& handler, const std::string& packet) {
    try {
        handler(packet);
        return;
    } catch (const std::exception& error) {
        LPHelper().printLog(std::string("packet queue: dispatcher failed: ") + error.what());
    } catch (...) {
        LPHelper().printLog("packet queue: dispatcher failed");
    }
    // The message is lost either way; what must not happen is a queue that waits forever.
    if (!queueDestroyedByConsumer)
        onPacketProcessCompleted();
}
