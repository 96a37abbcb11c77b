/*
 * Builds a settings panel for each scene-file request and remembers the newest in a file-level raw
 * pointer, which the show and query methods read. The pointer holds no reference, so a panel has
 * to go through forget before it dies.
 */
#include "ui/settings/SettingnewNodeController.h"

#include "ui/PanelKit.h"
#include "ui/settings/SettingnewNode.h"

#include <memory>

namespace {

SettingnewNode* _currentInstanceSetting = nullptr;

std::unique_ptr<SettingnewNodeController>& instance() {
    static std::unique_ptr<SettingnewNodeController> controller;
    return controller;
}

} // namespace

SettingnewNodeController* SettingnewNodeController::getInstance() {
    if (!instance())
        instance() = std::make_unique<SettingnewNodeController>();
    return instance().get();
}

void SettingnewNodeController::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> SettingnewNodeController::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto panel = SettingnewNode::create();
    _currentInstanceSetting = panel.get();
    return panel;
}

void SettingnewNodeController::playSettingNewAppear() {
    if (!_currentInstanceSetting) {
        panelkit::log(SettingnewNode::OWNER, "no panel to show");
        return;
    }
    _currentInstanceSetting->playSettingDisplay();
}

SettingnewNode* SettingnewNodeController::getCurrentPanel() const {
    return _currentInstanceSetting;
}

// Clears the pointer only if it still names this panel: after A and then B are built, forgetting A
// leaves B current.
void SettingnewNodeController::forget(const SettingnewNode* panel) {
    if (_currentInstanceSetting == panel)
        _currentInstanceSetting = nullptr;
}
