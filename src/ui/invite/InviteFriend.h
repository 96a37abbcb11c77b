#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/Widget.h"

#include <string>
#include <string_view>

// Names the invite panel looks up in its scene file.
struct InviteFriendNames {
    std::string_view TIMELINE = "InviteFriends/InviteFriends.csb";
    std::string_view PANEL = "InviteFriends";
    std::string_view EMAIL_BTN = "EmailBtn";
    std::string_view MESSAGE_BTN = "MessageBtn";
    std::string_view WHATSAPP_BTN = "WhatsAppBtn";
    std::string_view CLOSE_BTN = "CloseBtn";
    std::string_view BLACKOUT = "Blackout";
    std::string_view START = "InviteFriendsStart";
    std::string_view END = "InviteFriendsEnd";
};

// The invite panel: asks friends to the game by mail, text message or WhatsApp. Each choice hands
// a link with the game's title and download link to the platform; the panel stays open.
class InviteFriend : public engine::Node {
public:
    static constexpr InviteFriendNames _names{};
    static constexpr std::string_view OWNER = "InviteFriend";

    static engine::RefPtr<InviteFriend> create();
    ~InviteFriend() override;

    void onEnter() override;
    void onExit() override;

    void playInviteFrndAppear();
    void playInviteFrndDisappear();
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The links opened for a title and a download link.
    static std::string mailLink(std::string_view title, std::string_view link);
    static std::string smsLink(std::string_view title, std::string_view link);
    static std::string whatsAppLink(std::string_view title, std::string_view link);

private:
    InviteFriend();
    void share(std::string_view event, const std::string& url);

    engine::RefPtr<engine::ActionTimeline> timeline_;
};
