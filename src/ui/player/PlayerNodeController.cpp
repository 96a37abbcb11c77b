/*
 * Creates player panels and forwards name and picture changes to the newest one. The panel pointer
 * and the profile opener are held outside the reader, so the static methods work without an
 * instance and both outlast purge.
 */
#include "ui/player/PlayerNodeController.h"

#include "platform/engine/MainThreadQueue.h"
#include "ui/player/PlayerNode.h"

#include <memory>

namespace {

std::unique_ptr<PlayerNodeController>& instance() {
    static std::unique_ptr<PlayerNodeController> controller;
    return controller;
}

PlayerNode* _currentInstance2 = nullptr;

std::function<void()>& profileOpener() {
    static std::function<void()> opener;
    return opener;
}

} // namespace

PlayerNodeController* PlayerNodeController::getInstance() {
    if (!instance())
        instance() = std::make_unique<PlayerNodeController>();
    return instance().get();
}

void PlayerNodeController::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> PlayerNodeController::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto node = PlayerNode::create();
    _currentInstance2 = node.get();
    return node;
}

// Called from the panel's destructor; the comparison keeps a newer panel registered when an older
// one dies.
void PlayerNodeController::forget(const PlayerNode* node) {
    if (_currentInstance2 == node)
        _currentInstance2 = nullptr;
}

PlayerNode* PlayerNodeController::currentInstance() const {
    return _currentInstance2;
}

void PlayerNodeController::setNameValue() {
    if (_currentInstance2)
        _currentInstance2->setNameValue();
}

void PlayerNodeController::setImage(const std::string& name) {
    // The task holds its own copy of the name and looks up the panel only when it runs, so a panel
    // destroyed in between is skipped.
    engine::MainThreadQueue::getInstance().post([name] {
        if (_currentInstance2)
            _currentInstance2->setImage(name);
    });
}

void PlayerNodeController::setPicSdk() {
    if (_currentInstance2)
        _currentInstance2->setPicSdk();
}

// Replaces the former opener; with an empty function, taps do nothing.
void PlayerNodeController::setProfileOpener(std::function<void()> opener) {
    profileOpener() = std::move(opener);
}

void PlayerNodeController::openProfile() {
    if (auto& open = profileOpener())
        open();
}
