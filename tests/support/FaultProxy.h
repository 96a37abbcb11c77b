#pragma once

#include "LoopbackSockets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A relay on 127.0.0.1 between the game's socket client and a server that notes every line
// passing in either direction and misbehaves as a network does on request: it cuts the line,
// drops it after the n-th line in one direction, stalls, delays and splits writes down to single
// bytes, or goes down as a line does in an outage. It never duplicates nor reorders anything. One
// connection at a time: a new one from the client replaces the current pair.
class FaultProxy {
public:
    enum class Way { FromServer, FromClient };

    explicit FaultProxy(int serverPort) : serverPort_(serverPort) {
        listener_ = loopback::openListener(0);
        port_ = loopback::portOf(listener_);
        thread_ = std::thread([this] { run(); });
    }
    ~FaultProxy() {
        stopping_ = true;
        wake_.poke();
        thread_.join();
        closePair();
        if (listener_ >= 0)
            ::close(listener_);
    }
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    uint16_t port() const { return port_; }

    // Closes both ends of the current connection, as a lost network does.
    void cut() {
        cutRequested_ = true;
        wake_.poke();
    }

    // Cuts the connection right after the `count`-th line from now in that direction has been
    // passed on; what follows it in the same read is lost, as on a dropped line. Once.
    void dropAfter(Way way, int count) {
        std::lock_guard guard(mutex_);
        (way == Way::FromServer ? fromServer_ : fromClient_).linesUntilDrop = count;
    }
    // The line goes away: the current connection is cut and new ones are refused until up().
    // In force when it returns.
    void down() {
        inLoop([this] {
            closePair();
            if (listener_ >= 0)
                ::close(listener_);
            listener_ = -1;
        });
    }
    // The line is back on the same port; false when the port could not be had again.
    bool up() {
        bool listening = false;
        inLoop([&] {
            if (listener_ < 0)
                listener_ = loopback::openListener(port_);
            listening = listener_ >= 0;
        });
        return listening;
    }
    // New connections go to this server port from now on (a server that came back elsewhere).
    void retarget(int serverPort) { serverPort_ = serverPort; }

    // Holds everything in both directions until resume().
    void stall() { stalled_ = true; }
    void resume() {
        stalled_ = false;
        wake_.poke();
    }
    // Passes bytes on in pieces of at most `bytes` (0: as they came), waiting `delay` before each.
    void shape(size_t bytes, std::chrono::microseconds delay) {
        pieceBytes_ = bytes;
        pieceDelayUs_ = delay.count();
    }

    int connections() const { return connections_.load(); }
    std::vector<std::string> linesFromServer() const {
        std::lock_guard guard(mutex_);
        return fromServer_.lines;
    }
    std::vector<std::string> linesFromClient() const {
        std::lock_guard guard(mutex_);
        return fromClient_.lines;
    }

private:
    struct Direction {
        std::string partial;
        std::vector<std::string> lines;
        int linesUntilDrop = -1; // -1: no drop asked for

        void note(const char* bytes, size_t size) {
            partial.append(bytes, size);
            for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1))
                lines.push_back(partial.substr(0, end));
        }
    };

    // Runs `task` on the loop thread, which owns the descriptors, and waits for it.
    void inLoop(std::function<void()> task) {
        std::unique_lock lock(mutex_);
        tasks_.push_back(std::move(task));
        const long ticket = ++tasksQueued_;
        wake_.poke();
        tasksDone_.wait(lock, [&] { return tasksRun_ >= ticket; });
    }
    void runTasks() {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard guard(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task();
        std::lock_guard guard(mutex_);
        tasksRun_ += static_cast<long>(tasks.size());
        tasksDone_.notify_all();
    }

    void run() {
        while (!stopping_) {
            runTasks();
            if (cutRequested_.exchange(false))
                closePair();
            const bool stalled = stalled_;
            pollfd watched[] = {{wake_.readEnd(), POLLIN, 0},
                                {listener_, POLLIN, 0},
                                {stalled ? -1 : client_, POLLIN, 0},
                                {stalled ? -1 : server_, POLLIN, 0}};
            if (poll(watched, 4, -1) <= 0)
                continue;
            if (watched[0].revents != 0)
                wake_.drain();
            if (watched[1].revents & POLLIN)
                acceptClient();
            if (client_ >= 0 && watched[2].revents != 0 && !relay(client_, server_, fromClient_))
                closePair();
            if (server_ >= 0 && watched[3].revents != 0 && !relay(server_, client_, fromServer_))
                closePair();
        }
    }

    void acceptClient() {
        const auto [client, server] = loopback::acceptPair(listener_, serverPort_);
        if (client < 0)
            return;
        closePair();
        client_ = client;
        server_ = server;
        ++connections_;
    }

    // Moves what arrived on `from` to `to`; false when the connection is over or is to be dropped.
    bool relay(int from, int to, Direction& direction) {
        char bytes[16384];
        const auto size = read(from, bytes, sizeof bytes);
        if (size <= 0)
            return false;
        size_t passed = static_cast<size_t>(size);
        bool drop = false;
        {
            std::lock_guard guard(mutex_);
            for (size_t i = 0; direction.linesUntilDrop > 0 && i < passed; ++i)
                if (bytes[i] == '\n' && --direction.linesUntilDrop == 0) {
                    passed = i + 1;
                    drop = true;
                }
            direction.note(bytes, passed);
        }
        return send(to, bytes, passed) && !drop;
    }

    bool send(int to, const char* bytes, size_t size) {
        const size_t piece = pieceBytes_ == 0 ? size : pieceBytes_.load();
        for (size_t sent = 0; sent < size;) {
            if (const long delay = pieceDelayUs_; delay > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
            const auto written = ::send(to, bytes + sent, std::min(piece, size - sent), MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += static_cast<size_t>(written);
        }
        return true;
    }

    void closePair() {
        {
            std::lock_guard guard(mutex_);
            fromServer_.partial.clear();
            fromClient_.partial.clear();
        }
        loopback::shut(client_);
        loopback::shut(server_);
    }

    std::atomic<int> serverPort_;
    int listener_ = -1;
    uint16_t port_ = 0;
    loopback::WakePipe wake_;
    int client_ = -1; // loop thread only
    int server_ = -1; // loop thread only
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cutRequested_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> stalled_{false};
    std::atomic<size_t> pieceBytes_{0};
    std::atomic<long> pieceDelayUs_{0};
    mutable std::mutex mutex_;
    Direction fromServer_;
    Direction fromClient_;
    std::vector<std::function<void()>> tasks_; // these three guarded by mutex_
    long tasksQueued_ = 0;
    long tasksRun_ = 0;
    std::condition_variable tasksDone_;
    std::thread thread_;
};
