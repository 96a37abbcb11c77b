#pragma once

// A hand against the reference server interrupted for a long time: the line goes away for a
// minute or more, or the server stops and starts again. Every wait of the run is on a virtual
// clock the test moves: the engine's frames, the library's reconnect waits and, where the test
// asks for it, the server's timers (turns, the reconnect grace). Only the messages themselves
// travel in real time, so a minute of outage takes a moment.

#include "../integration/ReferenceServerFixture.h"
#include "TempDir.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserDefault.h"
#include "scenes/lobby/LobbyScene.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace faults {

using refserver::Millis;

// The library's reconnect waits on the test's clock: a wait ends once the clock has been moved
// past its end. After release() waits end at once (with a short real pause, so that a retry loop
// still running at the end of a test does not spin).
class VirtualWaits {
public:
    void advance(Millis by) {
        std::lock_guard lock(mutex_);
        now_ += by;
        std::erase_if(ends_, [&](Millis end) {
            ended_ += end <= now_;
            return end <= now_;
        });
        changed_.notify_all();
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    Millis now() const {
        std::lock_guard lock(mutex_);
        return now_;
    }
    // Waits under way, and waits whose end the clock has reached.
    int pending() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(ends_.size());
    }
    int ended() const {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    void wait(std::chrono::seconds interval) {
        std::unique_lock lock(mutex_);
        if (released_) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        const Millis end = now_ + std::chrono::duration_cast<std::chrono::milliseconds>(interval).count();
        ends_.push_back(end);
        changed_.wait(lock, [&] { return released_ || now_ >= end; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Millis now_ = 0;
    std::vector<Millis> ends_;
    int ended_ = 0;
    bool released_ = false;
};

// Made before the server, which reads the clock and keeps its database in the folder.
struct ServerGround {
    refserver::ManualClock serverClock;
    TempDir serverFolder;
};

// Real server rules with short waits; the turn time is long enough that no turn of the player
// runs out while messages are on their way, however fast the test moves the clock.
inline refserver::ServerOptions interruptionOptions() {
    auto options = reference_server::serverOptions();
    options.hall.rules.turnMs = 3'600'000;
    return options;
}

// The library with the real lobby: the self-playing table goes back to the lobby when the socket
// is lost, as the real table scene does, and the lobby takes a restore on offer or leaves the
// player there, signed in.
class Interruption : protected ServerGround, public reference_server::ReferenceServerTest {
protected:
    static constexpr Millis STEP_MS = 250;
    static constexpr Millis RETRY_MS = 30'000;

    enum class ServerTime { Real, Virtual };
    enum class Accounts { InMemory, InAFile };

    Interruption(refserver::ServerOptions options, ServerTime serverTime,
                 Accounts accounts = Accounts::InMemory)
        : ReferenceServerTest(stored(std::move(options), accounts, serverFolder),
                              serverTime == ServerTime::Virtual ? &serverClock : nullptr),
          serverOnVirtualClock_(serverTime == ServerTime::Virtual) {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        engine::UserDefault::getInstance()->setBoolForKey("bonusButton", true);
        ConnectionManager::getInstance()->setRetryHooks(
            {[] { reference_server::players().startF_Reg(); },
             [waits = waits](std::chrono::seconds interval) { waits->wait(interval); }});
        reference_server::players().setRegistrationObserver(
            [this](std::string_view outcome) { registrations.emplace_back(outcome); });
        EventLog::dispatcher().addCustomEventListener("SOCKETNOTCONNECTED", [](engine::EventCustom*) {
            if (LobbyScene::getRunningLobby())
                return;
            if (auto* running = engine::Director::getInstance()->getRunningScene())
                running->stopAllActions();
            if (auto lobby = LobbyScene::createScene())
                engine::Director::getInstance()->replaceScene(lobby);
        });
    }
    ~Interruption() override {
        endRetries();
        // The library must not see the restarted server's stop as a loss to retry.
        shell::NetworkChangeReceiver::reportInternetCheck(false);
        if (restarted)
            restarted->stop();
        reference_server::players().setRegistrationObserver({});
    }

    static refserver::ServerOptions stored(refserver::ServerOptions options, Accounts accounts,
                                           const TempDir& folder) {
        if (accounts == Accounts::InAFile)
            options.database = (folder.path() / "accounts.db").string();
        return options;
    }

    // The retry thread's wait ends at once; with the session up the thread then ends too.
    void endRetries() {
        waits->release();
        pump.waitFor([] { return !ConnectionManager::getInstance()->isRetrying(); });
    }

    // Moves every clock of the run: the server's when it runs on the virtual clock, the
    // library's reconnect waits, and the engine's frames.
    void step() {
        if (serverOnVirtualClock_) {
            serverClock.advance(STEP_MS);
            server.wake();
        }
        waits->advance(STEP_MS);
        pump.advance(static_cast<double>(STEP_MS) / 1000);
    }
    // Steps the clocks until `done`, within a bound of real time.
    bool playUntil(const std::function<bool()>& done,
                   std::chrono::seconds timeout = std::chrono::seconds(30)) {
        return pump.waitFor(
            [&] {
                if (done())
                    return true;
                step();
                return done();
            },
            timeout);
    }
    // Lets the messages under way arrive while every clock stands still.
    bool holdUntil(const std::function<bool()>& done) { return pump.waitFor(done, std::chrono::seconds(20)); }

    int sessions() const {
        return static_cast<int>(std::count(events.heard.begin(), events.heard.end(), "SOCKETAUTHENTICATED") +
                                std::count(events.heard.begin(), events.heard.end(), "RESTOREAVAILABLE"));
    }
    int heardCount(const std::string& event) const {
        return static_cast<int>(std::count(events.heard.begin(), events.heard.end(), event));
    }

    // Signs in and plays into the hand until the player's second turn has started.
    void playIntoTheHand() {
        ASSERT_TRUE(serverStarted);
        registerAndAuthenticate();
        balanceBefore = serverBalance();
        sitDown();
        ASSERT_TRUE(playUntil([&] { return play.turns >= 2; }))
            << "the hand did not reach the player's second turn";
        ASSERT_EQ(play.handsEnded, 0);
    }

    // After the loss of the line, once the library waits to retry: the clock starts for the
    // interruption from here.
    void awaitTheRetry() {
        ASSERT_TRUE(holdUntil([&] { return waits->pending() > 0 && heard("SOCKETNOTCONNECTED"); }))
            << "the library does not notice the loss and retry; " << story();
    }

    // The clocks run until the library's next attempt after the line came back is due; then
    // the clocks stand still until the session is back. Answers whether it came back.
    bool nextAttemptRestoresTheSession() {
        const int ended = waits->ended();
        const int before = sessions();
        return playUntil([&] { return waits->ended() > ended; }) &&
               holdUntil([&] { return sessions() > before; });
    }

    // The last calls shown, lines passed and events heard, and where the library stands, for a
    // failure's message.
    std::string story() const {
        auto tail = [](const std::vector<std::string>& all, size_t count) {
            std::string text;
            for (size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i)
                text += " " + all[i];
            return text;
        };
        auto& queue = reference_server::queue();
        const bool idle = queue.holdWhileIdle().has_value();
        return "calls:" + tail(play.calls, 6) + "; client sent:" + tail(link.linesFromClient(), 4) +
               "; server sent:" + tail(link.linesFromServer(), 12) + "; events:" + tail(events.heard, 12) +
               "; queue: " + std::to_string(queue.getQueueSize()) +
               (idle ? " waiting, idle" : " waiting, busy") +
               (LobbyScene::getRunningLobby() ? "; in the lobby" : "; not in the lobby");
    }

    // The line is down from the loss until `length` has passed on the clock; the library's own
    // retries (one at once, then one every 30 s) bring the session back at the first attempt after.
    void loseTheLineFor(Millis length) {
        const int sessionsBefore = sessions();
        link.down();
        awaitTheRetry();
        const Millis lost = waits->now();
        const int attemptsBefore = waits->ended();
        // The line is back before the step that reaches its end, so an attempt due then finds it.
        ASSERT_TRUE(playUntil([&] { return waits->now() - lost + STEP_MS >= length; }));
        ASSERT_EQ(sessions(), sessionsBefore) << "a session while the line was down";
        ASSERT_EQ(waits->ended() - attemptsBefore, static_cast<int>((length - STEP_MS) / RETRY_MS))
            << "the attempts made while the line was down";
        ASSERT_TRUE(link.up());
        ASSERT_TRUE(nextAttemptRestoresTheSession())
            << "the session did not come back with the line; " << story();
        // The retries run from the loss: the first one at the line's return or after it brings it back.
        const Millis back = waits->now() - lost;
        EXPECT_GE(back, length - STEP_MS);
        EXPECT_LT(back, length + RETRY_MS);
    }

    // The server with its accounts in a file stops and starts again on it: on the same ports when
    // they can be had again, on new ones otherwise, with the library pointed at them as its
    // settings allow (the socket line through the relay, the scripts by their address).
    bool startTheServerAgain() {
        auto options = stored(interruptionOptions(), Accounts::InAFile, serverFolder);
        options.socketPort = server.socketPort();
        options.httpPort = server.httpPort();
        restarted.emplace(options, nullptr, std::make_unique<refserver::RandomDealer>(20261224));
        if (restarted->start())
            return true;
        options.socketPort = 0;
        options.httpPort = 0;
        restarted.emplace(options, nullptr, std::make_unique<refserver::RandomDealer>(20261224));
        if (!restarted->start())
            return false;
        link.retarget(restarted->socketPort());
        auto settings = DeploymentSettings::current();
        settings.baseAddress = "http://127.0.0.1:" + std::to_string(restarted->httpPort()) + "/";
        DeploymentSettings::install(settings);
        return true;
    }
    // The player's account at the server now serving.
    refserver::Account account() {
        auto& accounts = restarted ? restarted->accounts() : server.accounts();
        return *accounts.findByGuid(reference_server::players().getCurrentPlayerData()->getGuid());
    }

    // The messages since the deal of the first hand; -1 before it.
    int messagesSinceTheDeal() const {
        const auto lines = link.linesFromServer();
        for (size_t i = 0; i < lines.size(); ++i)
            if (reference_server::Line(lines[i]).id() == static_cast<int>(refserver::PacketId::Deal))
                return static_cast<int>(lines.size() - i - 1);
        return -1;
    }
    bool handDecided() const { return !serverLines(270).empty() || !serverLines(271).empty(); }

    LobbyScene* lobbyInPlay() const {
        auto* lobby = LobbyScene::getRunningLobby();
        return lobby && lobby->isLobbyReady() && lobby->isPlayEnabled() ? lobby : nullptr;
    }

    bool serverOnVirtualClock_;
    std::shared_ptr<VirtualWaits> waits = std::make_shared<VirtualWaits>();
    std::vector<std::string> registrations; // the outcome of each registration, in order
    int balanceBefore = 0;
    std::optional<refserver::RefServer> restarted;
};

} // namespace faults
