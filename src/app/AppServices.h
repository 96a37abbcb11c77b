#pragma once

#include "online/GamePacketHandler.h"

// What the background and foreground handlers ask of the rest of the game: the packet dispatcher,
// the socket session and its queue, the advertising bridge, the lobby, sound and the plug-ins.
// GameAppServices binds it to the real singletons; tests give a recording fake.
class AppServices {
public:
    virtual ~AppServices() = default;

    virtual TableFlowState getCurretGameState() const = 0;
    virtual void sendLeaveRoomRequest() = 0;

    virtual bool isSocketConnected() const = 0;
    virtual void sendPausePacket() = 0;
    // Inbound table packets are held while the app is away and released when it is back.
    virtual void appBackground() = 0;
    virtual void appForeground() = 0;

    // True when the app went to the background because a full-screen advertisement opened.
    virtual bool isBGDueToFbAds() const = 0;
    virtual void enterForegroundAfterFB(bool flag) = 0;

    virtual bool isTableSceneRunning() const = 0;
    virtual bool isLobbySceneRunning() const = 0;
    virtual void updateBonusTimer() = 0;
    // Pushes a new lobby over the running scene, which is kept.
    virtual void showNewLobby() = 0;

    virtual void pauseAudio() = 0;
    virtual void resumeAudio() = 0;
    virtual void endPluginSession() = 0;
    virtual void startPluginSession() = 0;
};
