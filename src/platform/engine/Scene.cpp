/*
 * One factory sizes a scene to the window through the virtual init; the other takes the given size
 * and does not call init.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> scene(new Scene());
    scene->init();
    return scene;
}

RefPtr<Scene> Scene::createWithSize(const Size& size) {
    RefPtr<Scene> scene(new Scene());
    scene->setContentSize(size);
    return scene;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
