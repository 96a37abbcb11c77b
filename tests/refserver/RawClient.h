/*
 * Talks to the server over a blocking loopback socket and builds the request lines the tests send.
 * Incoming bytes gather in one buffer, from which next cuts a message at each newline and expect
 * picks the one with a wanted id. closedByServer bypasses that buffer and throws away what it
 * reads, so it belongs at the end of a client's use.
 */
#pragma once

#include "../support/LoopbackSockets.h"
#include "RefserverTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace refserver::testing {

// A protocol client written against the wire format only: raw lines out, parsed lines in.
class RawClient {
public:
    // The receive buffer has to be set before connecting, because TCP settles its window scaling
    // during the handshake. A small one makes unread answers back up into the server sooner. A
    // failed connection shows only in connected().
    explicit RawClient(int port, int receiveBuffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address = loopback::address(port);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }

    // Writes as much as the socket takes; false once the server has gone away.
    bool sendRaw(std::string_view bytes) { return loopback::sendAll(fd_, bytes); }
    // The newline ends the message, so the JSON itself must stay on one line.
    bool send(std::string_view json) { return sendRaw(std::string(json) + "\n"); }

    // The next message, or none when nothing complete arrives in time or the server closed.
    std::optional<Message> next(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        // Fixed once, so that bytes trickling in cannot stretch the timeout.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            // Lines already buffered are served before the socket is read; one read may bring
            // several, and the rest stay for later calls.
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                Message message(buffer_.substr(0, end));
                buffer_.erase(0, end + 1);
                seen.insert(message.id());
                return message;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return std::nullopt;
        }
    }

    // Reads until a message with that id arrives; every message on the way is remembered in `seen`.
    Message expect(int id, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        // One deadline covers the whole search, however many other messages come first. Those are
        // not kept for later, so expectations must follow the order of arrival: asking for 207
        // first would lose a 206 sent before it.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            auto message = left.count() > 0 ? next(left) : std::nullopt;
            if (!message) {
                ADD_FAILURE() << "no message " << id << " arrived";
                // The failure is not fatal, so the caller gets an empty message to go on with.
                return Message("{}");
            }
            if (message->id() == id)
                return std::move(*message);
        }
    }

    // True when the server closes the connection in time (whatever is still in flight is skipped).
    bool closedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd poller{fd_, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at the deadline again while the line
            // is quiet.
            if (poll(&poller, 1, 100) <= 0)
                continue;
            char chunk[65536];
            const auto received = recv(fd_, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (received <= 0)
                return true;
        }
        return false;
    }

    std::set<int> seen;

private:
    // False stands for a timeout, a close or an error alike, so next gives up on all three.
    bool readSome(int timeoutMs) {
        pollfd poller{fd_, POLLIN, 0};
        if (poll(&poller, 1, timeoutMs) <= 0)
            return false;
        char chunk[65536];
        const auto received = recv(fd_, chunk, sizeof chunk, 0);
        if (received <= 0)
            return false;
        buffer_.append(chunk, static_cast<size_t>(received));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    std::string buffer_;
};

// Texts are pasted in unescaped, so a guid must not contain quotes or backslashes.
inline std::string authPacket(std::string_view guid) {
    return R"({"AUTHKEY":")" + std::string(guid) + R"(","REQCODE":"1","V":"1.0.0","OS_PLATFORM":"Android"})";
}

// Carries no room, which makes it a request for a first seat.
inline std::string playPacket(int stake) {
    return R"({"REQCODE":"4","LEVEL":3,"BUYIN":)" + std::to_string(stake) + "}";
}

inline std::string fetchPacket(int room, int deck) {
    return R"({"REQCODE":5,"ROOM_ID":)" + std::to_string(room) + R"(,"DECK_TYPE":)" + std::to_string(deck) +
           "}";
}

inline std::string discardPacket(int room, int card) {
    return R"({"REQCODE":6,"ROOM_ID":)" + std::to_string(room) + R"(,"DISCARDED_CARD":)" +
           std::to_string(card) + "}";
}

inline std::string leavePacket(int room) {
    return R"({"REQCODE":11,"ROOM_ID":)" + std::to_string(room) + "}";
}

} // namespace refserver::testing
