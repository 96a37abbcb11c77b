/*
 * Shows the loading screen, starts the player's data and moves on to the lobby. Once the scene
 * file is loaded and the player started, the progress bar runs, the leaving animation plays and
 * the lobby replaces the scene; from the bar on, each step begins in the callback of the one
 * before. With animations skipped, the lobby follows directly on starting the player. If the scene
 * file cannot be loaded, none of this begins.
 */
#include "app/LoadScene.h"

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/TransitionFade.h"
#include "player/NetworkUtil.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"
#include "ui/LoaderProgressInfiniteReader.h"
#include "ui/LoaderProgressReader.h"

namespace {

// Shared by all load scenes and set before the launch. Both the progress bar and the fade into the
// lobby depend on it.
bool animationsSkipped = false;

// With no application object the answer is false, so the ordinary background stays.
bool runsOnIPhone() {
    const auto* application = engine::Application::getInstance();
    return application && application->getTargetPlatform() == engine::Application::Platform::OS_IPHONE;
}

} // namespace

// If the layer cannot be made, the scene is returned empty, not null.
engine::RefPtr<engine::Scene> LoadScene::createScene() {
    auto scene = engine::Scene::create();
    scene->setName(std::string(SCENE_NAME));
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

engine::RefPtr<LoadScene> LoadScene::create() {
    engine::RefPtr<LoadScene> layer(new LoadScene);
    return layer->init() ? layer : nullptr;
}

// Constructor and destructor are defined here, where NetworkUtil is a complete type, as the owning
// pointer needs in order to delete it.
LoadScene::LoadScene() = default;
LoadScene::~LoadScene() = default;

bool LoadScene::init() {
    if (!engine::Layer::init())
        return false;
    networkUtil_ = std::make_unique<NetworkUtil>();
    return true;
}

void LoadScene::onEnter() {
    engine::Layer::onEnter();
    if (!loadSceneFile())
        return;
    onLoadingSceneStart();
}

bool LoadScene::loadSceneFile() {
    const std::string file(_names.sceneFile);
    LoaderTimeline = engine::SceneReader::createTimeline(file);
    if (!LoaderTimeline)
        return false;
    // Both readers have to be registered before createNode, so that it can find them by name for
    // the custom nodes in the file.
    engine::SceneReader::registerReader(std::string(LoaderProgressInfiniteReader::NAME),
                                        [] { return LoaderProgressInfiniteReader::getInstance(); });
    engine::SceneReader::registerReader(std::string(LoaderProgressReader::NAME),
                                        [] { return LoaderProgressReader::getInstance(); });
    auto root = engine::SceneReader::createNode(file);
    if (!root)
        return false;
    // The size has to be set before doLayout, which arranges the children by it.
    root->setContentSize(engine::Director::getInstance()->getWinSize());
    root->doLayout();
    if (runsOnIPhone()) {
        if (auto* background = root->getChildByName<engine::ui::ImageView>(_names.background))
            background->loadTexture(std::string(_names.iPhoneBackground));
    }
    addChild(root);
    return true;
}

void LoadScene::setAnimationsSkipped(bool skipped) {
    animationsSkipped = skipped;
}

void LoadScene::onLoadingSceneStart() {
    // Runs before the skip is tested, so the player is started on either path.
    PlayerDataManager::getInstance()->initPlayer();
    if (animationsSkipped) {
        enterLobby();
        return;
    }
    LoaderProgressReader::getInstance()->runProgressBar(STARTUP_PORTION,
                                                        [this] { showLoaderDisappearAnimation(); });
}

void LoadScene::showLoaderDisappearAnimation() {
    LoaderTimeline->setLastFrameCallFunc([this] {
        LoaderTimeline->clearLastFrameCallFunc();
        enterLobby();
    });
    // The timeline advances only while it runs as an action, so play alone would not move it or
    // reach the last frame.
    runAction(LoaderTimeline);
    LoaderTimeline->play(std::string(_names.leaveAnimation), false);
}

void LoadScene::enterLobby() {
    // Set before the lobby is created, so the origin is already known while the lobby is being
    // built.
    PlayerDataManager::getInstance()->setFromSceneToLobby(std::string(LobbyScene::_origins.LOADER));
    auto lobby = LobbyScene::createScene();
    if (!lobby)
        return;
    auto* director = engine::Director::getInstance();
    // Without the fade, LOBBY_FADE_SECONDS is not added to a measured start-up.
    if (animationsSkipped)
        director->replaceScene(lobby);
    else
        director->replaceScene(engine::TransitionFade::create(LOBBY_FADE_SECONDS, lobby));
}

void LoadScene::onExit() {
    networkUtil_.reset();
    // Lets go of this layer's reference to the timeline; loadSceneFile creates a new one on each
    // entry.
    LoaderTimeline = nullptr;
    engine::Layer::onExit();
}
