/*
 * Drives the login sandbox and compares what its listener hears, written as one text line per
 * callback. A request puts its answer on the main-thread queue, and the listener hears it when
 * drain() empties that queue. The sandbox is a single shared object, so listener, account and
 * outcome carry over from one test to the next. The listener writes into a vector local to the
 * test, so a test must drain its answers before that vector goes out of scope.
 */
#include "platform/plugins/SocialLoginSandbox.h"

#include "platform/engine/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using plugins::SocialLoginSandbox;

namespace {

class RecordingListener : public plugins::SocialLoginListener {
public:
    explicit RecordingListener(std::vector<std::string>& events) : events_(events) {}

    void onLogin(bool loggedIn, const std::string& message) override {
        events_.push_back(std::string("onLogin ") + (loggedIn ? "true " : "false ") + message);
    }
    void onGetUserInfo(const plugins::SocialUserInfo& info) override {
        events_.push_back("onGetUserInfo " + info.userId + " " + info.firstName);
    }
    void onAPI(const std::string& tag, const std::string& jsonData) override {
        events_.push_back("onAPI " + tag + " " + jsonData);
    }

private:
    std::vector<std::string>& events_;
};

void drain() {
    engine::MainThreadQueue::getInstance().drain();
}

TEST(SocialLoginSandbox, LogsInToTheGivenAccountAndReportsOnTheMainThread) {
    auto& social = SocialLoginSandbox::getInstance();
    std::vector<std::string> events;
    social.init();
    social.setListener(std::make_unique<RecordingListener>(events));
    social.setAccount({"token-1", {.userId = "42", .name = "Ada Lovelace", .firstName = "Ada"}});
    // Setting the account only prepares the answer; the player is logged out until a login
    // succeeds.
    EXPECT_FALSE(social.isLoggedIn());
    EXPECT_EQ(social.getAccessToken(), "");

    social.login({"public_profile", "email"});
    // The answer must wait in the queue and not arrive from inside login().
    EXPECT_TRUE(events.empty());
    drain();
    EXPECT_EQ(events, (std::vector<std::string>{"onLogin true login succeeded", "onGetUserInfo 42 Ada"}));
    EXPECT_TRUE(social.isLoggedIn());
    EXPECT_EQ(social.getAccessToken(), "token-1");
    EXPECT_EQ(social.getUserID(), "42");
    EXPECT_EQ(social.logins(), (std::vector<std::vector<std::string>>{{"public_profile", "email"}}));

    // Logging out takes effect at once, with no drain, and clears both the token and the user id.
    social.logout();
    EXPECT_FALSE(social.isLoggedIn());
    EXPECT_EQ(social.getAccessToken(), "");
    EXPECT_EQ(social.getUserID(), "");
}

TEST(SocialLoginSandbox, AFailedOrCancelledLoginLeavesThePlayerLoggedOut) {
    auto& social = SocialLoginSandbox::getInstance();
    const struct {
        SocialLoginSandbox::Outcome outcome;
        std::string expected;
    } cases[] = {
        {SocialLoginSandbox::Outcome::Fail, "onLogin false network down"},
        {SocialLoginSandbox::Outcome::Cancel, "onLogin false login cancelled"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        std::vector<std::string> events;
        social.setListener(std::make_unique<RecordingListener>(events));
        // The message shows up in the failed case alone; a cancelled login reports its own text.
        social.setLoginOutcome(testCase.outcome, "network down");
        social.login();
        drain();
        // Comparing the whole list also proves that no onGetUserInfo follows a login that did not
        // succeed.
        EXPECT_EQ(events, std::vector<std::string>{testCase.expected});
        EXPECT_FALSE(social.isLoggedIn());
    }
}

TEST(SocialLoginSandbox, AnswersGraphRequestsByPathWithTheirTag) {
    auto& social = SocialLoginSandbox::getInstance();
    std::vector<std::string> events;
    social.setListener(std::make_unique<RecordingListener>(events));
    social.setGraphAnswer("me", R"({"first_name":"Ada"})");
    social.api("me", "GET", {{"fields", "first_name"}}, "me1");
    // The answer is looked up by the whole path, query included, so this request does not match
    // "me" and gets the empty object "{}".
    social.api("me?fields=picture.width(125).height(125)", "GET", {}, "me");
    drain();

    EXPECT_EQ(events, (std::vector<std::string>{R"(onAPI me1 {"first_name":"Ada"})", "onAPI me {}"}));
    ASSERT_EQ(social.graphRequests().size(), 2u);
    EXPECT_EQ(social.graphRequests()[0].method, "GET");
    EXPECT_EQ(social.graphRequests()[0].parameters.at("fields"), "first_name");
}

} // namespace
