/*
 * Keeps one reader, built on the first getInstance call, and a plain pointer to the leaderboard it
 * created last, which playLeaderboard opens. The pointer owns nothing, so forget clears it.
 */
#include "ui/leaderboard/LeaderBoardFinalController.h"

#include "ui/PanelKit.h"
#include "ui/leaderboard/LeaderBoardFinal.h"

#include <memory>

namespace {

LeaderBoardFinal* _currentInstance = nullptr;

std::unique_ptr<LeaderBoardFinalController>& instance() {
    static std::unique_ptr<LeaderBoardFinalController> controller;
    return controller;
}

} // namespace

LeaderBoardFinalController* LeaderBoardFinalController::getInstance() {
    if (!instance())
        instance() = std::make_unique<LeaderBoardFinalController>();
    return instance().get();
}

// Drops only the reader: _currentInstance lives outside it and keeps pointing at the last panel.
void LeaderBoardFinalController::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> LeaderBoardFinalController::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto panel = LeaderBoardFinal::create();
    _currentInstance = panel.get();
    return panel;
}

void LeaderBoardFinalController::playLeaderboard() {
    if (!_currentInstance) {
        panelkit::log(LeaderBoardFinal::OWNER, "no panel to show");
        return;
    }
    _currentInstance->showLeaderboard();
}

LeaderBoardFinal* LeaderBoardFinalController::getCurrentPanel() const {
    return _currentInstance;
}

// Clears the pointer only for the latest panel, so an older leaderboard passed here can't hide a
// newer one.
void LeaderBoardFinalController::forget(const LeaderBoardFinal* panel) {
    if (_currentInstance == panel)
        _currentInstance = nullptr;
}
