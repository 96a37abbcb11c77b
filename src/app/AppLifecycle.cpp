#include "app/AppLifecycle.h"

#include "core/AppEvents.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"

void AppLifecycle::applicationDidEnterBackground() {
    services_.endPluginSession();
    engine::Director::getInstance()->stopAnimation();
    const bool adFlag = services_.isBGDueToFbAds();
    const TableFlowState state = services_.getCurretGameState();
    // A table still waiting for a seat, or whose round is over, is left; an advertisement opened
    // after the round keeps the player at the table until it closes.
    if (state == TableFlowState::WaitingForSeat || (state == TableFlowState::RoundOver && !adFlag))
        services_.sendLeaveRoomRequest();
    services_.appBackground();
    services_.pauseAudio();
}

void AppLifecycle::applicationWillEnterForeground() {
    services_.startPluginSession();
    engine::Director::getInstance()->startAnimation();
    const bool adFlag = services_.isBGDueToFbAds();
    services_.resumeAudio();

    if (!services_.isSocketConnected()) {
        // The dispatcher may not be enabled yet this early; the event waits for it.
        AppEvents::dispatchWhenEnabled(ManagerConstants::_customListenerNames.SOCKETNOTCONNECTED,
                                       AppEvents::FOREGROUND_POLL);
        services_.appForeground();
        return;
    }
    resumeAfterTable(adFlag);
}

void AppLifecycle::resumeAfterTable(bool adFlag) {
    switch (services_.getCurretGameState()) {
    case TableFlowState::WaitingForSeat:
        services_.showNewLobby();
        services_.appForeground();
        break;
    case TableFlowState::Playing:
        // The queue stays held until the server answers the pause request with a resync.
        if (services_.isTableSceneRunning())
            services_.sendPausePacket();
        break;
    case TableFlowState::RoundOver:
        if (!adFlag) {
            services_.showNewLobby();
            services_.appForeground();
            return;
        }
        [[fallthrough]];
    default: // no table, or a round over that an advertisement interrupted
        services_.appForeground();
        if (services_.isLobbySceneRunning())
            services_.updateBonusTimer();
        break;
    }
    endAdFlow(adFlag);
}

void AppLifecycle::endAdFlow(bool adFlag) {
    if (!adFlag)
        return;
    services_.enterForegroundAfterFB(false);
    services_.appForeground();
}

void AppLifecycle::onFbAdsClick() {
    if (services_.getCurretGameState() != TableFlowState::RoundOver)
        return;
    services_.sendLeaveRoomRequest();
    services_.enterForegroundAfterFB(false);
}
