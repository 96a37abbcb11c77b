/*
 * Stands in for AppServices so that a handler can run without the game around it: a test fills in
 * the fields, calls the handler and compares calls with the expected sequence. Questions leave no
 * trace in that list. Two actions, appBackground and appForeground, also change queueHeld, which
 * lets a test check the final state apart from the order.
 */
#pragma once

#include "app/AppServices.h"

#include <string>
#include <vector>

// Answers the life-cycle handlers' questions from its fields and records every action, in order.
struct FakeAppServices : AppServices {
    TableFlowState state = TableFlowState::NoTable;
    bool socketConnected = true;
    bool adFlag = false;
    bool tableSceneRunning = false;
    bool lobbySceneRunning = false;

    // The later of appBackground and appForeground decides the value; a test may set it first to
    // watch a release.
    bool queueHeld = false;
    std::vector<std::string> calls;

    TableFlowState getCurretGameState() const override { return state; }
    void sendLeaveRoomRequest() override { calls.push_back("sendLeaveRoomRequest"); }
    bool isSocketConnected() const override { return socketConnected; }
    void sendPausePacket() override { calls.push_back("sendPausePacket"); }
    void appBackground() override {
        queueHeld = true;
        calls.push_back("appBackground");
    }
    void appForeground() override {
        queueHeld = false;
        calls.push_back("appForeground");
    }
    bool isBGDueToFbAds() const override { return adFlag; }
    void enterForegroundAfterFB(bool flag) override {
        // The argument becomes part of the entry, so a call with the wrong flag fails the
        // comparison.
        calls.push_back(flag ? "enterForegroundAfterFB(true)" : "enterForegroundAfterFB(false)");
    }
    bool isTableSceneRunning() const override { return tableSceneRunning; }
    bool isLobbySceneRunning() const override { return lobbySceneRunning; }
    void updateBonusTimer() override { calls.push_back("updateBonusTimer"); }
    void showNewLobby() override { calls.push_back("showNewLobby"); }
    void pauseAudio() override { calls.push_back("pauseAudio"); }
    void resumeAudio() override { calls.push_back("resumeAudio"); }
    void endPluginSession() override { calls.push_back("endPluginSession"); }
    void startPluginSession() override { calls.push_back("startPluginSession"); }
};
