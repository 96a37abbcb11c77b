#pragma once

#include "platform/plugins/SocialLoginPlugin.h"

namespace plugins {

// The desktop social login: logs in to an account that tests or settings give it and answers
// graph requests from a table of answers by path, always on the main thread through the
// main-thread queue.
class SocialLoginSandbox : public SocialLoginPlugin {
public:
    enum class Outcome { Succeed, Fail, Cancel };

    struct Account {
        std::string accessToken;
        SocialUserInfo user; // user.userId is the account's id
    };

    struct GraphRequest {
        std::string path;
        std::string method;
        GraphParameters parameters;
        std::string tag;
    };

    static SocialLoginSandbox& getInstance();

    void init() override { initialized_ = true; }
    void setListener(std::unique_ptr<SocialLoginListener> listener) override;
    // A successful login reports onLogin and then, when the account has a first name, onGetUserInfo.
    void login(std::vector<std::string> permissions = {}) override;
    void logout() override { loggedIn_ = false; }
    bool isLoggedIn() const override { return loggedIn_; }
    std::string getAccessToken() const override { return loggedIn_ ? account_.accessToken : std::string(); }
    std::string getUserID() const override { return loggedIn_ ? account_.user.userId : std::string(); }
    // Answers with the JSON set for the path, "{}" when none is.
    void api(std::string_view path, std::string_view method, const GraphParameters& parameters,
             std::string_view tag) override;

    void setAccount(Account account) { account_ = std::move(account); }
    void setLoginOutcome(Outcome outcome, std::string message = {});
    void setGraphAnswer(std::string_view path, std::string json);

    bool isInitialized() const { return initialized_; }
    SocialLoginListener* getListener() const { return listener_.get(); }
    // The permissions of each login asked for, in order.
    const std::vector<std::vector<std::string>>& logins() const { return logins_; }
    const std::vector<GraphRequest>& graphRequests() const { return graphRequests_; }

private:
    SocialLoginSandbox();
    template <class Delivery> void deliver(Delivery delivery);

    std::unique_ptr<SocialLoginListener> listener_;
    Account account_;
    Outcome outcome_ = Outcome::Succeed;
    std::string outcomeMessage_;
    std::map<std::string, std::string, std::less<>> graphAnswers_;
    bool initialized_ = false;
    bool loggedIn_ = false;
    std::vector<std::vector<std::string>> logins_;
    std::vector<GraphRequest> graphRequests_;
};

} // namespace plugins
