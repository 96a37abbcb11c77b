/*
 * Keeps one lazily created controller and a plain pointer to the newest help panel, which showHelp
 * opens. The pointer does not own the panel: the caller of createNodeWithSceneFile does, and the
 * panel's destructor clears the pointer through forget.
 */
#include "ui/help/HelpNewController.h"

#include "ui/PanelKit.h"
#include "ui/help/HelpNew.h"

#include <memory>

namespace {

HelpNew* _currentInstanceHelp = nullptr;

std::unique_ptr<HelpNewController>& instance() {
    static std::unique_ptr<HelpNewController> controller;
    return controller;
}

} // namespace

HelpNewController* HelpNewController::getInstance() {
    if (!instance())
        instance() = std::make_unique<HelpNewController>();
    return instance().get();
}

void HelpNewController::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> HelpNewController::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto panel = HelpNew::create();
    _currentInstanceHelp = panel.get();
    return panel;
}

void HelpNewController::showHelp() {
    if (!_currentInstanceHelp) {
        panelkit::log(HelpNew::OWNER, "no panel to show");
        return;
    }
    _currentInstanceHelp->playHelpAppear();
}

HelpNew* HelpNewController::getCurrentPanel() const {
    return _currentInstanceHelp;
}

void HelpNewController::forget(const HelpNew* panel) {
    // An older panel may be destroyed after a newer one was built; the comparison keeps the newer
    // one registered.
    if (_currentInstanceHelp == panel)
        _currentInstanceHelp = nullptr;
}
