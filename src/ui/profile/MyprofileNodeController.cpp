/*
 * Keeps one controller and a plain, non-owning pointer to the newest panel:
 * createNodeWithSceneFile sets it, showMyProfile opens through it, and the panel's destructor
 * clears it through forget.
 */
#include "ui/profile/MyprofileNodeController.h"

#include "ui/PanelKit.h"
#include "ui/player/PlayerNodeController.h"
#include "ui/profile/MyprofileNode.h"

#include <memory>

namespace {

MyprofileNode* _currentInstance = nullptr;

std::unique_ptr<MyprofileNodeController>& instance() {
    static std::unique_ptr<MyprofileNodeController> controller;
    return controller;
}

} // namespace

// The opener is registered when a controller is made. It calls getInstance again rather than
// holding a pointer, so a tap after purge simply makes a new one.
MyprofileNodeController* MyprofileNodeController::getInstance() {
    if (!instance()) {
        instance() = std::make_unique<MyprofileNodeController>();
        // A tap on the lobby's player panel opens the profile.
        PlayerNodeController::setProfileOpener([] { MyprofileNodeController::getInstance()->showMyProfile(); });
    }
    return instance().get();
}

void MyprofileNodeController::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> MyprofileNodeController::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto panel = MyprofileNode::create();
    _currentInstance = panel.get();
    return panel;
}

void MyprofileNodeController::showMyProfile() {
    if (!_currentInstance) {
        panelkit::log(MyprofileNode::OWNER, "no panel to show");
        return;
    }
    _currentInstance->playAvtarAppear();
}

MyprofileNode* MyprofileNodeController::getCurrentPanel() const {
    return _currentInstance;
}

// An older panel may die after a newer one was built, so the pointer is cleared only by the panel
// it names.
void MyprofileNodeController::forget(const MyprofileNode* panel) {
    if (_currentInstance == panel)
        _currentInstance = nullptr;
}
