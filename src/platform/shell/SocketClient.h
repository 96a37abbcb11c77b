#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace shell {

class DesktopShell;

inline constexpr std::string_view socketClientClassPath = "com/varnholt/network/Client";

// Cuts a byte stream into lines ending in "\n". A trailing "\r" is dropped and empty lines are
// skipped: neither is a message.
class LineFramer {
public:
    static constexpr size_t defaultMaxLineLength = size_t{1} << 20;

    explicit LineFramer(size_t maxLineLength = defaultMaxLineLength) : maxLineLength_(maxLineLength) {}

    // Calls onLine once per complete line, in order. Returns false as soon as a line grows past the
    // limit; the framer then holds nothing and the stream should be dropped.
    bool feed(std::string_view bytes, const std::function<void(std::string_view)>& onLine);

    size_t pendingBytes() const { return partial_.size(); }

private:
    void emit(std::string_view line, const std::function<void(std::string_view)>& onLine) const;

    size_t maxLineLength_;
    std::string partial_;
};

// The desktop socket client: one TCP connection to a fixed endpoint, one message per line. A
// connection is opened by `connect`, which sends the first message (the authentication) as soon as
// the stream is up; a reading thread reports each inbound line and the connection state through
// the listener. It never reconnects by itself: the library retries.
class SocketClient {
public:
    struct Listener {
        std::function<void(std::string_view message)> onMessage; // on the reading thread
        std::function<void(bool connected)> onConnectionState;   // on the reading thread
    };

    SocketClient(std::string host, uint16_t port, Listener listener,
                 size_t maxLineLength = LineFramer::defaultMaxLineLength);
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // Replaces any open connection (without reporting its loss) by a new one; returns at once.
    // Reports true once connected and the first message is sent, false when that fails.
    void connect(std::string firstMessage);
    // Sends one message; false when there is no connection or the text holds a line feed.
    bool write(std::string_view message);
    bool isConnected() const { return connected_.load(); }
    // Closes the connection without reporting its loss.
    void close();

private:
    struct Connection;

    void run(std::shared_ptr<Connection> connection, std::string firstMessage);
    void readUntilClosed(Connection& connection);
    void report(const Connection& connection, bool connected);
    // Caller holds the connection mutex, which keeps lines from different writers apart.
    bool sendOn(Connection& connection, std::string_view message);
    void stopReader();

    const std::string host_;
    const uint16_t port_;
    const Listener listener_;
    const size_t maxLineLength_;

    std::mutex lifecycleMutex_; // serialises connect and close
    std::thread reader_;
    std::thread retired_;        // a reader that stopped itself from inside a callback
    std::mutex connectionMutex_; // guards current_; also serialises writers
    std::shared_ptr<Connection> current_;
    std::atomic<bool> connected_{false};
};

// Registers the socket client's static methods with the shell: "connectSocket" (connect, then send
// the authentication message), "writePacket" and "isSocketConnected". Inbound lines and state
// changes go to the library's exported receivers, as the phone's client calls them. The client
// lives as long as the shell keeps the methods. `watch`, when given, sees each inbound line once
// the library has it, on the reading thread (the kestrel program writes its transcript from them).
using LineWatch = std::function<void(std::string_view line)>;
void installSocketClient(DesktopShell& shell, const std::string& host, uint16_t port, LineWatch watch = {});

} // namespace shell
