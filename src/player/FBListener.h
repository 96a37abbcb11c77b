#pragma once

#include "platform/plugins/SocialLoginPlugin.h"

// The social-login plug-in's listener: the login result becomes the application event
// "FBLOGINSUCCESSSDK", user info and graph answers go to the player-data hub.
class FBListener : public plugins::SocialLoginListener {
public:
    void onLogin(bool loggedIn, const std::string& message) override;
    void onGetUserInfo(const plugins::SocialUserInfo& info) override;
    void onAPI(const std::string& tag, const std::string& jsonData) override;
};
