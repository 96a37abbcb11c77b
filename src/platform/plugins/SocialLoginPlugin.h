#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plugins {

struct SocialUserInfo {
    std::string userId{};
    std::string name{};
    std::string firstName{};
    std::string lastName{};
    std::string email{};
};

// Every callback arrives on the main thread.
class SocialLoginListener {
public:
    virtual ~SocialLoginListener() = default;
    virtual void onLogin(bool loggedIn, const std::string& message) = 0;
    virtual void onGetUserInfo(const SocialUserInfo& info) = 0;
    // The answer to a graph request, as JSON text.
    virtual void onAPI(const std::string& tag, const std::string& jsonData) = 0;
    // Sharing, permissions, friends and invitations: part of the platform's interface, unused by
    // the game.
    virtual void onSharedSuccess(const std::string&) {}
    virtual void onSharedFailed(const std::string&) {}
    virtual void onSharedCancel() {}
    virtual void onPermission(bool, const std::string&) {}
    virtual void onFetchFriends(bool, const std::string&) {}
    virtual void onInviteFriendsResult(bool, const std::string&) {}
};

// The platform's social login and its graph requests.
class SocialLoginPlugin {
public:
    using GraphParameters = std::map<std::string, std::string>;

    // The social login of this platform; on the desktop, SocialLoginSandbox.
    static SocialLoginPlugin& getInstance();
    virtual ~SocialLoginPlugin() = default;

    virtual void init() = 0;
    virtual void setListener(std::unique_ptr<SocialLoginListener> listener) = 0;
    virtual void login(std::vector<std::string> permissions = {}) = 0;
    virtual void logout() = 0;
    virtual bool isLoggedIn() const = 0;
    // Empty while logged out.
    virtual std::string getAccessToken() const = 0;
    virtual std::string getUserID() const = 0;
    virtual void api(std::string_view path, std::string_view method, const GraphParameters& parameters,
                     std::string_view tag) = 0;
};

} // namespace plugins
