/*
 * Runs a panel that starts closed and is wired in onEnter, where the touch, text field and custom
 * event handlers are attached. playAvtarAppear opens it: it brings the avatar choice, social
 * buttons, tab and nick name in line with the player data and the login state, then starts the
 * timeline; playAvtarDisappear closes it. Player data and game figures go through
 * PlayerDataManager, while the open tab and the chosen avatar's name are kept in UserDefault. The
 * picture node sits either directly in the background or inside a clipping frame, and the social
 * picture and logout events move it between the two.
 */
#include "ui/profile/MyprofileNode.h"

#include "core/ManagerConstants.h"
#include "core/UtilConstants.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UserDefault.h"
#include "platform/plugins/SocialLoginPlugin.h"
#include "player/PlayerDataManager.h"
#include "ui/player/PlayerNodeController.h"
#include "ui/profile/MyprofileNodeController.h"

#include <algorithm>
#include <cstdio>

namespace {

using TouchType = engine::ui::Widget::TouchEventType;
using FieldEvent = engine::ui::TextField::EventType;

// A string_view does not turn into a std::string by itself, so calls that need a string go through
// here.
std::string text(std::string_view view) {
    return std::string(view);
}

PlayerDataManager* hub() {
    return PlayerDataManager::getInstance();
}

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// Cuts white space at both ends only: " Ann " has its first letter at 1 and its last at 3, so 3
// characters are taken. A value of nothing but white space gives an empty string, which
// textFieldEvent treats as no name.
std::string trimmed(const std::string& value) {
    const auto first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = value.find_last_not_of(" \t\r\n");
    return value.substr(first, last - first + 1);
}

// A null node or one that is not a Text fails the cast and is passed over, so callers need not
// check their lookups.
void setText(engine::Node* node, const std::string& value) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(node))
        label->setString(value);
}

// Shows a picture file in the node, whichever picture widget the scene file made of it.
void showPicture(engine::Node* node, const std::string& file) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node))
        image->loadTexture(file);
    else if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setTexture(file);
    else if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        button->loadTextureNormal(file);
}

// root is dereferenced at once and must not be null; visited nodes that are not widgets are
// skipped.
void setTouchable(engine::Node* root, bool touchable) {
    root->visit([touchable](engine::Node* each) {
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(each))
            widget->setTouchEnabled(touchable);
    });
}

// The lobby's player panel shows the same picture and name.
void tellPlayerPanelImage(const std::string& avatarName) {
    PlayerNodeController::getInstance()->setImage(avatarName);
}
void tellPlayerPanelName() {
    PlayerNodeController::getInstance()->setNameValue();
}

// The check for a stored picture and the loading of it both use this path, so they agree on the
// file.
std::string socialPicturePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + text(MyprofileNode::_names.SOCIAL_PICTURE);
}

} // namespace

engine::RefPtr<MyprofileNode> MyprofileNode::create() {
    return engine::RefPtr<MyprofileNode>(new MyprofileNode);
}

MyprofileNode::MyprofileNode() {
    // Closed until the player opens it.
    setVisible(false);
}

// The controller holds a plain pointer to the newest panel, which would dangle if it were not
// cleared here.
MyprofileNode::~MyprofileNode() {
    MyprofileNodeController::forget(this);
}

// The const_cast lets const and non-const methods share one lookup. The result may be null.
engine::Node* MyprofileNode::node(std::string_view name) const {
    return panelkit::find(const_cast<MyprofileNode*>(this), name, OWNER);
}

// Handles just the avatar buttons' callback name and gives an empty callback for others. The
// closure uses this, so it must not be called once the panel is gone.
engine::ui::Widget::ccWidgetTouchCallback MyprofileNode::onLocateTouchCallback(const std::string& callbackName) {
    if (callbackName == _names.AVATAR_CALLBACK)
        return [this](engine::Ref* sender, TouchType type) { onAvtarCommonButtonTouched(sender, type); };
    return nullptr;
}

std::string MyprofileNode::winRatioText(int gamesWon, int gamesPlayed) {
    // The cast comes before the division, since whole numbers would give 0 for every ratio below
    // one: 1 of 3 becomes 33.33. Testing gamesPlayed first keeps a new player from dividing by
    // zero.
    const double ratio = gamesPlayed > 0 ? static_cast<double>(gamesWon) / gamesPlayed * 100.0 : 0.0;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f%%", ratio);
    return digits;
}

void MyprofileNode::onEnter() {
    engine::Node::onEnter();
    // Takes a member function pointer and binds it to this panel. A name that finds no widget is
    // skipped, so the other controls still get their handlers.
    auto wire = [this](std::string_view name, auto handler) {
        if (auto* widget = panelkit::findWidget(this, name, OWNER))
            widget->addTouchEventListener([this, handler](engine::Ref* sender, TouchType type) {
                (this->*handler)(sender, type);
            });
    };
    // These six share touchEvent, which tells them apart by node name. A control added here also
    // needs a branch there.
    for (auto name : {_names.CLOSE, _names.BLACKOUT, _names.STATUS, _names.AVATAR_BUTTON, _names.FCONNECT,
                      _names.FDISCONNECT})
        wire(name, &MyprofileNode::touchEvent);
    wire(_names.PICTURE, &MyprofileNode::touchImage);
    if (auto* field = dynamic_cast<engine::ui::TextField*>(node(_names.NICK)))
        field->addEventListener([this](engine::Ref* sender, FieldEvent type) { textFieldEvent(sender, type); });
    // onEnter runs again whenever the panel re-enters a scene, so the timeline is made once and
    // kept.
    if (!timeline_)
        timeline_ = panelkit::runTimeline(this, text(_names.TIMELINE), OWNER);
    // The listeners are in place before a picture is requested below, so an event that follows the
    // request finds them.
    addCustomListener();
    // A picture file from an earlier time is shown straight away; the request goes out just when
    // there is none.
    if (hub()->isFBLoggedIn()) {
        if (engine::FileUtils::getInstance()->isFileExist(socialPicturePath()))
            setfBImageForPlayer();
        else
            plugins::SocialLoginPlugin::getInstance().api(
                UtilConstants::SOCIAL_GRAPH_PATH, _names.SOCIAL_METHOD,
                {{"fields", text(UtilConstants::SOCIAL_PICTURE_FIELDS)}}, _names.SOCIAL_PICTURE_TAG);
    }
}

// The listeners capture this, so they are dropped while the panel is out of the scene; onEnter
// adds them again.
void MyprofileNode::onExit() {
    removeCustomeListener();
    engine::Node::onExit();
}

void MyprofileNode::addCustomListener() {
    const auto& events = ManagerConstants::_customListenerNames;
    // Clearing first keeps a second call from registering each handler twice.
    listeners_.removeAll();
    listeners_.add(events.FBLOGINSUCCESS, [this](engine::EventCustom* event) {
        // The user data is cast without a check, so whoever sends this event must pass a
        // std::string. Missing data or a text other than "true" counts as not logged in.
        auto* data = event ? static_cast<const std::string*>(event->getUserData()) : nullptr;
        onSocialLogin(data && *data == "true");
    });
    listeners_.add(events.FBIMAGESUCCESS, [this](engine::EventCustom*) {
        if (panelkit::lookup(this, _names.PICTURE))
            setfBImageForPlayer();
    });
    // Undoes setfBImageForPlayer: the player's own picture is loaded, the node goes back to the
    // background, and its earlier geometry is restored.
    listeners_.add(events.FBLOGOUTSUCCESS, [this](engine::EventCustom*) {
        auto* picture = panelkit::lookup(this, _names.PICTURE);
        auto* background = panelkit::lookup(this, _names.BG);
        if (!picture || !background)
            return;
        loadOwnPicture();
        if (picture->getParent() != background) {
            // Holds a reference while the picture has no parent, as removal could otherwise free
            // it before addChild.
            engine::RefPtr<engine::Node> keep(picture);
            picture->removeFromParentAndCleanup(false);
            background->addChild(keep);
        }
        picture->setPosition(PLAIN_PICTURE_POSITION);
        // A scale of 0 means the picture was never framed, so there is no saved size to put back.
        if (plainPictureScale_ > 0) {
            picture->setContentSize(plainPictureSize_);
            picture->setScale(plainPictureScale_);
        }
        // The frame goes last, after the picture has been moved out of it; otherwise the picture
        // would leave the scene with it.
        if (pictureFrame_) {
            pictureFrame_->removeFromParent();
            pictureFrame_ = nullptr;
        }
    });
    // Changes just the shown text; the player data is not written here. The hint is hidden even
    // when no name came with the event.
    listeners_.add(events.FBNAMESUCCESS, [this](engine::EventCustom* event) {
        auto* name = event ? static_cast<const std::string*>(event->getUserData()) : nullptr;
        if (auto* field = dynamic_cast<engine::ui::TextField*>(panelkit::lookup(this, _names.NICK)); field && name)
            field->setString(*name);
        showNickHint(false);
    });
}

void MyprofileNode::removeCustomeListener() {
    listeners_.removeAll();
}

std::string MyprofileNode::getImageValueLocal() const {
    return store()->getStringForKey(_names.AVATAR_KEY, _names.DEFAULT_AVATAR);
}

void MyprofileNode::setImageValuFromSDk(const std::string& avatarName) {
    store()->setStringForKey(_names.AVATAR_KEY, avatarName);
}

// True stands for the avatar tab, which is also the answer before anything has been stored.
bool MyprofileNode::isWichPanelClick() const {
    return store()->getBoolForKey(_names.PANEL_VALUE_KEY, true);
}

void MyprofileNode::panelClick(bool avatarTab) {
    store()->setBoolForKey(_names.PANEL_VALUE_KEY, avatarTab);
}

// Shows one panel and the button that leads to the other: with the avatars open, STATUS is visible
// and AVATAR_BUTTON is hidden. The choice is not stored here; callers use panelClick for that.
void MyprofileNode::setAvatarTab(bool avatarTab) {
    panelkit::setVisible(this, _names.STATUS, avatarTab, OWNER);
    panelkit::setVisible(this, _names.AVATAR_BUTTON, !avatarTab, OWNER);
    panelkit::setVisible(this, _names.AVATAR_PANEL, avatarTab, OWNER);
    panelkit::setVisible(this, _names.STATS_PANEL, !avatarTab, OWNER);
}

// Dims and locks the avatars without hiding them, since visibility belongs to the tabs. Without an
// avatar panel nothing changes, the nick field included.
void MyprofileNode::setAvatarPanelActive(bool active) {
    auto* avatars = panelkit::lookup(this, _names.AVATAR_PANEL);
    if (!avatars)
        return;
    // Opacity must cascade, or the buttons inside would stay at full strength while their panel
    // fades.
    avatars->setCascadeOpacityEnabled(true);
    avatars->setOpacity(active ? ACTIVE_OPACITY : DIMMED_OPACITY);
    setTouchable(avatars, active);
    // The nick name comes from the social account while it is linked.
    if (auto* field = dynamic_cast<engine::ui::TextField*>(panelkit::lookup(this, _names.NICK)))
        field->setTouchEnabled(active);
}

void MyprofileNode::showSocialButtons(bool loggedIn) {
    panelkit::setVisible(this, _names.FCONNECT, !loggedIn, OWNER);
    panelkit::setVisible(this, _names.FDISCONNECT, loggedIn, OWNER);
}

void MyprofileNode::showNickHint(bool show) {
    panelkit::setVisible(this, _names.HINT, show, OWNER);
    if (show)
        playAvtarNameAnimation();
    else
        stopAvtarNameAnimation();
}

void MyprofileNode::playAvtarNameAnimation() {
    auto* host = node(_names.ARROW_HOST);
    if (!host)
        return;
    // Made on the first hint and kept, so later hints reuse the same timeline.
    if (!arrowTimeline_)
        arrowTimeline_ = panelkit::runTimeline(host, text(_names.ARROW_TIMELINE), OWNER);
    panelkit::keepRunning(host, arrowTimeline_.get());
    host->setVisible(true);
    panelkit::play(arrowTimeline_.get(), _names.ARROW, true, OWNER);
}

// Pauses the timeline rather than dropping it, and does nothing harmful if the arrow was never
// played.
void MyprofileNode::stopAvtarNameAnimation() {
    if (arrowTimeline_)
        arrowTimeline_->pause();
    if (auto* host = panelkit::lookup(this, _names.ARROW_HOST))
        host->setVisible(false);
}

void MyprofileNode::loadOwnPicture() {
    if (auto* picture = node(_names.PICTURE))
        showPicture(picture, hub()->getCurrentPlayerData()->getPic());
}

// The ratio and the number of matches are written each time. With no game played the other four
// texts keep what they already show.
void MyprofileNode::refreshStatistics() {
    auto* statistics = hub()->getCurrentGameData();
    const int played = statistics->getGamesPlayed();
    auto* panel = node(_names.STATS_PANEL);
    if (!panel)
        return;
    // Looks the names up below the statistics panel, so an equal name elsewhere in the profile is
    // not touched.
    auto set = [panel](std::string_view name, const std::string& value) {
        setText(panelkit::find(panel, name, OWNER), value);
    };
    set(_names.WIN_RATIO, winRatioText(statistics->getGamesWon(), played));
    set(_names.MATCHES_PLAYED, std::to_string(played));
    if (played > 0) {
        set(_names.MATCHES_WON, std::to_string(statistics->getGamesWon()));
        set(_names.GINS, std::to_string(statistics->getGinWon()));
        set(_names.BIG_GINS, std::to_string(statistics->getBigGinWon()));
        set(_names.UNDERCUTS, std::to_string(statistics->getUndercuts()));
    }
}

// Releases the previous avatar before marking the new one. The order matters when both are the
// same: released first and marked second, it ends up chosen. On the first call there is nothing to
// release.
void MyprofileNode::chooseAvatarButton(const std::string& name) {
    auto setChosen = [this](const std::string& avatar, bool chosen) {
        auto* avatars = panelkit::lookup(this, _names.AVATAR_PANEL);
        if (auto* button = dynamic_cast<engine::ui::Widget*>(avatars ? panelkit::lookup(avatars, avatar) : nullptr)) {
            // The chosen button is disabled and drawn dull, so the current avatar cannot be picked
            // again.
            button->setEnabled(!chosen);
            button->setBright(!chosen);
            // A scene file may ring the chosen avatar.
            if (auto* ring = button->getChildByName(_names.CHOSEN_RING))
                ring->setVisible(chosen);
        }
    };
    if (!chosenAvatar_.empty())
        setChosen(chosenAvatar_, false);
    setChosen(name, true);
    chosenAvatar_ = name;
}

// Brings the whole panel up to date before it becomes visible, because the login, nick name and
// avatar may have changed while it was closed.
void MyprofileNode::playAvtarAppear() {
    chooseAvatarButton(getImageValueLocal());
    const bool social = hub()->isFBLoggedIn();
    if (social) {
        panelkit::setVisible(this, _names.STATS_PANEL, true, OWNER);
        panelkit::setVisible(this, _names.AVATAR_PANEL, false, OWNER);
        setAvatarPanelActive(false);
    } else {
        panelkit::setVisible(this, _names.AVATAR_PANEL, true, OWNER);
        setAvatarPanelActive(true);
        loadOwnPicture();
    }
    showSocialButtons(social);
    // Has the last word on which panel is visible: the stored tab overrides what the branches
    // above set, while their dimming and locking stay.
    setAvatarTab(isWichPanelClick());

    const auto& nick = hub()->getCurrentPlayerData()->getNickName();
    showNickHint(nick == _names.GUEST);
    if (auto* field = dynamic_cast<engine::ui::TextField*>(node(_names.NICK)))
        field->setString(nick);

    setVisible(true);
    panelkit::keepRunning(this, timeline_.get());
    panelkit::play(timeline_.get(), _names.START, false, OWNER);
    refreshStatistics();

    // Runs on the first opening only. The flag is set even if the parent has no pointer node, so
    // the pointer is not looked for again.
    if (!store()->getBoolForKey(_names.PROFILE_HAND_SHOWN_KEY, false)) {
        if (auto* pointer = getParent() ? getParent()->getChildByName(_names.PROFILE_POINTER) : nullptr)
            pointer->setVisible(false);
        store()->setBoolForKey(_names.PROFILE_HAND_SHOWN_KEY, true);
    }
}

// Hiding is left to the callback, so the closing animation can be seen before the node disappears.
void MyprofileNode::playAvtarDisappear() {
    panelkit::playThen(timeline_.get(), _names.END, [this] { setVisible(false); }, OWNER);
}

// Acts when the finger lifts on the control, so a press or a move alone changes nothing.
void MyprofileNode::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED)
        return;
    auto* touched = dynamic_cast<engine::Node*>(sender);
    if (!touched)
        return;
    const auto& name = touched->getName();
    if (name == _names.CLOSE || name == _names.BLACKOUT) {
        playAvtarDisappear();
        stopAvtarNameAnimation();
        hub()->onAvatarUpdate();
    } else if (name == _names.STATUS) {
        // The figures are refreshed before their tab is shown, so old numbers do not appear first.
        refreshStatistics();
        setAvatarTab(false);
        panelClick(false);
    } else if (name == _names.AVATAR_BUTTON) {
        setAvatarTab(true);
        panelClick(true);
    } else if (name == _names.FCONNECT) {
        hub()->fbConnect();
    } else if (name == _names.FDISCONNECT) {
        // The event dispatched after the logout also reaches this panel's own listener, which
        // takes the picture out of its frame. The lines after it unlock the avatars and store
        // their tab, so the next opening starts there.
        plugins::SocialLoginPlugin::getInstance().logout();
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            text(ManagerConstants::_customListenerNames.FBLOGOUTSUCCESS));
        hub()->getLpHelperInstance()->trackEvent(text(ManagerConstants::_lpEventNames.FB_DISCONNECT));
        hub()->onFbDisconnect();
        setAvatarPanelActive(true);
        setAvatarTab(true);
        showSocialButtons(false);
        panelClick(true);
    }
}

// Opens a closed panel, then picks the tab by login state whatever was stored: statistics for a
// linked account, avatars otherwise. The pick is stored and so replaces the earlier tab.
void MyprofileNode::touchImage(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED)
        return;
    if (!isVisible())
        playAvtarAppear();
    if (hub()->isFBLoggedIn()) {
        setAvatarTab(false);
        setAvatarPanelActive(false);
        showSocialButtons(true);
        panelClick(false);
    } else {
        setAvatarTab(true);
        panelClick(true);
    }
}

// The button's name serves as the avatar's name, so "f1" leads to the file "f1.png" in
// AVATAR_FOLDER. A nameless button or the avatar already chosen is ignored, which saves a needless
// write.
void MyprofileNode::onAvtarCommonButtonTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED)
        return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || button->getName().empty() || button->getName() == chosenAvatar_)
        return;
    const std::string name = button->getName();
    const std::string picture = text(_names.AVATAR_FOLDER) + name + text(_names.AVATAR_EXTENSION);
    // Must come before loadOwnPicture, which reads the path back from the player data.
    hub()->getCurrentPlayerData()->setPic(picture);
    hub()->savePlayerData();
    tellPlayerPanelImage(name);
    loadOwnPicture();
    chooseAvatarButton(name);
    // Stores the bare name, not the path, because playAvtarAppear uses it to find the button to
    // mark.
    setImageValuFromSDk(name);
}

// Editing has two ends: gaining the keyboard hides the hint, and losing it commits the name. Other
// events, such as single letters typed, are ignored.
void MyprofileNode::textFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type) {
    auto* field = dynamic_cast<engine::ui::TextField*>(sender);
    if (!field)
        return;
    if (type == FieldEvent::ATTACH_WITH_IME) {
        showNickHint(false);
        return;
    }
    if (type != FieldEvent::DETACH_WITH_IME)
        return;
    auto* player = hub()->getCurrentPlayerData();
    const std::string nick = trimmed(field->getString());
    if (nick.empty()) {
        // Nothing is stored: the field shows the name it had.
        field->setString(player->getNickName());
        showNickHint(player->getNickName() == _names.GUEST);
        return;
    }
    // Puts the trimmed name back, so the field shows exactly what is saved.
    field->setString(nick);
    player->setNickName(nick);
    hub()->savePlayerData();
    tellPlayerPanelName();
    if (nick == _names.GUEST)
        showNickHint(true);
}

// Switches panels for the new login state but leaves the stored tab alone, so the next opening
// still follows the earlier choice.
void MyprofileNode::onSocialLogin(bool loggedIn) {
    panelkit::setVisible(this, _names.STATS_PANEL, loggedIn, OWNER);
    panelkit::setVisible(this, _names.AVATAR_PANEL, !loggedIn, OWNER);
    setAvatarPanelActive(!loggedIn);
    showSocialButtons(loggedIn);
}

// Moves the picture into a rounded frame. Nodes and texture are checked before anything changes,
// so a missing or broken file leaves the present picture in place.
void MyprofileNode::setfBImageForPlayer() {
    auto* picture = node(_names.PICTURE);
    auto* background = node(_names.BG);
    if (!picture || !background)
        return;
    const std::string path = socialPicturePath();
    auto texture = engine::TextureCache::getInstance()->addImage(path);
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        panelkit::log(OWNER, "the social picture is not a picture");
        return;
    }
    // Measures only while the picture is unframed. A second social picture finds it already scaled
    // inside the frame, and saving those values would spoil what logout restores.
    if (picture->getParent() == background) {
        plainPictureSize_ = picture->getContentSize();
        plainPictureScale_ = picture->getScale();
    }
    showPicture(picture, path);
    const engine::Size natural(static_cast<float>(texture->getPixelsWide()),
                               static_cast<float>(texture->getPixelsHigh()));
    // Scales the shorter side to 125 and makes the frame 1.2 times smaller, so the edges are cut
    // off. A 200 x 100 picture gets scale 1.25, is drawn 250 x 125 and shows through a frame of
    // about 208 x 104.
    const float scale = 125.0f / std::min(natural.width, natural.height);
    const engine::Size mask(natural.width * scale / 1.2f, natural.height * scale / 1.2f);
    picture->setContentSize(natural);
    picture->setScale(scale);
    // Centred in the frame, so the frame shows the middle of the picture.
    picture->setPosition(mask.width / 2, mask.height / 2);
    auto frame = engine::ClippingNode::create(createRoundedRectMaskNode(mask, 10, 1, 10));
    frame->setContentSize(mask);
    frame->setPosition(FRAMED_PICTURE_POSITION);
    // Keeps the picture alive between its old parent and the new frame. On a repeat call the old
    // parent is the previous frame, which is removed only after the picture has left it.
    engine::RefPtr<engine::Node> keep(picture);
    picture->removeFromParentAndCleanup(false);
    frame->addChild(keep);
    if (pictureFrame_)
        pictureFrame_->removeFromParent();
    pictureFrame_ = frame;
    background->addChild(frame);
}

engine::RefPtr<engine::DrawNode> MyprofileNode::createRoundedRectMaskNode(engine::Size size, float radius,
                                                                          float borderWidth, int segments) const {
    return panelkit::createRoundedRectMaskNode(size, radius, borderWidth, segments);
}

void MyprofileNode::appendCubicBezier(std::vector<engine::Vec2>& points, engine::Vec2 from, engine::Vec2 control1,
                                      engine::Vec2 control2, engine::Vec2 to, int segments) const {
    panelkit::appendCubicBezier(points, from, control1, control2, to, segments);
}
