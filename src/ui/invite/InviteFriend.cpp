/*
 * Opens an animated panel whose buttons turn the game's title and download link into a mail, text
 * message or WhatsApp link. touchEvent picks the link builder by the name of the touched node and
 * passes the result to share, which records the choice and asks the platform to open the link.
 * onEnter attaches the touch handlers and creates the timeline, so it has to run before the panel
 * is opened or closed.
 */
#include "ui/invite/InviteFriend.h"

#include "core/DeploymentSettings.h"
#include "core/ManagerConstants.h"
#include "core/UtilConstants.h"
#include "platform/engine/HttpClient.h"
#include "platform/jni/EngineHelperJni.h"
#include "services/LPHelper.h"
#include "ui/PanelKit.h"
#include "ui/invite/InviteFriendController.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

// std::string has no operator+ for a string_view, so the concatenations below need this copy.
std::string text(std::string_view view) {
    return std::string(view);
}

// The message of a text or WhatsApp invitation; it goes into the link as it is.
std::string shortInvitation(std::string_view title, std::string_view link) {
    return "Hey! \nDownload the " + text(title) + " Game from " + text(link) + " Thx!";
}

} // namespace

engine::RefPtr<InviteFriend> InviteFriend::create() {
    return engine::RefPtr<InviteFriend>(new InviteFriend);
}

InviteFriend::InviteFriend() {
    // Closed until the lobby opens it.
    setVisible(false);
}

InviteFriend::~InviteFriend() {
    InviteFriendController::forget(this);
}

// Only the two texts are escaped. The "?" and "&" between the fields stay literal, while a space,
// line break or ampersand inside the subject or body cannot end its field early.
std::string InviteFriend::mailLink(std::string_view title, std::string_view link) {
    return "mailto:?subject=" + engine::urlEscape(" Let's play " + text(title)) + "&body=" +
           engine::urlEscape("Hi!\nCheck out the " + text(title) +
                             " game - Download it for free from the App Store - " + text(link) +
                             " \n\nThanks.");
}

std::string InviteFriend::smsLink(std::string_view title, std::string_view link) {
    return "sms:?body=" + shortInvitation(title, link);
}

std::string InviteFriend::whatsAppLink(std::string_view title, std::string_view link) {
    return "whatsapp://send?text=" + shortInvitation(title, link);
}

void InviteFriend::onEnter() {
    engine::Node::onEnter();
    for (auto name : {_names.EMAIL_BTN, _names.MESSAGE_BTN, _names.WHATSAPP_BTN, _names.CLOSE_BTN,
                      _names.BLACKOUT})
        if (auto* widget = panelkit::findWidget(this, name, OWNER))
            widget->addTouchEventListener([this](engine::Ref* sender, TouchType type) { touchEvent(sender, type); });
    // Entering the scene again keeps the timeline from the first time.
    if (!timeline_)
        timeline_ = panelkit::runTimeline(this, text(_names.TIMELINE), OWNER);
}

void InviteFriend::onExit() {
    engine::Node::onExit();
}

void InviteFriend::playInviteFrndAppear() {
    setVisible(true);
    panelkit::keepRunning(this, timeline_.get());
    panelkit::play(timeline_.get(), _names.START, false, OWNER);
}

void InviteFriend::playInviteFrndDisappear() {
    // The panel stays visible until the closing animation calls back.
    panelkit::playThen(timeline_.get(), _names.END, [this] { setVisible(false); }, OWNER);
}

void InviteFriend::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // A touch also reports its earlier phases; acting on the end alone gives one share for each
    // tap.
    if (type != TouchType::ENDED)
        return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    const auto& name = node->getName();
    const auto title = UtilConstants::PRODUCT_TITLE;
    // Read at the moment of the touch, so the link follows the settings current at that time.
    const auto link = DeploymentSettings::current().downloadUrl;
    const auto& events = ManagerConstants::_lpEventNames;
    if (name == _names.EMAIL_BTN)
        share(events.MAIL_SHARE, mailLink(title, link));
    else if (name == _names.MESSAGE_BTN)
        share(events.SMS_SHARE, smsLink(title, link));
    else if (name == _names.WHATSAPP_BTN)
        share(events.WA_SHARE, whatsAppLink(title, link));
    else if (name == _names.CLOSE_BTN || name == _names.BLACKOUT)
        playInviteFrndDisappear();
}

void InviteFriend::share(std::string_view event, const std::string& url) {
    // Tracked before the link is opened, so the event counts the choice even when the platform has
    // nothing to open it with.
    LPHelper().trackEvent(text(event));
    if (!engine::openURL(url))
        panelkit::log(OWNER, "the platform cannot open the " + text(event) + " link");
}
