/*
 * Checks which links the invite panel hands to the desktop, how it closes, and which panel the
 * controller addresses. The fixture installs a download address before loading the panel, and open
 * goes through the controller. Taps are then judged by the opened links and tracked events
 * recorded since the last clearCalls.
 */
#include "ui/invite/InviteFriend.h"

#include "../LobbyPanelTest.h"
#include "core/DeploymentSettings.h"
#include "ui/invite/InviteFriendController.h"

namespace {

struct InviteFriendTest : LobbyPanelTest {
    void SetUp() override {
        LobbyPanelTest::SetUp();
        DeploymentSettings settings;
        // The address has characters that need escaping in the mail link, where ? and = become %3F
        // and %3D. The two message links carry it unescaped.
        settings.downloadUrl = "https://kestrel.example/get?from=invite";
        DeploymentSettings::install(settings);
        panel = load<InviteFriend>("InviteFriends/InviteFriends.csb");
        ASSERT_NE(panel, nullptr);
    }
    // Settings are installed through a static call and would otherwise outlast the fixture.
    void TearDown() override { DeploymentSettings::install({}); }

    void open() {
        InviteFriendController::getInstance()->showInviteFriend();
        pump.advance(0.5);
    }

    InviteFriend* panel = nullptr;
};

TEST_F(InviteFriendTest, EachButtonOpensItsLinkByteForByteAndRecordsTheChannel) {
    struct Case {
        const char* button;
        const char* url;
        const char* event;
    };
    const Case cases[] = {
        {"EmailBtn",
         "mailto:?subject=%20Let%27s%20play%20Kestrel%20Cards&body=Hi%21%0ACheck%20out%20the%20Kestrel%20Cards%20"
         "game%20-%20Download%20it%20for%20free%20from%20the%20App%20Store%20-%20https%3A%2F%2Fkestrel.example%2F"
         "get%3Ffrom%3Dinvite%20%0A%0AThanks.",
         "MAILSHARE"},
        {"MessageBtn", "sms:?body=Hey! \nDownload the Kestrel Cards Game from https://kestrel.example/get?from=invite Thx!",
         "SMSSHARE"},
        {"WhatsAppBtn",
         "whatsapp://send?text=Hey! \nDownload the Kestrel Cards Game from https://kestrel.example/get?from=invite Thx!",
         "WASHARE"},
    };
    open();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.button);
        // The checks below compare with lists of exactly one entry, so calls from the previous
        // button must be gone.
        desktop.clearCalls();
        pump.tap(at(panel, std::string("InviteFriends/") + each.button));
        ASSERT_EQ(desktop.openedUrls(), std::vector<std::string>{each.url});
        EXPECT_EQ(trackedEvents(), std::vector<std::string>{each.event});
        pump.advance(1);
        EXPECT_TRUE(panel->isVisible()) << "the panel stays open after a share";
    }
}

TEST_F(InviteFriendTest, CloseButtonAndBlackoutCloseAtTheEndOfTheAnimationAndOpenNothing) {
    for (const char* closer : {"InviteFriends/CloseBtn", "Blackout"}) {
        SCOPED_TRACE(closer);
        open();
        ASSERT_TRUE(panel->isVisible());
        desktop.clearCalls();
        pump.tap(at(panel, closer));
        EXPECT_TRUE(panel->isVisible()) << "closing plays its animation first";
        // The tap only starts the closing; the panel hides once these frames have run.
        pump.advance(1);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(desktop.openedUrls().empty());
    }
}

TEST_F(InviteFriendTest, TheControllerOpensTheLastPanelAndForgetsADestroyedOne) {
    auto* second = load<InviteFriend>("InviteFriends/InviteFriends.csb");
    EXPECT_EQ(InviteFriendController::getInstance()->getCurrentPanel(), second);
    open();
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(panel->isVisible());
    // Destroying the newer panel must leave the controller with none. It does not fall back to the
    // first panel, so the show call below leaves that one hidden.
    second->removeFromParent();
    EXPECT_EQ(InviteFriendController::getInstance()->getCurrentPanel(), nullptr);
    InviteFriendController::getInstance()->showInviteFriend();
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
