/*
 * Callers and one background thread share this relay. The thread runs a poll loop that accepts,
 * connects, copies bytes and closes, while a caller sets an atomic flag and then writes a byte to
 * a pipe to wake it. Bytes read from one side are split into lines under a mutex before they go on
 * to the other, and callers get copies of those lines. Lines and the connection count carry over
 * from one connection to the next, so they cover a reconnect too.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A relay on 127.0.0.1 between the game's socket client and the reference server that notes
// every line passing in either direction and can cut the connection as a network would. One
// connection at a time: a new one from the client replaces the current pair.
class ReferenceServerLink {
public:
    explicit ReferenceServerLink(int serverPort) : serverPort_(serverPort) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int reuse = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        // Port 0 lets the system pick a free port, which getsockname reads back below for port().
        sockaddr_in address = loopback(0);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (pipe(wake_) != 0)
            wake_[0] = wake_[1] = -1;
        // Started last, because the loop uses the listener and the pipe without a lock.
        thread_ = std::thread([this] { run(); });
    }
    ~ReferenceServerLink() {
        // The flag goes up before the poke, so the woken loop finds it set and ends. The pair is
        // closed only after the join, when no other thread uses it.
        stopping_ = true;
        poke();
        thread_.join();
        closePair();
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    ReferenceServerLink(const ReferenceServerLink&) = delete;
    ReferenceServerLink& operator=(const ReferenceServerLink&) = delete;

    uint16_t port() const { return port_; }

    // Closes both ends of the current connection, as a lost network does.
    void cut() {
        // Returns before the sockets are closed: the loop closes them on its next pass. Several
        // cuts requested before that pass count as one.
        cutRequested_ = true;
        poke();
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

        // A read can end in the middle of a line. With "ab\ncd" the line "ab" is listed and "cd"
        // waits in partial until its newline comes.
        void note(const char* bytes, size_t size) {
            partial.append(bytes, size);
            for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1))
                lines.push_back(partial.substr(0, end));
        }
    };

    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void poke() {
        const char byte = 1;
        [[maybe_unused]] auto written = write(wake_[1], &byte, 1);
    }

    void run() {
        while (!stopping_) {
            if (cutRequested_.exchange(false))
                closePair();
            // Rebuilt on each pass because the pair changes. poll skips negative descriptors, so a
            // missing pair needs no special case.
            pollfd watched[] = {
                {wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {client_, POLLIN, 0}, {server_, POLLIN, 0}};
            // There is no timeout, so a flag set without a poke would go unseen until some socket
            // stirs.
            if (poll(watched, 4, -1) <= 0)
                continue;
            if (watched[0].revents != 0) {
                char bytes[64];
                [[maybe_unused]] auto drained = read(wake_[0], bytes, sizeof bytes);
            }
            if (watched[1].revents & POLLIN)
                acceptClient();
            if (client_ >= 0 && watched[2].revents != 0 && !relay(client_, server_, fromClient_))
                closePair();
            // If the client's relay just failed, closePair has set server_ to -1 and this side is
            // skipped.
            if (server_ >= 0 && watched[3].revents != 0 && !relay(server_, client_, fromServer_))
                closePair();
        }
    }

    void acceptClient() {
        const int accepted = accept(listener_, nullptr, nullptr);
        if (accepted < 0)
            return;
        closePair();
        const int upstream = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(serverPort_);
        // When the server can't be reached, the client's new connection is closed too and isn't
        // counted.
        if (connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(upstream);
            ::close(accepted);
            return;
        }
        // Small lines go out at once, as on the direct connection.
        const int noDelay = 1;
        for (int fd : {accepted, upstream})
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        client_ = accepted;
        server_ = upstream;
        ++connections_;
    }

    // Moves what arrived on `from` to `to`; false when the connection is over.
    bool relay(int from, int to, Direction& direction) {
        char bytes[16384];
        const auto size = read(from, bytes, sizeof bytes);
        // Zero means the peer closed its end, a negative value an error; both end the pair.
        if (size <= 0)
            return false;
        {
            // Noted before sending, so a line is already listed when the receiver reacts to it.
            // The lock is released before send, which may block.
            std::lock_guard guard(mutex_);
            direction.note(bytes, static_cast<size_t>(size));
        }
        for (ssize_t sent = 0; sent < size;) {
            // send may take only part: if 60 of 100 bytes go, the next round sends 40 from offset
            // 60. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
            const auto written = send(to, bytes + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += written;
        }
        return true;
    }

    void closePair() {
        {
            std::lock_guard guard(mutex_);
            // Half a line from the old connection must not be joined to the first line of the
            // next.
            fromServer_.partial.clear();
            fromClient_.partial.clear();
        }
        for (int* fd : {&client_, &server_}) {
            if (*fd < 0)
                continue;
            shutdown(*fd, SHUT_RDWR);
            ::close(*fd);
            *fd = -1;
        }
    }

    const int serverPort_;
    int listener_ = -1;
    uint16_t port_ = 0;
    int wake_[2] = {-1, -1};
    int client_ = -1; // loop thread only
    int server_ = -1; // loop thread only
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cutRequested_{false};
    std::atomic<int> connections_{0};
    // Guards both Direction members.
    mutable std::mutex mutex_;
    Direction fromServer_;
    Direction fromClient_;
    std::thread thread_;
};
