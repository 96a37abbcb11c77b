#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

// The far end of a socket test: listens on 127.0.0.1 on a port the system picks, accepts one
// client and then sends and reads raw bytes as the test scripts it. Every wait is bounded.
class ScriptedPeer {
public:
    ScriptedPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ScriptedPeer() {
        closeClient();
        ::close(listener_);
    }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    uint16_t port() const { return port_; }

    bool accept(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        if (!readable(listener_, timeout))
            return false;
        closeClient();
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
    }

    // The next line the client wrote, without its "\n"; empty on time-out or end of stream.
    std::string readLine(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        for (;;) {
            const auto newline = received_.find('\n');
            if (newline != std::string::npos) {
                std::string line = received_.substr(0, newline);
                received_.erase(0, newline + 1);
                return line;
            }
            if (!readable(client_, timeout))
                return {};
            char buffer[4096];
            const ssize_t count = ::recv(client_, buffer, sizeof buffer, 0);
            if (count <= 0)
                return {};
            received_.append(buffer, static_cast<size_t>(count));
        }
    }

    // True once the client has closed or reset its end; false when it stays open for the time-out.
    bool clientClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        char byte;
        return readable(client_, timeout) && ::recv(client_, &byte, 1, 0) <= 0;
    }

    void closeClient() {
        if (client_ >= 0)
            ::close(client_);
        client_ = -1;
    }

private:
    static bool readable(int descriptor, std::chrono::milliseconds timeout) {
        pollfd watched{descriptor, POLLIN, 0};
        return ::poll(&watched, 1, static_cast<int>(timeout.count())) == 1;
    }

    int listener_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
    std::string received_;
};
