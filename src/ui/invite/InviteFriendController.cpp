/*
 * Creates the invite panel for a scene file and remembers the newest one, so that callers can open
 * it without holding it. The controller itself is made on first use and dropped by purge, while
 * the remembered pointer lives outside it and survives a purge.
 */
#include "ui/invite/InviteFriendController.h"

#include "ui/PanelKit.h"
#include "ui/invite/InviteFriend.h"

#include <memory>

namespace {

InviteFriend* _currentInstance = nullptr;

std::unique_ptr<InviteFriendController>& instance() {
    static std::unique_ptr<InviteFriendController> controller;
    return controller;
}

} // namespace

InviteFriendController* InviteFriendController::getInstance() {
    if (!instance())
        instance() = std::make_unique<InviteFriendController>();
    return instance().get();
}

void InviteFriendController::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> InviteFriendController::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto panel = InviteFriend::create();
    // A plain pointer that does not keep the panel alive; the panel's destructor has to call
    // forget before it dangles.
    _currentInstance = panel.get();
    return panel;
}

void InviteFriendController::showInviteFriend() {
    if (!_currentInstance) {
        panelkit::log(InviteFriend::OWNER, "no panel to show");
        return;
    }
    _currentInstance->playInviteFrndAppear();
}

InviteFriend* InviteFriendController::getCurrentPanel() const {
    return _currentInstance;
}

void InviteFriendController::forget(const InviteFriend* panel) {
    // Destroying an older panel leaves a newer one in place.
    if (_currentInstance == panel)
        _currentInstance = nullptr;
}
