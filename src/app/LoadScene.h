#pragma once

#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"

#include <memory>
#include <string_view>

class NetworkUtil;
namespace engine {
class ActionTimeline;
}

// Texts of the loading scene.
struct LoaderSceneNames {
    std::string_view sceneFile = "LoaderScene/LoaderScene.csb";
    std::string_view leaveAnimation = "LeaveScene";
    std::string_view background = "Background";
    // Shown instead of the scene file's own background on an iPhone.
    std::string_view iPhoneBackground = "Backgroud/Graphics And Particles/Background2.jpg";
};

// The first scene: loads the player, fills the loading bar while start-up goes on, plays its
// leave animation and hands over to the lobby.
class LoadScene : public engine::Layer {
public:
    static constexpr std::string_view SCENE_NAME = "LoadScene";
    static constexpr LoaderSceneNames _names{};
    // How long the cross-fade to the lobby takes.
    static constexpr float LOBBY_FADE_SECONDS = 0.1f;
    // The start-up work's share of the loading bar, which starts at 5 %.
    static constexpr int STARTUP_PORTION = 95;

    // A new scene holding a loading scene; empty when the layer cannot be set up.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<LoadScene> create();
    ~LoadScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onLoadingSceneStart();
    void showLoaderDisappearAnimation();

    // For measuring start-up: the loading bar, the leave animation and the cross-fade are skipped
    // and the lobby follows at once.
    static void setAnimationsSkipped(bool skipped);

private:
    LoadScene();
    bool loadSceneFile();
    void enterLobby();

    std::unique_ptr<NetworkUtil> networkUtil_;
    engine::RefPtr<engine::ActionTimeline> LoaderTimeline;
};
