/*
 * Runs one TCP stream at a time and hands its inbound lines to the library's native receivers.
 * Connecting stops the previous attempt and starts a thread that opens the stream, sends the first
 * message, reports the state and reads until the stream ends. Writers on other threads reach the
 * current connection under the connection mutex, while the lifecycle mutex serialises connect and
 * close. Stopping an attempt sets its abandoned flag and signals its eventfd, which ends a waiting
 * poll and suppresses later reports. The shell's methods share one client through their handlers.
 */
#include "platform/shell/SocketClient.h"

#include "platform/engine/Log.h"
#include "platform/shell/DesktopShell.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

// The library's receivers, found the way the Java side finds them: by name, at call time. Weak, so
// that the shell still links into programs without the library; a missing receiver is skipped.
extern "C" {
__attribute__((weak)) void Java_com_varnholt_network_Client_sendPacketFromNative(JNIEnv*, jclass, jstring);
__attribute__((weak)) void Java_com_varnholt_network_Client_socketConnected(JNIEnv*, jclass, jboolean);
}

namespace shell {
namespace {

// Applies to each address tried, not to the whole attempt.
constexpr int connectTimeoutMs = 10'000;
constexpr timeval sendTimeout{5, 0};
constexpr size_t readChunkSize = 64 * 1024;

void logLine(const std::string& line) {
    engine::log("socket client: " + line);
}

std::string errorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

} // namespace

// Text after the last line feed waits in partial_ for the next call. With "x" pending, the bytes
// "ab\ncd" deliver "xab" and leave "cd" pending. The limit counts a trailing carriage return but
// not the line feed.
bool LineFramer::feed(std::string_view bytes, const std::function<void(std::string_view)>& onLine) {
    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        // Without a line feed, newline is npos and the piece is all the remaining bytes.
        const auto piece = bytes.substr(0, newline);
        if (partial_.size() + piece.size() > maxLineLength_) {
            partial_.clear();
            return false;
        }
        if (newline == std::string_view::npos) {
            partial_.append(piece);
            return true;
        }
        bytes.remove_prefix(newline + 1);
        // A line that lies wholly within this chunk is passed on without a copy. The view points
        // into the caller's buffer, so onLine must copy whatever it wants to keep.
        if (partial_.empty()) {
            emit(piece, onLine);
            continue;
        }
        std::string line;
        // The swap empties partial_ before the callback runs, so the next line starts from
        // nothing.
        line.swap(partial_);
        line.append(piece);
        emit(line, onLine);
    }
    return true;
}

void LineFramer::emit(std::string_view line, const std::function<void(std::string_view)>& onLine) const {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Tested after the carriage return is gone, so a bare "\r\n" is skipped too.
    if (!line.empty())
        onLine(line);
}

// One attempt at a stream. The reading thread owns the socket; `wake` lets another thread end the
// attempt at once, whether it is still connecting or already reading.
struct SocketClient::Connection {
    Connection() : wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Connection() {
        if (descriptor >= 0)
            ::close(descriptor);
        if (wake >= 0)
            ::close(wake);
    }

    // The flag is set before the wake-up, so a thread that poll releases already sees the attempt
    // as abandoned. Nothing reads the eventfd, so it stays readable and later waits on it end at
    // once as well.
    void abandon() {
        abandoned = true;
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake, &one, sizeof one);
    }

    const int wake;
    int descriptor = -1; // guarded by the client's connection mutex once the stream is up
    std::atomic<bool> abandoned{false};
};

namespace {

// Waits until `descriptor` is ready for `events` or `wake` fires. Returns false on wake-up,
// time-out or error.
bool waitFor(int descriptor, short events, int wake, int timeoutMs) {
    pollfd watched[2] = {{descriptor, events, 0}, {wake, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // A wake-up wins even when the descriptor is ready too. An error or hang-up on the
        // descriptor counts as ready, and the caller's next socket call then finds the actual
        // cause.
        return ready > 0 && watched[1].revents == 0;
    }
}

// Connects without blocking so that `wake` can interrupt the wait. Returns a connected descriptor
// that the caller owns, or -1 with errno set and nothing left open.
int connectOne(const addrinfo& address, int wake) {
    const int descriptor =
        ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (descriptor < 0)
        return -1;
    // EINPROGRESS is the normal answer of a non-blocking connect; the outcome is known only once
    // the socket turns writable.
    if (::connect(descriptor, address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS) {
        ::close(descriptor);
        return -1;
    }
    // Writable does not mean connected: a refused connection also ends the wait, and SO_ERROR
    // tells the two apart.
    int error = 0;
    socklen_t length = sizeof error;
    if (!waitFor(descriptor, POLLOUT, wake, connectTimeoutMs) ||
        ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        ::close(descriptor);
        // Set after the close, which may change errno itself. Without a socket error the cause is
        // recorded as a time-out, also after a wake-up, where run logs nothing.
        errno = error != 0 ? error : ETIMEDOUT;
        return -1;
    }
    // Reads wait in poll; writes block, bounded by the send time-out.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    // Turns off Nagle's algorithm, so a short line does not wait for earlier data to be
    // acknowledged.
    const int noDelay = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return descriptor;
}

// Tries the resolved addresses in the resolver's order, IPv4 or IPv6, and keeps the first that
// connects. On failure errno describes the last one tried.
int openStream(const std::string& host, uint16_t port, int wake) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses);
    if (lookup != 0) {
        logLine("cannot resolve " + host + ": " + ::gai_strerror(lookup));
        // The resolver has its own error codes, so errno is given a value for the caller's log
        // line.
        errno = EHOSTUNREACH;
        return -1;
    }
    int descriptor = -1;
    for (const addrinfo* address = addresses; address && descriptor < 0; address = address->ai_next)
        descriptor = connectOne(*address, wake);
    // Saved because freeing the list may overwrite the errno that the caller logs.
    const int error = errno;
    ::freeaddrinfo(addresses);
    errno = error;
    return descriptor;
}

} // namespace

SocketClient::SocketClient(std::string host, uint16_t port, Listener listener, size_t maxLineLength)
    : host_(std::move(host)), port_(port), listener_(std::move(listener)), maxLineLength_(maxLineLength) {}

SocketClient::~SocketClient() {
    close();
}

void SocketClient::connect(std::string firstMessage) {
    std::lock_guard lifecycle(lifecycleMutex_);
    // The old reader has to be out of reader_ first: assigning to a std::thread that is still
    // joinable ends the program.
    stopReader();
    auto connection = std::make_shared<Connection>();
    {
        // Published before the thread starts, so close can abandon the attempt while it is still
        // connecting. Until the stream is up its descriptor is -1 and writes return false.
        std::lock_guard lock(connectionMutex_);
        current_ = connection;
    }
    reader_ = std::thread(&SocketClient::run, this, std::move(connection), std::move(firstMessage));
}

// The mutex is held for the whole send, so the reading thread cannot close the descriptor
// meanwhile.
bool SocketClient::write(std::string_view message) {
    std::lock_guard lock(connectionMutex_);
    return current_ && sendOn(*current_, message);
}

void SocketClient::close() {
    std::lock_guard lifecycle(lifecycleMutex_);
    stopReader();
}

// The caller holds the lifecycle mutex. Taking the connection out of current_ first makes later
// writes fail, and abandoning it lets the reader leave its wait so that the join can finish.
void SocketClient::stopReader() {
    std::shared_ptr<Connection> previous;
    {
        std::lock_guard lock(connectionMutex_);
        previous.swap(current_);
    }
    if (previous)
        previous->abandon();
    connected_ = false;
    const auto self = std::this_thread::get_id();
    if (retired_.joinable() && retired_.get_id() != self)
        retired_.join();
    if (!reader_.joinable())
        return;
    // A listener that reconnects or closes runs on the reading thread itself, which cannot join
    // itself; it leaves on its own once its callback returns, and is joined on the next stop.
    if (reader_.get_id() == self) {
        // retired_ is free to take the thread: had it held an earlier reader, that was a different
        // thread and was joined above.
        retired_ = std::move(reader_);
        return;
    }
    reader_.join();
    connected_ = false; // the reader may have reported the stream up just before it was abandoned
}

void SocketClient::run(std::shared_ptr<Connection> connection, std::string firstMessage) {
    const int descriptor = openStream(host_, port_, connection->wake);
    if (descriptor < 0) {
        if (!connection->abandoned)
            logLine("cannot connect to " + host_ + ":" + std::to_string(port_) + ": " + errorText(errno));
        report(*connection, false);
        return;
    }
    bool sent;
    {
        // Publishing the descriptor and sending the first message under one lock keeps any other
        // writer from getting a line in ahead of the authentication.
        std::lock_guard lock(connectionMutex_);
        connection->descriptor = descriptor;
        sent = !connection->abandoned && sendOn(*connection, firstMessage);
    }
    if (sent) {
        report(*connection, true);
        readUntilClosed(*connection);
    }
    {
        // Closed and cleared under the lock, so no writer can send on a descriptor number that the
        // system has since given to something else.
        std::lock_guard lock(connectionMutex_);
        ::close(connection->descriptor);
        connection->descriptor = -1;
    }
    report(*connection, false);
}

// The framer is local to the stream, so the fragment of a broken line never runs into the first
// line of the next connection.
void SocketClient::readUntilClosed(Connection& connection) {
    LineFramer framer(maxLineLength_);
    // One chunk may hold several lines. When the callback for one of them closes or reconnects,
    // the flag drops the rest.
    const std::function<void(std::string_view)> deliver = [&](std::string_view line) {
        if (!connection.abandoned)
            listener_.onMessage(line);
    };
    std::string buffer(readChunkSize, '\0');
    const int descriptor = connection.descriptor; // only this thread closes it
    while (!connection.abandoned) {
        // Waits without a time limit; only data, an error, the end of the stream or `wake` ends
        // it.
        if (!waitFor(descriptor, POLLIN, connection.wake, -1))
            return;
        const ssize_t received = ::recv(descriptor, buffer.data(), buffer.size(), 0);
        if (received < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (received < 0) {
            logLine("connection lost: " + errorText(errno));
            return;
        }
        if (received == 0) {
            if (framer.pendingBytes() > 0)
                logLine("peer closed the connection in the middle of a message; " +
                        std::to_string(framer.pendingBytes()) + " bytes dropped");
            return;
        }
        if (!framer.feed(std::string_view(buffer.data(), static_cast<size_t>(received)), deliver)) {
            logLine("inbound line longer than " + std::to_string(maxLineLength_) +
                    " bytes; closing the connection");
            return;
        }
    }
}

void SocketClient::report(const Connection& connection, bool connected) {
    // An abandoned attempt must not touch connected_, which may already describe its successor.
    if (connection.abandoned)
        return;
    connected_ = connected;
    if (listener_.onConnectionState)
        listener_.onConnectionState(connected);
}

bool SocketClient::sendOn(Connection& connection, std::string_view message) {
    if (connection.descriptor < 0)
        return false;
    // The line feed is the separator, so the peer would read such a message as two.
    if (message.find('\n') != std::string_view::npos) {
        logLine("refusing to send a message that contains a line feed");
        return false;
    }
    const int descriptor = connection.descriptor;
    // Text and terminator go into one buffer, so they leave together rather than as two sends.
    std::string line;
    line.reserve(message.size() + 1);
    line.append(message).push_back('\n');
    std::string_view rest = line;
    while (!rest.empty()) {
        // MSG_NOSIGNAL turns a write to a closed stream into an error instead of a SIGPIPE that
        // would end the process.
        const ssize_t sent = ::send(descriptor, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // An expired send time-out lands here too. Part of the line may already be out, so the
        // stream is given up rather than continued with another line.
        if (sent <= 0) {
            logLine("send failed: " + errorText(errno));
            // The reading thread notices the dead stream and reports the loss.
            ::shutdown(descriptor, SHUT_RDWR);
            return false;
        }
        // send may take only part: if 4 of 10 bytes went out, the loop goes on with the other 6.
        rest.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

namespace {

SocketClient::Listener nativeReceivers() {
    return {[](std::string_view message) {
                if (Java_com_varnholt_network_Client_sendPacketFromNative)
                    callNative(&Java_com_varnholt_network_Client_sendPacketFromNative, message);
            },
            [](bool connected) {
                if (Java_com_varnholt_network_Client_socketConnected)
                    callNative(&Java_com_varnholt_network_Client_socketConnected, connected);
            }};
}

// A missing argument or one that is not a string reads as empty text. The reference points into
// the call or to the static, so it must not outlive the call.
const std::string& textArgument(const ShellCall& call) {
    static const std::string none;
    if (call.arguments.empty())
        return none;
    const auto* text = std::get_if<std::string>(&call.arguments.front());
    return text ? *text : none;
}

} // namespace

void installSocketClient(DesktopShell& shell, const std::string& host, uint16_t port, LineWatch watch) {
    SocketClient::Listener receivers = nativeReceivers();
    // The original receiver moves into the wrapper that takes its place, so both get the same
    // view, valid only during the callback.
    if (watch)
        receivers.onMessage = [watch = std::move(watch),
                               deliver = std::move(receivers.onMessage)](std::string_view message) {
            deliver(message);
            watch(message);
        };
    auto client = std::make_shared<SocketClient>(host, port, std::move(receivers));
    shell.addMethod(socketClientClassPath, "connectSocket", "(Ljava/lang/String;)V",
                    [client](const ShellCall& call) {
                        client->connect(textArgument(call));
                        return ShellValue{};
                    });
    shell.addMethod(socketClientClassPath, "writePacket", "(Ljava/lang/String;)V",
                    [client](const ShellCall& call) {
                        client->write(textArgument(call));
                        return ShellValue{};
                    });
    shell.addMethod(socketClientClassPath, "isSocketConnected", "()Z",
                    [client](const ShellCall&) { return ShellValue{client->isConnected()}; });
}

} // namespace shell
