#pragma once

#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"

#include <string>
#include <string_view>

// Where the player comes to the lobby from; the lobby's entrance depends on it.
struct LobbyOrigins {
    std::string_view LOADER = "loader";
    std::string_view GAME = "game";
    std::string_view PRACTICE = "practice";
    std::string_view RATE = "rate";
    std::string_view IAP_FAIL = "iapFail";
    std::string_view RESTORE_FAIL = "restoref";
    std::string_view ADS = "ads";
};

// The lobby: where the player comes back to from the loading scene, a table or the practice hand.
class LobbyScene : public engine::Layer {
public:
    // The running scene carries this name while the lobby is shown.
    static constexpr std::string_view SCENE_NAME = "LobbyScene";
    static constexpr LobbyOrigins _origins{};

    // A new scene holding a lobby; null when the lobby cannot be set up.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<LobbyScene> create();
    // The lobby of the running scene; null when the running scene is not a lobby.
    static LobbyScene* getRunningLobby();

    void onEnter() override;

    // Where the player came from, as recorded when the lobby entered ("loader", "game", ...).
    const std::string& getOrigin() const { return origin_; }

    // Asks the bonus panel to refresh its timer; the lobby has no bonus panel yet.
    void updateBonusTimer() {}

private:
    LobbyScene() = default;

    std::string origin_;
};
