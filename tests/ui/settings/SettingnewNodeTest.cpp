/*
 * Drives the settings panel with simulated touches and checks where its switches come to rest,
 * what reaches the player data, UserDefault and the audio engine, and which events are announced.
 * The fixture sets known starting values and points requests at a local server; openPanel() then
 * loads the layout and plays its entrance, and touchSwitch() makes one press and release. A slider
 * percent of 28 is the left rest and 69 the right one. Starting values have to be set before
 * openPanel(), because the switches take their sides when the panel enters.
 */
#include "ui/settings/SettingnewNode.h"

#include "../LobbyPanelTest.h"
#include "../LocalHttpServer.h"
#include "core/DeploymentSettings.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Slider.h"
#include "platform/engine/UserDefault.h"
#include "player/PlayerDataManager.h"
#include "ui/settings/SettingnewNodeController.h"

namespace {

struct SettingsTest : LobbyPanelTest {
    void SetUp() override {
        LobbyPanelTest::SetUp();
        // Installed before a panel exists, so the request a notification switch sends goes to this
        // fixture's server, where the test can count it.
        DeploymentSettings settings;
        settings.baseAddress = server.url("/");
        DeploymentSettings::install(settings);
        auto* hub = PlayerDataManager::getInstance();
        hub->getCurrentGameData();
        player = hub->getCurrentPlayerData();
        // These four values all belong to the left side, so a test that sets nothing else opens
        // the panel with every switch at 28.
        player->setSortDetails("BYRANK");
        player->setCardFace("BIGFACE");
        player->setNotificationFlag(1);
        hub->playSound(true);
    }
    // The server dies with the fixture, so its address is replaced by default settings before the
    // next test runs.
    void TearDown() override { DeploymentSettings::install({}); }

    void openPanel() {
        panel = load<SettingnewNode>("Setting/Setting2/Setting2.csb");
        // A fatal assertion needs a function returning void, and it leaves only this helper, not
        // the test that called it.
        ASSERT_NE(panel, nullptr);
        SettingnewNodeController::getInstance()->playSettingNewAppear();
        pump.advance(0.5);
    }

    engine::ui::Slider* switchOf(const std::string& row) {
        return at<engine::ui::Slider>(panel, "settingsBg/" + row + "/Switch");
    }

    // A touch on the switch at `percent` of its width, released where it began.
    void touchSwitch(const std::string& row, int percent) {
        auto* control = switchOf(row);
        const auto size = control->getContentSize();
        // Touches arrive in world coordinates, hence the conversion. On a switch 200 wide, percent
        // 90 presses at x = 180, halfway up.
        pump.touchBegan(control->convertToWorldSpace({size.width * percent / 100.0f, size.height / 2}));
        pump.touchEnded();
        pump.frame();
    }

    std::string stored(std::string_view key) {
        // The fallback "none" tells a key that was never written from one holding a setting.
        return engine::UserDefault::getInstance()->getStringForKey(key, "none");
    }

    LocalHttpServer server;
    Player* player = nullptr;
    SettingnewNode* panel = nullptr;
};

TEST(SettingnewNodeSnapTest, ASwitchRestsAtTwentyEightOrSixtyNine) {
    struct Case {
        int percent;
        bool changed;
        int rest;
    };
    // Without a change the percent is only clamped to 28..69, so 40 stays 40. With a change it
    // goes to one of the ends, the border lying between 50, which gives 28, and 51, which gives
    // 69.
    const Case cases[] = {{0, false, 28}, {27, false, 28}, {28, false, 28}, {40, false, 40},  {69, false, 69},
                          {70, false, 69}, {100, false, 69}, {0, true, 28},  {29, true, 28},   {50, true, 28},
                          {51, true, 69},  {68, true, 69},   {69, true, 69}, {100, true, 69}};
    for (const auto& each : cases)
        EXPECT_EQ(SettingnewNode::snapSwitch(each.percent, each.changed), each.rest)
            << each.percent << (each.changed ? " changed" : "");
}

TEST_F(SettingsTest, AReleasedSwitchComesToRestOnTheNearerSide) {
    openPanel();
    // The cases alternate sides on one open panel, so each release after the first has to carry
    // the switch across.
    const std::pair<int, int> cases[] = {{50, 28}, {51, 69}, {10, 28}, {95, 69}, {30, 28}, {68, 69}};
    for (auto [touched, rest] : cases) {
        touchSwitch("CardFace", touched);
        EXPECT_EQ(switchOf("CardFace")->getPercent(), rest) << "released at " << touched;
    }
}

TEST_F(SettingsTest, TheSortSwitchStoresTheOrderAndAnnouncesOnlyAChange) {
    openPanel();
    // The reference keeps counting, so later lines read running totals: 90 crosses to the right
    // and makes 1, 75 stays there and adds nothing, 40 crosses back and makes 2.
    int& sorted = countEvents("SORT_UPDATED");
    ASSERT_EQ(switchOf("SortBy")->getPercent(), 28);
    touchSwitch("SortBy", 10);
    EXPECT_EQ(sorted, 0) << "the switch stayed on its side";
    touchSwitch("SortBy", 90);
    EXPECT_EQ(sorted, 1);
    EXPECT_EQ(player->getSortDetails(), "BYSUIT");
    EXPECT_EQ(stored("SORT_BY_DET"), "BYSUIT");
    touchSwitch("SortBy", 75);
    EXPECT_EQ(sorted, 1);
    touchSwitch("SortBy", 40);
    EXPECT_EQ(sorted, 2);
    EXPECT_EQ(player->getSortDetails(), "BYRANK");
}

TEST_F(SettingsTest, AChangedCardFaceIsStoredAndTellsTheTableToReloadItsFaces) {
    openPanel();
    int& changed = countEvents("CARD_UPDATED");
    touchSwitch("CardFace", 20);
    // The face starts as BIGFACE on the left, so a touch at 20 changes nothing and must not
    // announce anything.
    EXPECT_EQ(changed, 0);
    touchSwitch("CardFace", 80);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(player->getCardFace(), "SMALLFACE");
    EXPECT_EQ(stored("CARD_FACE_DET"), "SMALLFACE");
    touchSwitch("CardFace", 20);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(stored("CARD_FACE_DET"), "BIGFACE");
}

TEST_F(SettingsTest, TheSoundSwitchTurnsTheEffectsOffAndOn) {
    openPanel();
    auto* audio = engine::AudioEngine::getInstance();
    // The right side means off for this switch, so 90 mutes and 5 brings the sound back.
    touchSwitch("Sounds", 90);
    EXPECT_FALSE(PlayerDataManager::getInstance()->isSoundPlayAllowed());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0);
    // The default is true, so a key that was never written fails this check instead of passing it.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("SOUND_FLAG", true));
    touchSwitch("Sounds", 5);
    EXPECT_TRUE(PlayerDataManager::getInstance()->isSoundPlayAllowed());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1);
}

TEST_F(SettingsTest, ANotificationSwitchAtRestSendsTheSettingEveryTime) {
    openPanel();
    // Counts the notification requests among all the paths the server has received so far.
    auto sent = [this] {
        int count = 0;
        for (const auto& path : server.paths())
            count += path == "/f_register_gcm.php";
        return count;
    };
    touchSwitch("Notification", 90);
    EXPECT_EQ(player->getNotificationFlag(), 0);
    // The request arrives from outside the test's own flow, so it is waited for; the flag on the
    // player is already set when the touch returns.
    ASSERT_TRUE(pump.waitFor([&] { return sent() >= 1; }, std::chrono::seconds(20)));
    // Taken as a baseline rather than assumed to be 1, so the next wait needs just one request
    // more than had arrived by now.
    const int once = sent();
    touchSwitch("Notification", 90);
    EXPECT_TRUE(pump.waitFor([&] { return sent() > once; }, std::chrono::seconds(20))) << "the same side again sends again";
    EXPECT_EQ(player->getNotificationFlag(), 0);
    touchSwitch("Notification", 10);
    EXPECT_EQ(player->getNotificationFlag(), 1);
}

TEST_F(SettingsTest, EnteringShowsEachStoredSettingOnItsSide) {
    struct Case {
        const char* sort;
        const char* face;
        int notification;
        bool sound;
        int sortAt, faceAt, notificationAt, soundAt;
    };
    // The rows are all left, all right, and a mixed one in which BYMANUAL, being neither rank nor
    // suit, stands on the right.
    const Case cases[] = {{"BYRANK", "BIGFACE", 1, true, 28, 28, 28, 28},
                          {"BYSUIT", "SMALLFACE", 0, false, 69, 69, 69, 69},
                          {"BYMANUAL", "", 1, true, 69, 28, 28, 28}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.sort);
        player->setSortDetails(each.sort);
        player->setCardFace(each.face);
        player->setNotificationFlag(each.notification);
        PlayerDataManager::getInstance()->playSound(each.sound);
        // Each case loads a new panel and repoints the panel member, so switchOf() reads the
        // latest one.
        openPanel();
        EXPECT_EQ(switchOf("SortBy")->getPercent(), each.sortAt);
        EXPECT_EQ(switchOf("CardFace")->getPercent(), each.faceAt);
        EXPECT_EQ(switchOf("Notification")->getPercent(), each.notificationAt);
        EXPECT_EQ(switchOf("Sounds")->getPercent(), each.soundAt);
    }
}

TEST_F(SettingsTest, NotificationsSwitchedOffStayOffWhenThePanelEntersAgain) {
    openPanel();
    touchSwitch("Notification", 90);
    // The next openPanel() loads a fresh panel, so the 69 below must come from the kept setting,
    // not from the old slider.
    panel->removeFromParent();
    openPanel();
    EXPECT_EQ(switchOf("Notification")->getPercent(), 69);
}

TEST_F(SettingsTest, ASortOrderAnyOtherThanRankIsLeftForRankFromTheLeftSide) {
    player->setSortDetails("BYMANUAL");
    openPanel();
    int& sorted = countEvents("SORT_UPDATED");
    // BYMANUAL already stands on the right, so 90 is no change of side and announces nothing; only
    // crossing to the left replaces it, with BYRANK.
    touchSwitch("SortBy", 90);
    EXPECT_EQ(sorted, 0);
    touchSwitch("SortBy", 10);
    EXPECT_EQ(sorted, 1);
    EXPECT_EQ(player->getSortDetails(), "BYRANK");
}

TEST_F(SettingsTest, CloseButtonAndBlackoutHideThePanelAtTheEndOfItsAnimation) {
    for (const char* closer : {"settingsBg/CloseBtn", "Blackout"}) {
        SCOPED_TRACE(closer);
        // Opened anew for each closer, since the one before has hidden its panel.
        openPanel();
        ASSERT_TRUE(panel->isVisible());
        pump.tap(at(panel, closer));
        pump.advance(1);
        EXPECT_FALSE(panel->isVisible());
    }
}

} // namespace
