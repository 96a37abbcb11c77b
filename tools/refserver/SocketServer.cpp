/*
 * Serves line-based JSON requests over TCP on a single thread driven by epoll. After listen() and
 * start(), run() waits for events, passes complete lines through parseRequest() to the hall, lets
 * the hall tick, and then closes the connections marked during the pass. Replies come back through
 * send(), which queues them, and flush() writes as much as the kernel takes. Handlers only mark a
 * connection as closing; closeMarked() removes it afterwards, so references held further up the
 * call chain stay valid.
 */
#include "refserver/SocketServer.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace refserver {
namespace {

// Connection ids share the tag field of epoll with these two values, so they are taken from the
// far end of the range that ids count up through.
constexpr std::uint64_t kListenerTag = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kWakeTag = kListenerTag - 1;
constexpr int kIdleWaitMs = 1000;

void watch(int epoll, int fd, std::uint64_t tag, std::uint32_t events, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = tag;
    epoll_ctl(epoll, operation, fd, &event);
}

} // namespace

SocketServer::SocketServer(const Clock& clock, const SocketLimits& limits) : clock_(clock), limits_(limits) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    watch(epoll_, wakeFd_, kWakeTag, EPOLLIN, EPOLL_CTL_ADD);
}

// stop() returns early when the thread was never started, so the listener of a server that only
// called listen() is closed by closeAll().
SocketServer::~SocketServer() {
    stop();
    closeAll();
    ::close(wakeFd_);
    ::close(epoll_);
}

// The host must be a numeric IPv4 address, as inet_pton resolves no names. On failure the
// descriptor is closed and listener_ returns to -1, the value closeAll() takes for no listener.
bool SocketServer::listen(const std::string& host, int port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return false;
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 512) != 0) {
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    // Asks for the address really bound, because port 0 lets the system choose.
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    watch(epoll_, listener_, kListenerTag, EPOLLIN, EPOLL_CTL_ADD);
    return true;
}

void SocketServer::start(Hall& hall) {
    hall_ = &hall;
    thread_ = std::thread([this] { run(); });
}

void SocketServer::stop() {
    if (!thread_.joinable())
        return;
    // The flag is set before the wake, so that the loop finds it when epoll_wait returns.
    // Connections are closed only after the join, since the loop uses them until it ends.
    stopping_ = true;
    wake();
    thread_.join();
    // A stopped server is gone for its clients, as a process that ended: they see their line
    // close, and nobody can connect until another server listens on the port.
    closeAll();
}

void SocketServer::closeAll() {
    // The hall is not told through onClose() here, unlike in closeMarked().
    for (auto& [id, connection] : connections_)
        ::close(connection.fd);
    connections_.clear();
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
}

void SocketServer::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

// Reading resets the eventfd counter to zero, so several wakes before one pass count as one. Left
// unread, it would stay readable and epoll_wait would return at once every time.
void SocketServer::drainWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] auto read = ::read(wakeFd_, &count, sizeof count);
}

void SocketServer::wakeIfDue() {
    if (clock_.now() >= nextDeadline_)
        wake();
}

// Gives the time until the hall's next deadline, held between 0 and one second: a deadline 250 ms
// away gives 250, one already past gives 0, one an hour away gives 1000. The uncut deadline is
// kept in nextDeadline_ for wakeIfDue(), which compares it with the clock.
int SocketServer::waitMillis() {
    const Millis now = clock_.now();
    const Millis deadline = hall_->nextDeadline().value_or(now + kIdleWaitMs);
    nextDeadline_ = deadline;
    return static_cast<int>(std::clamp<Millis>(deadline - now, 0, kIdleWaitMs));
}

void SocketServer::run() {
    std::vector<epoll_event> events(256);
    while (!stopping_) {
        const int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), waitMillis());
        for (int i = 0; i < count; ++i) {
            const auto tag = events[i].data.u64;
            if (tag == kWakeTag) {
                drainWake();
            } else if (tag == kListenerTag) {
                accept();
            } else if (events[i].events & (EPOLLERR | EPOLLHUP)) {
                close(tag);
            } else {
                // Either call may mark the connection as closing; the next one then finds the mark
                // and returns.
                if (events[i].events & EPOLLOUT)
                    flush(tag);
                if (events[i].events & EPOLLIN)
                    readFrom(tag);
            }
        }
        // Runs on every pass, also when the wait timed out without events, which is how timers
        // fire on a quiet server. Closing comes after it, so connections marked during the tick go
        // in the same pass.
        hall_->tick();
        closeMarked();
    }
}

void SocketServer::accept() {
    while (true) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            // Out of descriptors: stop listening until a connection closes, rather than spin on
            // a listener that stays readable.
            engine::log("refserver: out of file descriptors, new connections wait");
            watch(epoll_, listener_, kListenerTag, 0, EPOLL_CTL_MOD);
            acceptPaused_ = true;
            return;
        }
        // Usually the queue of waiting connections is empty, which ends the loop.
        if (fd < 0)
            return;
        const int yes = 1;
        // Sends short lines at once instead of holding them back to fill a packet.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        if (limits_.sendBufferBytes > 0)
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &limits_.sendBufferBytes, sizeof limits_.sendBufferBytes);
        const ConnectionId id = nextId_++;
        auto& connection = connections_[id];
        connection.fd = fd;
        connection.tokens = limits_.requestBurst;
        connection.refilled = realClock_.now();
        // Registered before onOpen(), so that a greeting sent from there can already switch the
        // watched events in flush().
        watch(epoll_, fd, id, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
        hall_->onOpen(id);
    }
}

// Reads until the socket has no more data and handles each complete line in order. An unfinished
// line stays in input for the next read: from "{}\n{" the first object is handled and "{" is kept.
// That remainder is checked against the size limit, so a line that never ends cannot grow the
// buffer forever.
void SocketServer::readFrom(ConnectionId id) {
    char buffer[64 * 1024];
    while (true) {
        auto found = connections_.find(id);
        if (found == connections_.end() || found->second.closing)
            return;
        auto& connection = found->second;
        const auto received = ::read(connection.fd, buffer, sizeof buffer);
        if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            close(id);
            return;
        }
        if (received < 0)
            return;
        connection.input.append(buffer, static_cast<std::size_t>(received));
        std::size_t start = 0;
        for (std::size_t end; (end = connection.input.find('\n', start)) != std::string::npos;
             start = end + 1) {
            handleLine(id, std::string_view(connection.input).substr(start, end - start));
            if (connection.closing)
                return;
        }
        connection.input.erase(0, start);
        if (connection.input.size() > limits_.maxLineBytes) {
            drop(id, "a line over the size limit");
            return;
        }
    }
}

// A trailing carriage return is removed before the length is checked. Empty lines are skipped
// without costing a token, while the flood check comes before parsing, so refused requests cost no
// parse.
void SocketServer::handleLine(ConnectionId id, std::string_view line) {
    auto& connection = connections_.at(id);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty())
        return;
    if (line.size() > limits_.maxLineBytes) {
        drop(id, "a line over the size limit");
        return;
    }
    if (!admit(connection)) {
        drop(id, "a flood of requests");
        return;
    }
    const auto request = parseRequest(line);
    if (!request) {
        drop(id, "a line that is not a JSON object");
        return;
    }
    hall_->onRequest(id, *request);
}

// A token bucket per connection: a burst is fine, a sustained flood is not.
bool SocketServer::admit(Connection& connection) {
    // Time since the last request buys tokens up to requestBurst: at 20 requests per second, 250
    // ms add 250 * 20 / 1000 = 5. It is measured on realClock_, not on clock_, so moving the
    // game's clock by hand does not refill the bucket.
    const Millis now = realClock_.now();
    connection.tokens =
        std::min(limits_.requestBurst,
                 connection.tokens + (now - connection.refilled) * limits_.requestsPerSecond / 1000.0);
    connection.refilled = now;
    if (connection.tokens < 1)
        return false;
    connection.tokens -= 1;
    return true;
}

void SocketServer::send(ConnectionId id, const std::string& line) {
    auto found = connections_.find(id);
    if (found == connections_.end() || found->second.closing)
        return;
    auto& connection = found->second;
    // Only bytes not yet sent count against the limit. The line is queued as given, without adding
    // a line end.
    if (connection.output.size() - connection.written + line.size() > limits_.maxQueuedOutput) {
        drop(id, "a reader too far behind");
        return;
    }
    connection.output += line;
    // While the socket is full, the line just waits for the EPOLLOUT event that run() turns into a
    // flush.
    if (connection.writable)
        flush(id);
}

// EPOLLOUT is watched only while output is stuck, because a socket with room is always writable
// and would keep waking the loop. writable records which set of events is registered. If 6000 of
// 10000 queued bytes go out before the socket fills, the remaining 4000 move to the front and
// written returns to 0.
void SocketServer::flush(ConnectionId id) {
    auto found = connections_.find(id);
    if (found == connections_.end() || found->second.closing)
        return;
    auto& connection = found->second;
    while (connection.written < connection.output.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default.
        const auto sent = ::send(connection.fd, connection.output.data() + connection.written,
                                 connection.output.size() - connection.written, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (connection.writable) {
                connection.writable = false;
                watch(epoll_, connection.fd, id, EPOLLIN | EPOLLOUT | EPOLLRDHUP, EPOLL_CTL_MOD);
            }
            // Keep the buffer from growing without bound in the front.
            connection.output.erase(0, connection.written);
            connection.written = 0;
            return;
        }
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            close(id);
            return;
        }
        connection.written += static_cast<std::size_t>(sent);
    }
    connection.output.clear();
    connection.written = 0;
    if (!connection.writable) {
        connection.writable = true;
        watch(epoll_, connection.fd, id, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
    }
}

void SocketServer::close(ConnectionId id) {
    auto found = connections_.find(id);
    if (found == connections_.end() || found->second.closing)
        return;
    // The mark makes send(), flush() and readFrom() ignore the connection from now on, and makes a
    // second close() return, so an id enters closing_ once.
    found->second.closing = true;
    closing_.push_back(id);
}

void SocketServer::drop(ConnectionId id, std::string_view reason) {
    engine::log("refserver: closing connection " + std::to_string(id) + " for " + std::string(reason));
    close(id);
}

// Connections are closed between events, so no handler ever finds its connection gone.
void SocketServer::closeMarked() {
    // onClose() may make the hall send to others and so mark more connections; the loop picks
    // these up as well. The id is popped and the connection erased before that call, so a send to
    // the one just gone finds nothing.
    while (!closing_.empty()) {
        const ConnectionId id = closing_.back();
        closing_.pop_back();
        auto& connection = connections_.at(id);
        epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
        ::close(connection.fd);
        connections_.erase(id);
        hall_->onClose(id);
        // A descriptor has just been freed, so a listener paused in accept() is watched again.
        if (acceptPaused_) {
            acceptPaused_ = false;
            watch(epoll_, listener_, kListenerTag, EPOLLIN, EPOLL_CTL_MOD);
        }
    }
}

} // namespace refserver
