/*
 * Drives NetworkUtil against a scripted local HTTP server and checks both what goes out and what
 * comes back. Callbacks run on the main thread while the pump turns, so tests send, pump, and then
 * look at the server's record or at their own counters. A failed request takes the same callback
 * path as a good one, and a caller can tell them apart only by the document it receives.
 */
#include "player/NetworkUtil.h"

#include "ScriptedGameServer.h"
#include "TempDir.h"
#include "core/UtilConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/testing/Pump.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

const auto& urls = UtilConstants::_urls;
constexpr const char* query = "gID=com.kestrel.cards&os_platform=Android&v=1.0.0";

class NetworkUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(folder.str());
        server.answer("/f_sync.php", R"({"r":"1"})");
        server.answer("/f_confirmPurchase-kc.php", R"({"r":"1"})");
    }

    // Sends one request and pumps until its answer has arrived.
    std::optional<std::string> roundTrip(std::string_view entry, const std::string& body) {
        std::optional<std::string> answered;
        network.getDataFromServer(
            [&](const rapidjson::Document& answer) {
                EXPECT_TRUE(engine::Director::isMainThread());
                // A scripted "r" has to be a string, because GetString requires a string value.
                answered =
                    answer.IsObject() && answer.HasMember("r") ? answer["r"].GetString() : "not an object";
            },
            entry, body);
        EXPECT_TRUE(pump.waitFor([&] { return answered.has_value(); }));
        return answered;
    }

    // Members are destroyed in reverse order, so the network utility goes before the pump and the
    // server it depends on.
    TempDir folder;
    ScriptedGameServer server;
    engine::testing::Pump pump;
    NetworkUtil network;
};

TEST_F(NetworkUtilTest, GetRequestsCarryTheEscapedBodyInTheAddress) {
    EXPECT_EQ(roundTrip(urls.F_SYNC, R"({"guid":"x"})"), "1");
    auto requests = server.received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The braces become %7B and %7D, each quote %22 and the colon %3A.
    EXPECT_EQ(requests[0].target, std::string("/f_sync.php?") + query + "&p=%7B%22guid%22%3A%22x%22%7D");
}

TEST_F(NetworkUtilTest, ThePurchaseConfirmationIsAPostedFormWithoutTheBodyParameter) {
    EXPECT_EQ(roundTrip(urls.F_CONFIRM_PURCHASE, R"({"id":"a b+é"})"), "1");
    auto requests = server.received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, std::string("/f_confirmPurchase-kc.php?") + query);
    // The space becomes %20 and the plus %2B, since a bare plus in a form would be read as a
    // space. The accented letter is escaped as its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(requests[0].body, "p=%7B%22id%22%3A%22a%20b%2B%C3%A9%22%7D");
    EXPECT_TRUE(NetworkUtil::isPostEntry(urls.F_UPDATE_LOCAL));
    EXPECT_FALSE(NetworkUtil::isPostEntry(urls.F_REG));
}

TEST_F(NetworkUtilTest, FailuresArriveAsAnswersThatAreNotObjects) {
    struct Case {
        const char* label;
        int status;
        const char* body;
        const char* seen;
    };
    // The HTTP status does not decide the outcome: the 500 case still delivers its parsed body,
    // "-99".
    const Case cases[] = {
        {"server error with a JSON body", 500, R"({"r":"-99"})", "-99"},
        {"not JSON", 200, "<html>", "not an object"},
        {"empty", 200, "", "not an object"},
        {"array", 200, "[1]", "not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        server.answer("/f_sync.php", c.body, c.status);
        EXPECT_EQ(roundTrip(urls.F_SYNC, "{}"), c.seen);
    }

    DeploymentSettings unreachable;
    // No server is expected on this port, so the connection itself fails. The utility already
    // exists, so it has to pick up the new address when it sends.
    unreachable.baseAddress = "http://127.0.0.1:1/";
    DeploymentSettings::install(unreachable);
    EXPECT_EQ(roundTrip(urls.F_SYNC, "{}"), "not an object") << "no server";
    EXPECT_EQ(network.waitingRequests(), 0u);
}

TEST_F(NetworkUtilTest, EachAnswerReachesItsOwnCallbackOnce) {
    server.answer("/f_sync.php", R"({"r":"1"})");
    constexpr int count = 40;
    std::vector<int> calls(count);
    for (int i = 0; i < count; ++i)
        network.getDataFromServer([&calls, i](const rapidjson::Document&) { ++calls[i]; }, urls.F_SYNC, "{}");
    // Nothing has been pumped since the sends, so all 40 must still be counted.
    EXPECT_EQ(network.waitingRequests(), static_cast<size_t>(count))
        << "tags of waiting requests never collide";
    ASSERT_TRUE(pump.waitFor([&] { return network.waitingRequests() == 0; }, std::chrono::seconds(30)));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(calls[i], 1) << i;
}

TEST_F(NetworkUtilTest, MoreWaitingRequestsOfOneScriptThanTagNumbersStillGetTagsOfTheirOwn) {
    DeploymentSettings unreachable;
    unreachable.baseAddress = "http://127.0.0.1:1/";
    DeploymentSettings::install(unreachable);
    constexpr int count = 1010;
    std::vector<int> calls(count);
    for (int i = 0; i < count; ++i)
        network.getDataFromServer([&calls, i](const rapidjson::Document&) { ++calls[i]; }, urls.F_SYNC, "{}");
    EXPECT_EQ(network.waitingRequests(), static_cast<size_t>(count));
    ASSERT_TRUE(pump.waitFor([&] { return network.waitingRequests() == 0; }, std::chrono::seconds(60)));
    // Counting entries equal to 1 catches a lost callback (0) as well as a repeated one (2).
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), count);
}

TEST_F(NetworkUtilTest, AnswersAfterTheUtilityIsGoneAreDropped) {
    bool called = false;
    {
        NetworkUtil shortLived;
        shortLived.getDataFromServer([&](const rapidjson::Document&) { called = true; }, urls.F_SYNC, "{}");
    }
    // Waiting for the server to see the request proves that it was really sent, so a silent
    // callback means a dropped answer.
    ASSERT_TRUE(pump.waitFor([&] { return server.received().size() == 1; }));
    // The condition is never true, so this pumps for the whole 200 ms and gives a late answer its
    // chance to arrive.
    pump.waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(called);
}

} // namespace
