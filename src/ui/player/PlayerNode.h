#pragma once

#include "platform/engine/Node.h"
#include "ui/PanelSupport.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class ClippingNode;
namespace ui {
class ImageView;
class Text;
} // namespace ui
} // namespace engine

// Names the player panel looks up in its scene file.
struct PlayerNodeNames {
    std::string_view NAME_TEXT = "AvtarName";
    std::string_view AVATAR_BUTTON = "Avtar";
    std::string_view PICTURE = "avtarImage";
    std::string_view PROFILE_TOUCH = "Profile_touch";
    std::string_view AVATAR_FOLDER = "Avatar/Avtatar2/Graphics And Particles/";
    std::string_view AVATAR_EXTENSION = ".png";
    std::string_view SOCIAL_PICTURE = "fb_img.png";
    std::string_view SOCIAL_PICTURE_PATH = "me";
    std::string_view SOCIAL_PICTURE_FIELDS = "picture.width(125).height(125)";
    std::string_view SOCIAL_PICTURE_TAG = "me";
    std::string_view SOCIAL_METHOD = "GET";
};

// The player's picture and nick name in the top bar; a tap on either opens the profile panel.
class PlayerNode : public engine::Node {
public:
    static constexpr PlayerNodeNames _names{};
    // The nick name is cut to this many bytes (never inside a character).
    static constexpr size_t NAME_BYTES = 15;
    // The social picture: smaller side, mask size divisor, corner radius, corner segments.
    static constexpr float PICTURE_SIDE = 125;
    static constexpr float MASK_DIVISOR = 1.2f;
    static constexpr float MASK_RADIUS = 10;
    static constexpr int MASK_SEGMENTS = 10;

    static engine::RefPtr<PlayerNode> create();
    ~PlayerNode() override;

    void onEnter() override;
    void onExit() override;

    void setNameValue();
    // Loads a built-in avatar ("f1") into the picture.
    void setImage(const std::string& name);
    // The stored picture, or the social one while the social login is active.
    void setPicSdk();

    static std::string shortName(std::string_view nickName);

    const std::string& getShownPicture() const { return shownPicture_; }
    engine::ClippingNode* getSocialPicture() const { return socialPicture_; }

private:
    PlayerNode() = default;
    void wire(engine::Node* node);
    void showPicture(const std::string& file);
    void showSocialPicture();
    void removeSocialPicture();

    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* picture_ = nullptr;
    engine::ClippingNode* socialPicture_ = nullptr;
    std::string shownPicture_;
    panel::EventListeners listeners_;
};
