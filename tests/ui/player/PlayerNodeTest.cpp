/*
 * Covers the player's badge in the lobby: the shortened name, the picture and the taps that open
 * the profile. The fixture stores a name and a picture before loading the panel, and counts
 * profile openings through a callback. Later changes reach the panel through the controller or
 * through custom events.
 */
#include "ui/player/PlayerNode.h"

#include "../PanelFixture.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Text.h"

#include <fstream>

namespace {

TEST(PlayerNodeName, TheNickNameIsCutToItsFirstFifteenBytes) {
    struct Case {
        std::string name, shown;
    };
    // In the last case the accented letter takes bytes 15 and 16. A cut after 15 would split it,
    // so the whole letter is dropped and 14 bytes remain.
    const Case cases[] = {
        {"Abcdefghijklmnopqrst", "Abcdefghijklmno"},
        {"Kelly", "Kelly"},
        {"", ""},
        {"Exactly15Bytes!", "Exactly15Bytes!"},
        {"Fourteen bytes\xC3\xA9", "Fourteen bytes"}, // never half a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayerNode::shortName(c.name), c.shown);
    }
}

struct PlayerNodeTest : PanelFixture {
    PlayerNode* panel = nullptr;
    int opened = 0;

    void SetUp() override {
        PanelFixture::SetUp();
        player()->setNickName("A rather long nick name");
        player()->setPic("Avatar/Avtatar2/Graphics And Particles/f3.png");
        PlayerNodeController::setProfileOpener([this] { ++opened; });
        panel = load<PlayerNode>("PlayerScene/Player1/Player1.csb");
        ASSERT_NE(panel, nullptr);
        pump.frame();
    }
    void TearDown() override {
        // The opener is held statically and captures this fixture, so it must be cleared before
        // the fixture is destroyed.
        PlayerNodeController::setProfileOpener(nullptr);
        PanelFixture::TearDown();
    }
    std::string picture() { return child<engine::ui::ImageView>(panel, "avtarImage")->getTextureFile(); }
};

TEST_F(PlayerNodeTest, ShowsTheStoredPictureAndTheShortNameAndOpensTheProfile) {
    EXPECT_EQ(child<engine::ui::Text>(panel, "AvtarName")->getString(), "A rather long n");
    EXPECT_EQ(picture(), "Avatar/Avtatar2/Graphics And Particles/f3.png");
    for (auto name : {"Avtar", "avtarImage", "Profile_touch"}) {
        SCOPED_TRACE(name);
        const int before = opened;
        pump.tap(child(panel, name));
        // Exactly one more opening per tap, so widgets lying over each other must not both react.
        EXPECT_EQ(opened, before + 1);
    }
}

TEST_F(PlayerNodeTest, ImagesAndNamesFollowTheirEvents) {
    PlayerNodeController::getInstance()->setImage("m2");
    pump.frame();
    EXPECT_EQ(picture(), "Avatar/Avtatar2/Graphics And Particles/m2.png");
    player()->setNickName("Kim");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("FBNAMESUCCESS");
    EXPECT_EQ(child<engine::ui::Text>(panel, "AvtarName")->getString(), "Kim");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("FBLOGOUTSUCCESS");
    // setImage changed only what is shown; the logout returns to the picture stored with the
    // player.
    EXPECT_EQ(picture(), "Avatar/Avtatar2/Graphics And Particles/f3.png");
    panel->removeFromParent();
    EXPECT_EQ(PlayerNodeController::getInstance()->currentInstance(), nullptr);
    // With the panel gone, the controller has to accept an image without a target.
    PlayerNodeController::getInstance()->setImage("m2");
    pump.frame();
}

} // namespace
