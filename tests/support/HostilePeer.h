#pragma once

#include "LoopbackSockets.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A relay on 127.0.0.1 between the game's socket client and a server that turns the server into a
// slow or hostile one on request: it holds the server's bytes and lets the test pass them on one
// at a time, or, right after a given message of the server (or at once), pushes a payload of its
// own at the client (an endless line, a flood) before the server's next byte. What the client
// sends always passes at once. One connection at a time: a new one from the client replaces the
// current pair.
class HostileRelay {
public:
    // Fills `chunk` with the next piece of a payload; false once the payload is over.
    using Payload = std::function<bool(std::string& chunk)>;

    explicit HostileRelay(int serverPort) : serverPort_(serverPort) {
        listener_ = loopback::openListener(0);
        port_ = loopback::portOf(listener_);
        thread_ = std::thread([this] { run(); });
    }
    ~HostileRelay() {
        stopping_ = true;
        wake_.poke();
        thread_.join();
        std::lock_guard guard(mutex_);
        closePair();
        ::close(listener_);
    }
    HostileRelay(const HostileRelay&) = delete;
    HostileRelay& operator=(const HostileRelay&) = delete;

    uint16_t port() const { return port_; }

    // From now on the server's bytes wait here until the test passes them on with trickle().
    void hold() {
        std::lock_guard guard(mutex_);
        holding_ = true;
    }
    // Passes on the next held byte; false when none is held. `byte` is the byte passed on.
    bool trickle(char& byte) {
        std::lock_guard guard(mutex_);
        if (held_.empty() || client_ < 0)
            return false;
        byte = held_[heldFrom_];
        if (::send(client_, &byte, 1, MSG_NOSIGNAL) != 1)
            return false;
        linesPassed_ += byte == '\n';
        if (++heldFrom_ == held_.size()) {
            held_.clear();
            heldFrom_ = 0;
        }
        return true;
    }
    // Lines of the server's the client has been sent to its end, held ones once trickled.
    size_t linesPassed() const {
        std::lock_guard guard(mutex_);
        return linesPassed_;
    }
    size_t heldBytes() const {
        std::lock_guard guard(mutex_);
        return held_.size() - heldFrom_;
    }

    // Right after the server's first line from now whose "PACKET_ID" is `packetId` has passed,
    // sends the payload, piece by piece, until it is over or the client stops taking it. Once.
    void injectAfter(int packetId, Payload payload) {
        std::lock_guard guard(mutex_);
        injectAfterId_ = packetId;
        payload_ = std::move(payload);
    }
    // Sends the payload at once, or right behind the server's line now on its way. Once.
    void injectNow(Payload payload) {
        {
            std::lock_guard guard(mutex_);
            injectAfterId_ = -1;
            payload_ = std::move(payload);
            injectNow_ = true;
        }
        wake_.poke();
    }
    bool injected() const { return injected_.load(); }
    size_t injectedBytes() const { return injectedBytes_.load(); }
    // Whether the client stopped taking the payload before its end.
    bool injectionRefused() const { return injectionRefused_.load(); }

    int connections() const { return connections_.load(); }
    // The server's own lines, as the server sent them; nothing the relay made up.
    std::vector<std::string> linesFromServer() const {
        std::lock_guard guard(mutex_);
        return serverLines_;
    }
    std::vector<std::string> linesFromClient() const {
        std::lock_guard guard(mutex_);
        return clientLines_;
    }

    // The "PACKET_ID" of a message text, -1 when it has none.
    static int packetIdOf(std::string_view line) {
        constexpr std::string_view key = "\"PACKET_ID\":";
        const auto at = line.find(key);
        if (at == std::string_view::npos)
            return -1;
        int id = 0;
        bool digits = false;
        for (auto i = at + key.size(); i < line.size() && line[i] >= '0' && line[i] <= '9';
             ++i, digits = true)
            id = id * 10 + (line[i] - '0');
        return digits ? id : -1;
    }

private:
    void run() {
        while (!stopping_) {
            int client, server;
            {
                std::lock_guard guard(mutex_);
                client = client_;
                server = server_;
            }
            pollfd watched[] = {{wake_.readEnd(), POLLIN, 0},
                                {listener_, POLLIN, 0},
                                {client, POLLIN, 0},
                                {server, POLLIN, 0}};
            if (poll(watched, 4, -1) <= 0)
                continue;
            if (watched[0].revents != 0)
                wake_.drain();
            if (watched[1].revents & POLLIN)
                acceptClient();
            injectIfAsked();
            if (client >= 0 && watched[2].revents != 0 && !fromClient(client, server))
                dropPair();
            if (server >= 0 && watched[3].revents != 0 && !fromServer(server))
                dropPair();
        }
    }

    void injectIfAsked() {
        std::unique_lock guard(mutex_);
        if (!injectNow_ || client_ < 0 || !fromServerPartial_.empty())
            return;
        injectNow_ = false;
        Payload payload = std::move(payload_);
        payload_ = nullptr;
        const int client = client_;
        guard.unlock();
        sendPayload(client, payload);
        if (injectionRefused_)
            dropPair();
    }

    void acceptClient() {
        const auto [client, server] = loopback::acceptPair(listener_, serverPort_);
        if (client < 0)
            return;
        std::lock_guard guard(mutex_);
        closePair();
        client_ = client;
        server_ = server;
        ++connections_;
    }

    void dropPair() {
        std::lock_guard guard(mutex_);
        closePair();
    }

    // Caller holds the mutex.
    void closePair() {
        fromServerPartial_.clear();
        fromClientPartial_.clear();
        held_.clear();
        heldFrom_ = 0;
        loopback::shut(client_);
        loopback::shut(server_);
    }

    bool fromClient(int client, int server) {
        char bytes[16384];
        const auto size = read(client, bytes, sizeof bytes);
        if (size <= 0)
            return false;
        {
            std::lock_guard guard(mutex_);
            note(fromClientPartial_, clientLines_, {bytes, static_cast<size_t>(size)}, nullptr);
        }
        return loopback::sendAll(server, {bytes, static_cast<size_t>(size)});
    }

    // Passes the server's bytes on, or holds them; the payload goes out right behind the line that
    // asks for it, before anything that followed that line.
    bool fromServer(int server) {
        char bytes[16384];
        const auto size = read(server, bytes, sizeof bytes);
        if (size <= 0)
            return false;
        std::string_view rest(bytes, static_cast<size_t>(size));
        std::unique_lock guard(mutex_);
        while (!rest.empty()) {
            size_t lineEnd = std::string_view::npos;
            note(fromServerPartial_, serverLines_, rest, &lineEnd);
            const auto piece = rest.substr(0, lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
            rest.remove_prefix(piece.size());
            if (holding_) {
                held_.append(piece);
            } else if (client_ < 0 || !loopback::sendAll(client_, piece)) {
                return false;
            } else {
                linesPassed_ += lineEnd != std::string_view::npos;
            }
            const bool lineDone = lineEnd != std::string_view::npos;
            if (lineDone && payload_ &&
                (injectNow_ || (injectAfterId_ >= 0 && packetIdOf(serverLines_.back()) == injectAfterId_))) {
                injectNow_ = false;
                Payload payload = std::move(payload_);
                payload_ = nullptr;
                const int client = client_;
                guard.unlock();
                sendPayload(client, payload);
                guard.lock();
                if (injectionRefused_)
                    return false;
            }
        }
        return true;
    }

    // Notes the complete lines in `bytes`, stopping after the first one when `lineEnd` is given,
    // which then tells where in `bytes` that line ended.
    static void note(std::string& partial, std::vector<std::string>& lines, std::string_view bytes,
                     size_t* lineEnd) {
        for (size_t start = 0; start < bytes.size();) {
            const auto end = bytes.find('\n', start);
            if (end == std::string_view::npos) {
                partial.append(bytes.substr(start));
                return;
            }
            partial.append(bytes.substr(start, end - start));
            lines.push_back(std::move(partial));
            partial.clear();
            if (lineEnd) {
                *lineEnd = end;
                return;
            }
            start = end + 1;
        }
    }

    void sendPayload(int client, const Payload& payload) {
        injected_ = true;
        std::string chunk;
        while (chunk.clear(), payload(chunk)) {
            if (client < 0 || !loopback::sendAll(client, chunk)) {
                injectionRefused_ = true;
                return;
            }
            injectedBytes_ += chunk.size();
        }
    }

    const int serverPort_;
    int listener_ = -1;
    uint16_t port_ = 0;
    loopback::WakePipe wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> injected_{false};
    std::atomic<bool> injectionRefused_{false};
    std::atomic<size_t> injectedBytes_{0};
    mutable std::mutex mutex_; // guards everything below, and every write to the client
    int client_ = -1;
    int server_ = -1;
    bool holding_ = false;
    std::string held_;
    size_t heldFrom_ = 0;
    size_t linesPassed_ = 0;
    int injectAfterId_ = -1;
    bool injectNow_ = false;
    Payload payload_;
    std::string fromServerPartial_;
    std::string fromClientPartial_;
    std::vector<std::string> serverLines_;
    std::vector<std::string> clientLines_;
    std::thread thread_;
};
