#pragma once

#include "refserver/Clock.h"
#include "refserver/Hall.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace refserver {

struct SocketLimits {
    std::size_t maxLineBytes = 1 << 20;    // a longer line closes the connection
    std::size_t maxQueuedOutput = 4 << 20; // a reader this far behind is dropped
    double requestsPerSecond = 40;         // sustained rate before a sender counts as flooding
    double requestBurst = 200;
    int sendBufferBytes = 256 * 1024; // bounds what the kernel holds for a reader that stalls
};

// The socket side: one thread, one epoll set over non-blocking sockets, one JSON message per line.
// Misbehaving connections (oversized or malformed lines, floods, slow readers) are closed one by
// one; everything else goes to the hall.
class SocketServer final : public Transport {
public:
    SocketServer(const Clock& clock, const SocketLimits& limits);
    ~SocketServer() override;
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Binds host:port (0 lets the system choose) and listens; false when it cannot.
    bool listen(const std::string& host, int port);
    int port() const { return port_; }

    void start(Hall& hall);
    void stop();
    // Makes the loop look at its timers again, e.g. after a test moved a manual clock.
    void wake();
    // The same, only when a timer is due by now: the loop publishes its next deadline whenever it
    // goes to wait, so a clock moved frame by frame wakes it only when there is something to do.
    void wakeIfDue();

    // Transport, called on the loop thread by the hall.
    void send(ConnectionId connection, const std::string& line) override;
    void close(ConnectionId connection) override;

private:
    struct Connection {
        int fd = -1;
        std::string input;
        std::string output;
        std::size_t written = 0;
        bool writable = true; // false while waiting for EPOLLOUT
        bool closing = false;
        double tokens = 0;
        Millis refilled = 0;
    };

    void run();
    int waitMillis();
    void accept();
    void readFrom(ConnectionId id);
    void handleLine(ConnectionId id, std::string_view line);
    bool admit(Connection& connection);
    void flush(ConnectionId id);
    // Closes every connection and the listener; the loop is not running.
    void closeAll();
    // Closes a misbehaving connection with one diagnostic line naming the reason.
    void drop(ConnectionId id, std::string_view reason);
    void closeMarked();
    void drainWake();

    const Clock& clock_;
    SteadyClock realClock_; // flood control runs on real time whatever clock the tables use
    const SocketLimits limits_;
    Hall* hall_ = nullptr;
    int listener_ = -1;
    int epoll_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    bool acceptPaused_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<Millis> nextDeadline_{0};
    std::thread thread_;
    std::unordered_map<ConnectionId, Connection> connections_;
    std::vector<ConnectionId> closing_;
    ConnectionId nextId_ = 1;
};

} // namespace refserver
