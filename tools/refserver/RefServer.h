#pragma once

#include "refserver/AccountStore.h"
#include "refserver/Clock.h"
#include "refserver/Dealer.h"
#include "refserver/Hall.h"
#include "refserver/HttpApi.h"
#include "refserver/Scripts.h"
#include "refserver/SocketServer.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace refserver {

constexpr std::string_view kReceiptKeyVariable = "KESTREL_RECEIPT_KEY";

struct ServerOptions {
    std::string host = "127.0.0.1";
    int socketPort = 7341; // 0: chosen by the system
    int httpPort = 7342;
    std::string database; // empty: in memory
    int startingBalance = 4000;
    std::string receiptKey = "kestrel-sandbox-receipt-key";
    HallSettings hall;
    SocketLimits limits;
};

// Free loopback ports and bots that fill the empty seats after a short wait and play at once: the
// server of local play and of the tests that play whole hands against it.
ServerOptions withQuickBots();

// Reads `[--port P] [--http-port Q] [--db FILE] [--bots] [--turn-ms MS]`; no options on a mistake.
// The receipt key comes from the environment variable named above, never from the command line.
std::optional<ServerOptions> parseServerArguments(std::span<const std::string_view> arguments);

// The whole reference server: accounts, the socket hall and the HTTP scripts.
class RefServer {
public:
    // Without a clock the server runs on real time; without a dealer it shuffles at random.
    explicit RefServer(ServerOptions options, const Clock* clock = nullptr,
                       std::unique_ptr<Dealer> dealer = nullptr);
    ~RefServer();

    // Opens the database and binds both ports, then serves; false (and nothing running) otherwise.
    bool start();
    void stop();

    int socketPort() const { return sockets_.port(); }
    int httpPort() const { return http_ ? http_->port() : 0; }
    AccountStore& accounts() { return accounts_; }
    // Lets the socket loop see a clock that was moved by hand: at once, or when a timer is due.
    void wake() { sockets_.wake(); }
    void wakeIfDue() { sockets_.wakeIfDue(); }

private:
    ServerOptions options_;
    SteadyClock steadyClock_;
    const Clock& clock_;
    std::unique_ptr<Dealer> dealer_;
    AccountStore accounts_;
    SocketServer sockets_;
    Hall hall_;
    std::unique_ptr<Scripts> scripts_; // made at the start, once the socket port is known
    std::unique_ptr<HttpApi> http_;
    bool running_ = false;
};

// `kestrel server` and the standalone program: runs until SIGINT or SIGTERM.
int runServer(std::span<const std::string_view> arguments);

} // namespace refserver
