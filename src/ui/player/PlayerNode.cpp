/*
 * Shows the player's short name and one picture: the stored one, a built-in avatar or the social
 * picture behind a rounded mask. setImage and setPicSdk first remove the masked picture, then show
 * the chosen one and note its file in shownPicture_. onEnter finds the widgets before the first
 * refresh, then listens for login events that repeat it. Taps go through PlayerNodeController,
 * which also keeps a pointer to the newest panel.
 */
#include "ui/player/PlayerNode.h"

#include "core/ManagerConstants.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Image.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/plugins/SocialLoginPlugin.h"
#include "player/PlayerDataManager.h"
#include "ui/player/PlayerNodeController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr std::string_view OWNER = "PlayerNode";
const auto& events = ManagerConstants::_customListenerNames;

// A rounded rectangle centred on the origin, each corner an arc of `segments` pieces.
std::vector<engine::Vec2> roundedRectangle(float side, float radius, int segments) {
    std::vector<engine::Vec2> points;
    const float half = side / 2;
    const float inner = half - radius;
    const std::array<engine::Vec2, 4> centres{engine::Vec2(inner, inner), engine::Vec2(-inner, inner),
                                              engine::Vec2(-inner, -inner), engine::Vec2(inner, -inner)};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= segments; ++step) {
            // Corner k covers the angles from k to k + 1 quarter turns, which is why the centres
            // run counterclockwise from the top right. Both ends of each arc are included, so 10
            // segments give 44 points, and the straight sides come from joining one arc's end to
            // the next one's start. The segment count must be above 0 because it divides here.
            const float angle = std::numbers::pi_v<float> / 2 * (static_cast<float>(corner) +
                                                                 static_cast<float>(step) / static_cast<float>(segments));
            points.emplace_back(centres[corner].x + radius * std::cos(angle),
                                centres[corner].y + radius * std::sin(angle));
        }
    }
    return points;
}

std::string socialPictureFile() {
    return engine::FileUtils::getInstance()->getWritablePath() + std::string(PlayerNode::_names.SOCIAL_PICTURE);
}

} // namespace

engine::RefPtr<PlayerNode> PlayerNode::create() {
    return engine::RefPtr<PlayerNode>(new PlayerNode);
}

PlayerNode::~PlayerNode() {
    PlayerNodeController::forget(this);
}

std::string PlayerNode::shortName(std::string_view nickName) {
    if (nickName.size() <= NAME_BYTES)
        return std::string(nickName);
    // The name is longer than NAME_BYTES here, so reading the byte at this index is in range. In
    // UTF-8, bytes of the form 10xxxxxx continue a character: after 14 plain letters, a two-byte
    // letter fills bytes 14 and 15, so the cut moves from 15 back to 14 and drops that letter
    // whole.
    size_t end = NAME_BYTES;
    // Back to the start of the character the cut would split.
    while (end > 0 && (static_cast<unsigned char>(nickName[end]) & 0xC0) == 0x80)
        --end;
    return std::string(nickName.substr(0, end));
}

void PlayerNode::onEnter() {
    engine::Node::onEnter();
    name_ = panel::find<engine::ui::Text>(this, _names.NAME_TEXT, OWNER);
    picture_ = panel::find<engine::ui::ImageView>(this, _names.PICTURE, OWNER);
    // A name missing from the scene, or a node that isn't a widget, is passed over by wire.
    for (auto name : {_names.AVATAR_BUTTON, _names.PICTURE, _names.PROFILE_TOUCH})
        wire(panel::find(this, name, OWNER));
    setPicSdk();
    setNameValue();
    listeners_.listen(events.FBIMAGESUCCESS, [this](engine::EventCustom*) { setPicSdk(); });
    listeners_.listen(events.FBLOGOUTSUCCESS, [this](engine::EventCustom*) { setPicSdk(); });
    listeners_.listen(events.FBNAMESUCCESS, [this](engine::EventCustom*) { setNameValue(); });
}

void PlayerNode::onExit() {
    listeners_.removeAll();
    engine::Node::onExit();
}

void PlayerNode::wire(engine::Node* node) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    // The callback captures nothing of this panel and acts only when the touch ends on the widget.
    widget->addTouchEventListener([](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::ENDED)
            PlayerNodeController::openProfile();
    });
}

// Player data is saved on each call, even when the scene has no name text.
void PlayerNode::setNameValue() {
    auto* hub = PlayerDataManager::getInstance();
    if (name_)
        name_->setString(shortName(hub->getCurrentPlayerData()->getNickName()));
    hub->savePlayerData();
}

// "f1" becomes "Avatar/Avtatar2/Graphics And Particles/f1.png". The masked picture goes first
// because it would otherwise stay above the avatar.
void PlayerNode::setImage(const std::string& name) {
    removeSocialPicture();
    showPicture(std::string(_names.AVATAR_FOLDER) + name + std::string(_names.AVATAR_EXTENSION));
}

void PlayerNode::setPicSdk() {
    auto* hub = PlayerDataManager::getInstance();
    removeSocialPicture();
    if (hub->isFBLoggedIn()) {
        showSocialPicture();
    } else {
        showPicture(hub->getCurrentPlayerData()->getPic());
    }
    hub->savePlayerData();
}

void PlayerNode::showPicture(const std::string& file) {
    // No stored picture yet: the scene file's own stays.
    if (file.empty())
        return;
    // Noted before the widget check, so getShownPicture answers even without a picture widget.
    shownPicture_ = file;
    if (!picture_)
        return;
    picture_->loadTexture(file);
    picture_->setVisible(true);
}

void PlayerNode::showSocialPicture() {
    const std::string file = socialPictureFile();
    engine::Image image;
    // Decoding the file here both proves it is readable and gives the pixel size needed for the
    // scale below.
    if (!engine::FileUtils::getInstance()->isFileExist(file) || !image.initWithImageFile(file)) {
        plugins::SocialLoginPlugin::getInstance().api(
            _names.SOCIAL_PICTURE_PATH, _names.SOCIAL_METHOD,
            {{"fields", std::string(_names.SOCIAL_PICTURE_FIELDS)}, {"redirect", "false"}},
            _names.SOCIAL_PICTURE_TAG);
        // The stored picture stands in while the request runs; a later FBIMAGESUCCESS event calls
        // setPicSdk, which tries the file again.
        showPicture(PlayerDataManager::getInstance()->getCurrentPlayerData()->getPic());
        return;
    }
    shownPicture_ = file;
    // The social picture, its smaller side 125 points, seen through a rounded mask in the place
    // of the packaged picture.
    auto sprite = engine::Sprite::create(file);
    const float smaller = static_cast<float>(std::min(image.getWidth(), image.getHeight()));
    // A 250 by 200 image is scaled by 125 / 200 = 0.625 and shows at 156.25 by 125. The lower
    // bound of 1 prevents a division by zero.
    sprite->setScale(PICTURE_SIDE / std::max(smaller, 1.0f));
    auto stencil = engine::DrawNode::create();
    // The mask is 125 / 1.2, about 104 points a side, smaller than the scaled picture, so the
    // picture's edges are cropped.
    auto outline = roundedRectangle(PICTURE_SIDE / MASK_DIVISOR, MASK_RADIUS, MASK_SEGMENTS);
    stencil->drawPolygon(outline.data(), static_cast<int>(outline.size()), engine::Color4F{}, 0, engine::Color4F{});
    auto clip = engine::ClippingNode::create(stencil);
    clip->addChild(sprite);
    // The clip joins the packaged picture's own parent, so that picture's position can be copied
    // unchanged. Without such a parent it becomes a child of this node.
    if (picture_ && picture_->getParent()) {
        clip->setPosition(picture_->getPosition());
        picture_->setVisible(false);
        picture_->getParent()->addChild(clip, picture_->getLocalZOrder() + 1);
    } else {
        addChild(clip);
    }
    // Only a plain pointer: the clip's parent keeps it alive, and removeSocialPicture resets this
    // on removal.
    socialPicture_ = clip.get();
}

void PlayerNode::removeSocialPicture() {
    if (!socialPicture_)
        return;
    socialPicture_->removeFromParent();
    socialPicture_ = nullptr;
}
