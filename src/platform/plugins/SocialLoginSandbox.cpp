/*
 * Stands in for a social network by answering login and graph calls from stored settings. Each
 * call records its request and changes state at once, while the reply waits in the main-thread
 * queue until the listener can be called. Callers therefore see isLoggedIn change before onLogin
 * arrives.
 */
#include "platform/plugins/SocialLoginSandbox.h"

#include "platform/engine/MainThreadQueue.h"

namespace plugins {

SocialLoginPlugin& SocialLoginPlugin::getInstance() {
    return SocialLoginSandbox::getInstance();
}

SocialLoginSandbox& SocialLoginSandbox::getInstance() {
    static SocialLoginSandbox sandbox;
    return sandbox;
}

SocialLoginSandbox::SocialLoginSandbox()
    : account_{"sandbox-access-token", {"100000000000001", "Sandbox Player", "Sandbox", "Player", ""}} {}

// The listener is looked up when the answer arrives, so a listener replaced meanwhile gets it.
template <class Delivery> void SocialLoginSandbox::deliver(Delivery delivery) {
    // With no listener when the queue runs, the answer is dropped.
    engine::MainThreadQueue::getInstance().post([this, delivery = std::move(delivery)] {
        if (listener_)
            delivery(*listener_);
    });
}

void SocialLoginSandbox::setListener(std::unique_ptr<SocialLoginListener> listener) {
    listener_ = std::move(listener);
}

void SocialLoginSandbox::setLoginOutcome(Outcome outcome, std::string message) {
    outcome_ = outcome;
    outcomeMessage_ = std::move(message);
}

void SocialLoginSandbox::setGraphAnswer(std::string_view path, std::string json) {
    graphAnswers_[std::string(path)] = std::move(json);
}

void SocialLoginSandbox::login(std::vector<std::string> permissions) {
    logins_.push_back(std::move(permissions));
    // A failed or cancelled attempt leaves loggedIn_ as it was, so an earlier login stays in
    // force.
    if (outcome_ != Outcome::Succeed) {
        std::string message = outcome_ == Outcome::Cancel ? "login cancelled" : outcomeMessage_;
        deliver([message](SocialLoginListener& listener) { listener.onLogin(false, message); });
        return;
    }
    loggedIn_ = true;
    deliver([](SocialLoginListener& listener) { listener.onLogin(true, "login succeeded"); });
    // Queued second, so onGetUserInfo follows onLogin. The user is copied now, and a later
    // setAccount does not alter it.
    if (!account_.user.firstName.empty())
        deliver([user = account_.user](SocialLoginListener& listener) { listener.onGetUserInfo(user); });
}

void SocialLoginSandbox::api(std::string_view path, std::string_view method,
                             const GraphParameters& parameters, std::string_view tag) {
    // The request is kept whether or not anyone is logged in or an answer is set.
    graphRequests_.push_back({std::string(path), std::string(method), parameters, std::string(tag)});
    auto answer = graphAnswers_.find(path);
    std::string json = answer == graphAnswers_.end() ? "{}" : answer->second;
    deliver([tag = std::string(tag), json](SocialLoginListener& listener) { listener.onAPI(tag, json); });
}

} // namespace plugins
