#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

// Watches internet reachability and the socket as the platform shell reports them, announces
// each change as an application event, and while the internet is up and the socket down keeps
// repeating the registration with the game server (whose success reconnects the socket) on one
// retry thread.
//
// Reports arrive on the shell's threads; the events reach their listeners on the main thread.
class ConnectionManager {
public:
    static constexpr std::chrono::seconds retryInterval{30};

    // What the retry thread repeats and how it waits between attempts. The game's hooks start the
    // registration and sleep for real; tests step a clock of their own.
    struct RetryHooks {
        std::function<void()> registration;
        std::function<void(std::chrono::seconds)> sleep;
    };

    static ConnectionManager* getInstance();

    void onInternetConnected();
    void onNoInternet();
    void onSocketConnected();
    void onNoSocketConnect();

    bool isInternetConnected() const { return internetConnected.load(); }
    bool isSocketConnected() const { return socketConnected.load(); }
    bool isRetrying() const { return retrying.load(); }

    // Starts the retry thread unless it runs already, or the internet is down, or the socket up.
    void doRetry();

    // Takes effect for the next retry thread.
    void setRetryHooks(RetryHooks hooks);

private:
    ConnectionManager();

    void retryLoop(RetryHooks hooks);
    bool shouldStopRetrying();

    std::atomic<bool> internetConnected{false};
    std::atomic<bool> socketConnected{false};
    std::atomic<bool> retrying{false};
    std::atomic<bool> firstInternetReport{true};
    std::mutex retryLock;  // the check-and-start of the retry thread, and its decision to stop
    RetryHooks retryHooks; // guarded by retryLock
};
