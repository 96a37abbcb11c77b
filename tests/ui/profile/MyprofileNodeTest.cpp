/*
 * Tests the profile popup against the player record, the game statistics and the values kept in
 * UserDefault. The fixture fills in a guest with avatar f1, adds a pointer node to the scene and
 * then loads the panel; open shows it through the controller. Tests act by tapping, typing,
 * dispatching events or using the social login sandbox, and then compare three places that have to
 * agree: the widgets, the player object and the stored keys.
 */
#include "ui/profile/MyprofileNode.h"

#include "../LobbyPanelTest.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Text.h"
#include "platform/engine/TextField.h"
#include "platform/engine/UserDefault.h"
#include "platform/plugins/SocialLoginSandbox.h"
#include "player/PlayerDataManager.h"
#include "ui/profile/MyprofileNodeController.h"

#include <filesystem>

namespace {

const std::string kAvatars = "Avatar/Avtatar2/Graphics And Particles/";

struct ProfileTest : LobbyPanelTest {
    void SetUp() override {
        LobbyPanelTest::SetUp();
        auto* hub = PlayerDataManager::getInstance();
        statistics = hub->getCurrentGameData();
        player = hub->getCurrentPlayerData();
        player->setNickName("Guest");
        player->setPic(kAvatars + "f1.png");
        // Stands in for the lobby's hint, which the panel has to find by this name. The fixture's
        // own reference keeps the node valid for the checks.
        pointer = engine::Node::create();
        pointer->setName("ProfilePointer");
        scene->addChild(pointer);
        panel = load<MyprofileNode>("MyProfile/MyProfile.csb");
        ASSERT_NE(panel, nullptr);
    }

    void open() {
        MyprofileNodeController::getInstance()->showMyProfile();
        pump.advance(0.5);
    }
    std::string textOf(const std::string& name) {
        auto* label = at<engine::ui::Text>(panel, "MyProfileBg/StatsPanel/" + name);
        // A missing label reads as empty text, which matches none of the values expected in these
        // tests.
        return label ? label->getString() : "";
    }
    engine::ui::TextField* nick() { return at<engine::ui::TextField>(panel, "MyProfileBg/Nick"); }
    bool hintShown() {
        // The hint consists of a text and an arrow; it counts as shown only if both are visible.
        return at(panel, "MyProfileBg/Text_1")->isVisible() && at(panel, "MyProfileBg/ArrowAnimationNode")->isVisible();
    }
    // Goes through a whole edit: tap to attach the keyboard, clear the old text, insert the new
    // one and detach. The tests check the stored name straight after the detach, so that step has
    // to commit it.
    void typeNick(const std::string& name) {
        pump.tap(nick());
        ASSERT_TRUE(nick()->isAttachedWithIME());
        nick()->setString("");
        nick()->insertText(name);
        nick()->detachWithIME();
    }
    engine::ui::Button* avatar(const std::string& name) {
        return at<engine::ui::Button>(panel, "MyProfileBg/AvatarPanel/" + name);
    }

    GameData* statistics = nullptr;
    Player* player = nullptr;
    engine::RefPtr<engine::Node> pointer;
    MyprofileNode* panel = nullptr;
};

TEST(MyprofileWinRatioTest, WinsOverFinishedGamesWithTwoDecimals) {
    // Results are rounded, not cut: 2 of 3 is 66.666 and reads 66.67%. With no games played there
    // is nothing to divide by and the text is 0.00%.
    const std::tuple<int, int, const char*> cases[] = {
        {3, 4, "75.00%"}, {0, 0, "0.00%"}, {0, 5, "0.00%"}, {1, 3, "33.33%"}, {2, 3, "66.67%"}, {7, 7, "100.00%"}};
    for (auto [won, played, text] : cases)
        EXPECT_EQ(MyprofileNode::winRatioText(won, played), text) << won << " of " << played;
}

TEST_F(ProfileTest, ThreeWinsInFourGamesReadSeventyFivePercentOnOpeningAndOnTheStatisticsTab) {
    statistics->setGamesPlayed(4);
    statistics->setGamesWon(3);
    statistics->setGinWon(2);
    statistics->setBigGinWon(1);
    statistics->setUndercuts(5);
    open();
    EXPECT_EQ(textOf("WinRatio"), "75.00%");
    EXPECT_EQ(textOf("MatchesPlayed"), "4");
    EXPECT_EQ(textOf("MatchesWon"), "3");
    EXPECT_EQ(textOf("GinsNo"), "2");
    EXPECT_EQ(textOf("BigGins"), "1");
    EXPECT_EQ(textOf("UnderCutsNo"), "5");

    // Spoils the label on purpose, so the right value afterwards proves that the tab button writes
    // the statistics again.
    at<engine::ui::Text>(panel, "MyProfileBg/StatsPanel/WinRatio")->setString("stale");
    pump.tap(at(panel, "MyProfileBg/Status"));
    EXPECT_EQ(textOf("WinRatio"), "75.00%");
    EXPECT_TRUE(at(panel, "MyProfileBg/StatsPanel")->isVisible());
    EXPECT_FALSE(at(panel, "MyProfileBg/AvatarPanel")->isVisible());
    EXPECT_FALSE(at(panel, "MyProfileBg/Status")->isVisible());
    EXPECT_TRUE(at(panel, "MyProfileBg/AvatarButton")->isVisible());
    // False stands for the statistics tab. The default is true, so a value that was never stored
    // fails here.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("PanelValue", true));
}

TEST_F(ProfileTest, WithoutAFinishedGameTheRatioReadsZeroAndTheCountersKeepTheirTexts) {
    for (const char* name : {"MatchesWon", "GinsNo", "BigGins", "UnderCutsNo"})
        at<engine::ui::Text>(panel, std::string("MyProfileBg/StatsPanel/") + name)->setString("kept");
    // Nine gins with no finished game: the counter must still read "kept", because only the ratio
    // and the number of matches are written in that state.
    statistics->setGinWon(9);
    open();
    EXPECT_EQ(textOf("WinRatio"), "0.00%");
    EXPECT_EQ(textOf("MatchesPlayed"), "0");
    for (const char* name : {"MatchesWon", "GinsNo", "BigGins", "UnderCutsNo"})
        EXPECT_EQ(textOf(name), "kept") << name;
}

TEST_F(ProfileTest, NickNames) {
    open();
    EXPECT_TRUE(hintShown()) << "a guest is shown the hint";

    typeNick("Ann");
    EXPECT_EQ(player->getNickName(), "Ann");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("NICK_NAME", ""), "Ann");
    EXPECT_FALSE(hintShown());

    // Blanks alone count as empty. The field itself must also go back to the last valid name.
    for (const char* empty : {"", "   "}) {
        typeNick(empty);
        EXPECT_EQ(player->getNickName(), "Ann") << "an empty name changes nothing";
        EXPECT_EQ(nick()->getString(), "Ann");
        EXPECT_FALSE(hintShown());
    }

    typeNick("Guest");
    EXPECT_EQ(player->getNickName(), "Guest");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("NICK_NAME", ""), "Guest");
    EXPECT_TRUE(hintShown()) << "\"Guest\" is stored and keeps the hint";
}

TEST_F(ProfileTest, ChoosingAnAvatarStoresItsPictureAndMarksItsButton) {
    open();
    ASSERT_FALSE(avatar("f1")->isEnabled()) << "the stored choice f1 is shown chosen";
    pump.tap(avatar("m3"));
    EXPECT_EQ(player->getPic(), kAvatars + "m3.png");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("PIC_NAME", ""), kAvatars + "m3.png");
    // The choice is stored twice, as the full path under one key and as the bare name "m3" under
    // another.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("nameSDk", ""), "m3");
    EXPECT_EQ(at<engine::ui::ImageView>(panel, "MyProfileBg/AvtarImage")->getTextureFile(), kAvatars + "m3.png");
    EXPECT_FALSE(avatar("m3")->isEnabled());
    EXPECT_TRUE(avatar("m3")->getChildByName("Chosen")->isVisible());
    EXPECT_TRUE(avatar("f1")->isEnabled());
    EXPECT_FALSE(avatar("f1")->getChildByName("Chosen")->isVisible());

    // The chosen one again: it stays chosen and nothing else moves.
    player->setPic("elsewhere.png");
    // The chosen button is disabled, so the handler is called directly. The marker path set above
    // survives only if the handler does not store the avatar again.
    panel->onAvtarCommonButtonTouched(avatar("m3"), engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(player->getPic(), "elsewhere.png");
    EXPECT_FALSE(avatar("m3")->isEnabled());
}

TEST_F(ProfileTest, TheFirstOpeningRetiresTheLobbysPointerHint) {
    pointer->setVisible(true);
    open();
    EXPECT_FALSE(pointer->isVisible());
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("PROFILE_HAND_SHOWN", false));
    // Shown again by hand, so that a second opening that hid it would be noticed.
    pointer->setVisible(true);
    pump.tap(at(panel, "MyProfileBg/Close"));
    pump.advance(1);
    EXPECT_FALSE(panel->isVisible());
    open();
    EXPECT_TRUE(pointer->isVisible()) << "only the first opening hides it";
}

TEST_F(ProfileTest, TheTabShownLastIsShownAgain) {
    open();
    // With nothing stored yet the avatar tab comes first; after that the stored tab decides, even
    // when the popup was closed through the blackout.
    EXPECT_TRUE(at(panel, "MyProfileBg/AvatarPanel")->isVisible());
    pump.tap(at(panel, "MyProfileBg/Status"));
    pump.tap(at(panel, "Blackout"));
    pump.advance(1);
    open();
    EXPECT_TRUE(at(panel, "MyProfileBg/StatsPanel")->isVisible());
    EXPECT_FALSE(at(panel, "MyProfileBg/AvatarPanel")->isVisible());
    pump.tap(at(panel, "MyProfileBg/AvatarButton"));
    EXPECT_TRUE(at(panel, "MyProfileBg/AvatarPanel")->isVisible());
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("PanelValue", false));
}

TEST_F(ProfileTest, TheSocialLoginDimsTheAvatarsAndItsLogoutBringsThemBack) {
    auto& social = plugins::SocialLoginSandbox::getInstance();
    social.login();
    pump.drain();
    ASSERT_TRUE(PlayerDataManager::getInstance()->isFBLoggedIn());
    // Bound as a reference to the running count; a copy would stay at its first value.
    int& loggedOut = countEvents("FBLOGOUTSUCCESS");
    open();
    auto* avatars = at(panel, "MyProfileBg/AvatarPanel");
    EXPECT_TRUE(at(panel, "MyProfileBg/StatsPanel")->isVisible() || avatars->isVisible());
    // Dimming alone would leave the avatars usable, so the touch state of a button is checked as
    // well.
    EXPECT_EQ(avatars->getOpacity(), MyprofileNode::DIMMED_OPACITY);
    EXPECT_FALSE(avatar("m1")->isTouchEnabled());
    EXPECT_TRUE(at(panel, "MyProfileBg/FDisconnect")->isVisible());
    EXPECT_FALSE(at(panel, "MyProfileBg/FConnect")->isVisible());

    pump.tap(at(panel, "MyProfileBg/FDisconnect"));
    EXPECT_FALSE(social.isLoggedIn());
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(trackedEvents().back(), "FbDisconnect");
    // The popup stays open during the logout, so these states have to change in place and not at
    // the next opening.
    EXPECT_TRUE(avatars->isVisible());
    EXPECT_EQ(avatars->getOpacity(), MyprofileNode::ACTIVE_OPACITY);
    EXPECT_TRUE(avatar("m1")->isTouchEnabled());
    EXPECT_TRUE(at(panel, "MyProfileBg/FConnect")->isVisible());
    EXPECT_FALSE(at(panel, "MyProfileBg/FDisconnect")->isVisible());
    EXPECT_TRUE(nick()->isTouchEnabled());
}

TEST_F(ProfileTest, TheSocialPictureIsFramedInTheBackgroundAndALogoutPutsThePictureBack) {
    // The picture file appears only after SetUp has loaded the panel, which is why the panel is
    // taken out of the scene and added again below.
    std::filesystem::copy_file(std::string(KESTREL_SOURCE_DIR) + "/res/" + kAvatars + "f2.png",
                               writable.path() / "fb_img.png");
    plugins::SocialLoginSandbox::getInstance().login();
    pump.drain();
    auto* background = at(panel, "MyProfileBg");
    auto* picture = at<engine::ui::ImageView>(panel, "MyProfileBg/AvtarImage");
    // Entering again with the picture on disk frames it.
    engine::RefPtr<engine::Node> keep(panel);
    panel->removeFromParentAndCleanup(false);
    scene->addChild(keep);
    pump.frame();
    // The parent's type tells the two states apart: a clipping node while the social picture is
    // framed, the plain background otherwise.
    auto* frame = dynamic_cast<engine::ClippingNode*>(picture->getParent());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), background);
    EXPECT_EQ(frame->getPosition(), (engine::Vec2{55, 415}));
    EXPECT_EQ(picture->getTextureFile(), writable.str() + "fb_img.png");
    // The shorter side is scaled to 125 so that the picture covers the frame in both directions. A
    // picture of 250 by 400 would get scale 0.5 and measure 125 by 200.
    EXPECT_FLOAT_EQ(std::min(picture->getContentSize().width, picture->getContentSize().height) *
                        picture->getScale(),
                    125);

    // The logout has to undo the framing completely: parent, position and the picture stored with
    // the player.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("FBLOGOUTSUCCESS");
    EXPECT_EQ(picture->getParent(), background);
    EXPECT_EQ(picture->getPosition(), (engine::Vec2{103.8f, 465.77f}));
    EXPECT_EQ(picture->getTextureFile(), kAvatars + "f1.png");
}

} // namespace
