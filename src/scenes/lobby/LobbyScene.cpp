#include "scenes/lobby/LobbyScene.h"

#include "platform/engine/Director.h"
#include "player/PlayerDataManager.h"

engine::RefPtr<engine::Scene> LobbyScene::createScene() {
    auto lobby = create();
    if (!lobby)
        return nullptr;
    auto scene = engine::Scene::create();
    scene->setName(std::string(SCENE_NAME));
    scene->addChild(lobby);
    return scene;
}

engine::RefPtr<LobbyScene> LobbyScene::create() {
    engine::RefPtr<LobbyScene> lobby(new LobbyScene);
    return lobby->init() ? lobby : nullptr;
}

LobbyScene* LobbyScene::getRunningLobby() {
    const auto* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getName() != SCENE_NAME || scene->getChildrenCount() == 0)
        return nullptr;
    return dynamic_cast<LobbyScene*>(scene->getChildren().front().get());
}

void LobbyScene::onEnter() {
    engine::Layer::onEnter();
    origin_ = PlayerDataManager::getInstance()->getFromSceneToLobby();
}
