#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// Inbound table messages in arrival order, handed to the packet dispatcher one at a time on a
// worker thread of their own. The next message goes out only when the previous one has been
// reported complete, so a table never applies a message before it has finished showing the last.
//
// The dispatcher installs itself as the consumer with `setPacketConsumer`. The consumer runs on
// the worker, without the queue's lock, and must answer every message it is given with exactly
// one `onPacketProcessCompleted`, at once or later from any thread (the table scene reports when
// its animation ends). Messages wait in the queue until a consumer is installed.
class NetQueueManager {
public:
    using PacketConsumer = std::function<void(const std::string& packet)>;

    // How much message text may wait. A hand's messages come to a few kilobytes: this much waiting
    // is a flood, and what comes beyond it is refused rather than kept.
    static constexpr size_t maxWaitingBytes = size_t{4} << 20;

    NetQueueManager();
    // Ends the worker once the message being processed, if any, has left the consumer.
    ~NetQueueManager();
    NetQueueManager(const NetQueueManager&) = delete;
    NetQueueManager& operator=(const NetQueueManager&) = delete;

    void setPacketConsumer(PacketConsumer consumer);

    // Refuses the message, with one diagnostic until the queue has room again, when it would take
    // the waiting text past maxWaitingBytes.
    void addPacketToQueue(std::string packet);
    void onPacketProcessCompleted();
    // Blocks the queue as if a message were being processed; the lobby calls it just before the
    // play request, so nothing is applied until the new table reports ready.
    void stopProcessFromPlay();
    // Holds the queue while the app is away; messages still queue up, as far as there is room.
    void appBackground();
    void appForeground();
    // Drops every waiting message; the one being processed is left alone.
    void clearQueue();
    size_t getQueueSize() const;

    // Keeps the worker from handing out a message for as long as it lives.
    class IdleHold {
    public:
        explicit IdleHold(NetQueueManager& queue) : queue_(&queue) {}
        IdleHold(IdleHold&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}
        IdleHold& operator=(IdleHold&&) = delete;
        ~IdleHold() {
            if (queue_)
                queue_->releaseHold();
        }

    private:
        NetQueueManager* queue_;
    };
    // While no message is being processed: a hold, under which the main thread may read the table
    // model the worker writes and act on what it read (the queue itself stays unlocked). Empty
    // while a message is in processing.
    std::optional<IdleHold> holdWhileIdle();

private:
    void queueWorker();
    void processPacket(const PacketConsumer& handler, const std::string& packet);
    bool canHandOut() const { return !queue.empty() && !processing && !held && idleHolds == 0 && consumer; }
    void releaseHold();

    bool processing = false;
    bool held = false;
    int idleHolds = 0;
    std::deque<std::string> queue;
    size_t waitingBytes = 0; // the text in `queue`
    bool refusing = false;   // a message was refused since the last one was taken in
    bool stopping = false;
    PacketConsumer consumer;
    mutable std::mutex lock;
    std::condition_variable wakeUp;
    std::thread worker; // started last, once every field above exists
};
