#pragma once

#include "app/AppServices.h"

// The life-cycle handlers' view of the running game: the packet dispatcher, the player hub's
// socket session and queue, the advertising bridge, the running scene, sound and the plug-ins.
class GameAppServices : public AppServices {
public:
    TableFlowState getCurretGameState() const override;
    void sendLeaveRoomRequest() override;

    bool isSocketConnected() const override;
    void sendPausePacket() override;
    void appBackground() override;
    void appForeground() override;

    bool isBGDueToFbAds() const override;
    void enterForegroundAfterFB(bool flag) override;

    bool isTableSceneRunning() const override;
    bool isLobbySceneRunning() const override;
    void updateBonusTimer() override;
    void showNewLobby() override;

    void pauseAudio() override;
    void resumeAudio() override;
    void endPluginSession() override;
    void startPluginSession() override;
};
