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
// and whether the lobby has entered.
class BootMonitor {
public:
    using LineSink = std::function<void(const std::string& line)>;

    explicit BootMonitor(LineSink sink);
    ~BootMonitor();
    BootMonitor(const BootMonitor&) = delete;
    BootMonitor& operator=(const BootMonitor&) = delete;

    bool hasLobbyEntered() const { return lobbyEntered_; }

private:
    void onSceneChange(engine::Scene* scene);
    // Scenes remove the listeners of an event by its name when they leave, ours among them.
    void listenAgain();

    LineSink sink_;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> listeners_;
    bool lobbyEntered_ = false;
};
