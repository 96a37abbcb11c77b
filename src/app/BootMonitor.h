#pragma once

#include "platform/engine/EventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

// Follows a run of the game for the kestrel program: a line for each scene that becomes the
// running scene ("scene LobbyScene"), each application event ("event SOCKETAUTHENTICATED") and
// each answer to the registration with the game server ("registration accepted"), as it happens,
// and what a run waits for: the lobby, then the socket session's answer.
class BootMonitor {
public:
    using LineSink = std::function<void(const std::string& line)>;

    explicit BootMonitor(LineSink sink);
    ~BootMonitor();
    BootMonitor(const BootMonitor&) = delete;
    BootMonitor& operator=(const BootMonitor&) = delete;

    bool hasLobbyEntered() const { return lobbyEntered_; }
    // The game server's answer to the registration, empty until it has come.
    const std::string& registrationOutcome() const { return registrationOutcome_; }
    // "SOCKETAUTHENTICATED" or "RESTOREAVAILABLE" once the socket session has answered.
    const std::string& sessionEvent() const { return sessionEvent_; }
    // A line of the run's own, through the same sink.
    void report(const std::string& line) const { sink_(line); }

private:
    void onSceneChange(engine::Scene* scene);
    // Scenes remove the listeners of an event by its name when they leave, ours among them.
    void listenAgain();

    LineSink sink_;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> listeners_;
    bool lobbyEntered_ = false;
    std::string registrationOutcome_;
    std::string sessionEvent_;
};
