/*
 * Turns command-line arguments into options and carries the server from construction to shutdown.
 * start() binds the socket port, builds the scripts and the HTTP side around it, and only then
 * lets both serve; stop() ends them and abandons the open hands. runServer() wraps this in a
 * process that waits for a signal and returns 0 after a normal stop, 1 when the start fails and 2
 * for bad arguments.
 */
#include "refserver/RefServer.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace refserver {
namespace {

// The whole text must be a number within the inclusive range. from_chars takes neither a leading
// space nor a plus sign, and the check of end refuses leftovers, so "80x" and "+80" give nothing.
std::optional<int> number(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

ServerOptions withQuickBots() {
    ServerOptions options;
    options.socketPort = 0;
    options.httpPort = 0;
    options.hall.rules.bots = true;
    options.hall.rules.seatWaitMs = 50;
    options.hall.rules.botDelayMs = 10;
    return options;
}

std::optional<ServerOptions> parseServerArguments(std::span<const std::string_view> arguments) {
    ServerOptions options;
    // A variable that is set but empty counts as unset, which keeps the default key.
    if (const char* key = std::getenv(kReceiptKeyVariable.data()); key != nullptr && *key != '\0')
        options.receiptKey = key;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const auto option = arguments[i];
        if (option == "--bots") {
            options.hall.rules.bots = true;
            continue;
        }
        if (i + 1 == arguments.size())
            return std::nullopt;
        const auto value = arguments[++i];
        std::optional<int> parsed;
        // A value out of range makes its condition false and falls through to the final else:
        // "--port 70000" fails number(), matches no other option and refuses the whole command
        // line.
        if (option == "--port" && (parsed = number(value, 0, 65535)))
            options.socketPort = *parsed;
        else if (option == "--http-port" && (parsed = number(value, 0, 65535)))
            options.httpPort = *parsed;
        else if (option == "--turn-ms" && (parsed = number(value, 100, 3'600'000)))
            options.hall.rules.turnMs = *parsed;
        else if (option == "--db" && !value.empty())
            options.database = value;
        else
            return std::nullopt;
    }
    return options;
}

// Members are built in the order the class declares them: options_ first, since the others read it
// after the parameter was moved from, and hall_ after everything it refers to. A clock passed in
// is kept by reference and must outlive the server.
RefServer::RefServer(ServerOptions options, const Clock* clock, std::unique_ptr<Dealer> dealer)
    : options_(std::move(options)), clock_(clock != nullptr ? *clock : steadyClock_),
      dealer_(dealer ? std::move(dealer) : std::make_unique<RandomDealer>()),
      accounts_(options_.database, options_.startingBalance), sockets_(clock_, options_.limits),
      hall_(sockets_, accounts_, *dealer_, clock_, options_.hall) {}

// hall_ is destroyed before sockets_, so the socket thread that calls into it has to end first.
RefServer::~RefServer() {
    stop();
}

bool RefServer::start() {
    if (running_ || !accounts_.isOpen() || !sockets_.listen(options_.host, options_.socketPort))
        return false;
    // Registration hands this address to clients, so it needs the port really bound: with option 0
    // it carries the one the system chose.
    scripts_ = std::make_unique<Scripts>(
        accounts_,
        ScriptSettings{options_.host + ":" + std::to_string(sockets_.port()), options_.receiptKey});
    http_ = std::make_unique<HttpApi>(*scripts_);
    if (!http_->listen(options_.host, options_.httpPort))
        return false;
    sockets_.start(hall_);
    http_->start();
    running_ = true;
    return true;
}

void RefServer::stop() {
    if (!running_)
        return;
    http_->stop();
    sockets_.stop();
    // The hall's thread has ended with the socket loop.
    hall_.abandonHands();
    running_ = false;
}

int runServer(std::span<const std::string_view> arguments) {
    const auto options = parseServerArguments(arguments);
    if (!options)
        return 2;
    // The signals are taken by sigwait below, not by a handler, so every thread blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Built after the mask is set, because the threads it starts inherit the mask of this one.
    RefServer server(*options);
    if (!server.start()) {
        std::fprintf(stderr, "server: cannot open the database or listen on %s ports %d and %d\n",
                     options->host.c_str(), options->socketPort, options->httpPort);
        return 1;
    }
    std::printf("socket %s:%d\n", options->host.c_str(), server.socketPort());
    std::printf("http %s:%d\n", options->host.c_str(), server.httpPort());
    // Output to a pipe is buffered, and a parent process waiting for the ports would not see them
    // while sigwait blocks.
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}

} // namespace refserver
