#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/TextField.h"
#include "platform/engine/Widget.h"
#include "platform/engine/WidgetCallBackHandlerProtocol.h"
#include "ui/PanelKit.h"

#include <string>
#include <string_view>

namespace engine {
class ClippingNode;
class DrawNode;
} // namespace engine

// Names the profile panel looks up in its scene file, and the settings it keeps.
struct MyprofileNodeNames {
    std::string_view TIMELINE = "MyProfile/MyProfile.csb";
    std::string_view ARROW_TIMELINE = "MyProfile/Arrow.csb";
    std::string_view START = "MyProfileStart";
    std::string_view END = "MyProfileEnd";
    std::string_view ARROW = "Arrow";
    std::string_view BG = "MyProfileBg";
    std::string_view CLOSE = "Close";
    std::string_view BLACKOUT = "Blackout";
    std::string_view AVATAR_PANEL = "AvatarPanel";
    std::string_view STATS_PANEL = "StatsPanel";
    std::string_view WIN_RATIO = "WinRatio";
    std::string_view MATCHES_PLAYED = "MatchesPlayed";
    std::string_view MATCHES_WON = "MatchesWon";
    std::string_view GINS = "GinsNo";
    std::string_view BIG_GINS = "BigGins";
    std::string_view UNDERCUTS = "UnderCutsNo";
    std::string_view STATUS = "Status";
    std::string_view AVATAR_BUTTON = "AvatarButton";
    std::string_view FCONNECT = "FConnect";
    std::string_view FDISCONNECT = "FDisconnect";
    std::string_view PICTURE = "AvtarImage";
    std::string_view NICK = "Nick";
    std::string_view HINT = "Text_1";
    std::string_view ARROW_HOST = "ArrowAnimationNode";
    std::string_view PROFILE_POINTER = "ProfilePointer";
    std::string_view AVATAR_CALLBACK = "on_avtar_comman";
    std::string_view CHOSEN_RING = "Chosen";
    std::string_view AVATAR_FOLDER = "Avatar/Avtatar2/Graphics And Particles/";
    std::string_view AVATAR_EXTENSION = ".png";
    std::string_view SOCIAL_PICTURE = "fb_img.png";
    std::string_view GUEST = "Guest";
    // Stored settings.
    std::string_view PANEL_VALUE_KEY = "PanelValue";
    std::string_view AVATAR_KEY = "nameSDk";
    std::string_view DEFAULT_AVATAR = "f1";
    std::string_view PROFILE_HAND_SHOWN_KEY = "PROFILE_HAND_SHOWN";
    std::string_view SOCIAL_PICTURE_TAG = "me";
    std::string_view SOCIAL_METHOD = "GET";
};

// The profile panel: picture, nick name, the built-in avatars, the social login and the play
// statistics, on two tabs.
class MyprofileNode : public engine::Node, public engine::WidgetCallBackHandlerProtocol {
public:
    static constexpr MyprofileNodeNames _names{};
    static constexpr std::string_view OWNER = "MyprofileNode";
    // The avatar panel's opacity while it can be used and while the social login dims it.
    static constexpr uint8_t ACTIVE_OPACITY = 200;
    static constexpr uint8_t DIMMED_OPACITY = 20;
    // Where the picture sits in "MyProfileBg", framed (social picture) and plain.
    static constexpr engine::Vec2 FRAMED_PICTURE_POSITION{55, 415};
    static constexpr engine::Vec2 PLAIN_PICTURE_POSITION{103.8f, 465.77f};

    static engine::RefPtr<MyprofileNode> create();
    ~MyprofileNode() override;

    void onEnter() override;
    void onExit() override;
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    void playAvtarAppear();
    void playAvtarDisappear();
    void playAvtarNameAnimation();
    void stopAvtarNameAnimation();
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void touchImage(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void textFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type);
    void onAvtarCommonButtonTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void setfBImageForPlayer();

    std::string getImageValueLocal() const;
    void setImageValuFromSDk(const std::string& avatarName);
    bool isWichPanelClick() const;
    void panelClick(bool avatarTab);

    void addCustomListener();
    void removeCustomeListener();

    engine::RefPtr<engine::DrawNode> createRoundedRectMaskNode(engine::Size size, float radius, float borderWidth,
                                                               int segments) const;
    void appendCubicBezier(std::vector<engine::Vec2>& points, engine::Vec2 from, engine::Vec2 control1,
                           engine::Vec2 control2, engine::Vec2 to, int segments) const;

    // The statistics texts: the win ratio always, the counters only once a game was finished.
    void refreshStatistics();
    // "75.00%" for 3 won of 4; "0.00%" without a finished game.
    static std::string winRatioText(int gamesWon, int gamesPlayed);

private:
    MyprofileNode();

    engine::Node* node(std::string_view name) const;
    void setAvatarTab(bool avatarTab);
    void setAvatarPanelActive(bool active);
    void showSocialButtons(bool loggedIn);
    void showNickHint(bool show);
    void loadOwnPicture();
    void onSocialLogin(bool loggedIn);
    void chooseAvatarButton(const std::string& name);

    engine::RefPtr<engine::ActionTimeline> timeline_;
    engine::RefPtr<engine::ActionTimeline> arrowTimeline_;
    engine::RefPtr<engine::ClippingNode> pictureFrame_;
    // The picture's own size and scale, put back when the social frame goes.
    engine::Size plainPictureSize_;
    float plainPictureScale_ = 0;
    std::string chosenAvatar_;
    panelkit::EventListeners listeners_;
};
