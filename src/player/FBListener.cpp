/*
 * Passes the login plug-in's callbacks on and keeps no state of its own; of the user info only the
 * first name goes further.
 */
#include "player/FBListener.h"

#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "player/PlayerDataManager.h"

void FBListener::onLogin(bool loggedIn, const std::string&) {
    std::string outcome = loggedIn ? "true" : "false";
    // The payload is the address of a local string, "true" or "false", so receivers must copy it.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        std::string(ManagerConstants::_customListenerNames.FBLOGINSUCCESSSDK), &outcome);
}

void FBListener::onGetUserInfo(const plugins::SocialUserInfo& info) {
    PlayerDataManager::getInstance()->onSocialUserInfo(info.firstName);
}

void FBListener::onAPI(const std::string& tag, const std::string& jsonData) {
    PlayerDataManager::getInstance()->onGraphAnswer(tag, jsonData);
}
