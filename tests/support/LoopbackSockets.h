#pragma once

// The socket plumbing of the test relays that sit between the game's socket client and a server
// on 127.0.0.1: a listener, the client and server pair of a new connection, whole writes, the
// wake-up of a polling loop.

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace loopback {

inline sockaddr_in address(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on `port` (0: one the system chooses), or -1.
inline int openListener(int port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in bound = address(port);
    if (bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 || listen(listener, 4) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

inline uint16_t portOf(int listener) {
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

// Accepts the client waiting on `listener` and connects it a line of its own to the server on
// `serverPort`: {client, server}, or {-1, -1}. Small lines go out at once, as on a direct line.
inline std::pair<int, int> acceptPair(int listener, int serverPort) {
    const int accepted = accept(listener, nullptr, nullptr);
    if (accepted < 0)
        return {-1, -1};
    const int upstream = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in server = address(serverPort);
    if (connect(upstream, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(upstream);
        ::close(accepted);
        return {-1, -1};
    }
    const int noDelay = 1;
    for (int fd : {accepted, upstream})
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return {accepted, upstream};
}

// Ends both sides of a descriptor that is open, and marks it closed.
inline void shut(int& fd) {
    if (fd < 0)
        return;
    shutdown(fd, SHUT_RDWR);
    ::close(fd);
    fd = -1;
}

inline bool sendAll(int to, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::send(to, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Wakes a loop that polls its read end.
class WakePipe {
public:
    WakePipe() {
        if (pipe(ends_) != 0)
            ends_[0] = ends_[1] = -1;
    }
    ~WakePipe() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    int readEnd() const { return ends_[0]; }
    void poke() {
        const char byte = 1;
        [[maybe_unused]] auto written = write(ends_[1], &byte, 1);
    }
    void drain() {
        char bytes[64];
        [[maybe_unused]] auto drained = read(ends_[0], bytes, sizeof bytes);
    }

private:
    int ends_[2] = {-1, -1};
};

} // namespace loopback
