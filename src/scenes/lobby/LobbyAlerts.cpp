// The lobby's alert box and the support and feedback mails.
#include "core/DeploymentSettings.h"
#include "core/UtilConstants.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Text.h"
#include "platform/jni/EngineHelperJni.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"

namespace {

// Bound to the static name table, so the names are read where they are kept and not copied.
const LobbySceneNames& names = LobbyScene::_names;

// string_view does not convert to std::string by itself; the engine calls below take strings.
std::string text(std::string_view view) {
    return std::string(view);
}

std::string guid() {
    return PlayerDataManager::getInstance()->getCurrentPlayerData()->getGuid();
}

} // namespace

// Subject and body are escaped as a whole, so a "&" or "#" in the identifier cannot end a field
// early. The address goes in as configured and must already be fit for a link.
std::string LobbyScene::failedPurchaseMailUrl(std::string_view supportMail, std::string_view guid) {
    const std::string id(guid);
    const std::string subject = "URGENT- Failed transaction - [" + id + "]";
    const std::string body =
        "----------------------------------------------- [Do not delete text below] /n/nGUID:" + id;
    return "mailto:" + std::string(supportMail) + "?&subject=" + engine::urlEscape(subject) +
           "&body=" + engine::urlEscape(body);
}

// The identifier is escaped too: it is ours (hexadecimal and dashes, which escaping leaves alone),
// but a stored one that is not must not add parts to the link.
std::string LobbyScene::feedbackMailUrl(std::string_view feedbackMail, std::string_view guid) {
    // The title constant is already URL-encoded and is therefore added unescaped: a second pass
    // would turn "%20" into "%2520". The platform name is also added as it is, so it must need no
    // escaping.
    return "mailto:" + std::string(feedbackMail) +
           "?subject=" + text(UtilConstants::PRODUCT_TITLE_URL_ENCODED) + "%20(" +
           text(UtilConstants::PLATFORM_NAME) + ")%20Feedback&body=GUID:" + engine::urlEscape(guid) +
           "%0AWrite%20below%20this%20line%0A";
}

// All alerts share one box, so a call overwrites the texts of the alert before it. When the box is
// missing nothing is shown and onOk never runs. An empty onOk is allowed: the OK button then only
// closes.
void LobbyScene::showAlert(std::string_view title, const std::string& message, std::string_view okText,
                           std::function<void()> onOk) {
    auto* alert = require({names.genericAlert});
    if (!alert)
        return;
    // A missing node, or one that is not a text, is passed over and the alert still appears.
    auto setText = [this](std::string_view name, const std::string& value) {
        if (auto* label =
                dynamic_cast<engine::ui::Text*>(require({names.genericAlert, names.alertBox, name})))
            label->setString(value);
    };
    // A fresh timeline for each alert, so an earlier alert's end action cannot hide this one.
    if (alertTimeline_ && alertTimeline_->getTarget())
        alertTimeline_->getTarget()->stopAction(alertTimeline_);
    alertTimeline_ = loadTimeline(names.alertTimeline);
    setText(names.titleText, text(title));
    setText(names.message, message);
    // The label is shared between alerts, so its scale is set back to 1 for each message.
    if (auto* label = find({names.genericAlert, names.alertBox, names.message}))
        label->setScale(1);
    setText(names.okText, text(okText));
    auto close = [this] { closeAlert(); };
    if (auto* button = widget({names.genericAlert, names.alertBox, names.closeBtn}))
        button->addTouchEventListener([close](engine::Ref*, TouchType type) {
            // Only the end of a touch counts; the listener is also called for its other phases.
            if (type == TouchType::ENDED)
                close();
        });
    if (auto* button = widget({names.genericAlert, names.alertBox, names.leaveOkBtn}))
        button->addTouchEventListener([close, onOk](engine::Ref*, TouchType type) {
            if (type != TouchType::ENDED)
                return;
            // Close comes before onOk, so that an alert opened by onOk stays up. In the other
            // order this close would act on the new alert.
            close();
            if (onOk)
                onOk();
        });
    alert->setVisible(true);
    playOn(alert, alertTimeline_, names.messageStart, false);
}

// Does nothing once the scene is not running. Otherwise it plays the closing animation and hides
// the box at its end.
void LobbyScene::closeAlert() {
    auto* alert = find({names.genericAlert});
    if (!alert || !isRunning())
        return;
    // Without the closing animation its end callback would never come and the box would stay on
    // screen, so it is hidden at once.
    if (!alertTimeline_ || !alertTimeline_->IsAnimationInfoExists(text(names.messageEnd))) {
        alert->setVisible(false);
        return;
    }
    // The end action is set before the animation starts, and on this alert's own timeline, which
    // showAlert replaces for the next one.
    alertTimeline_->setAnimationEndCallFunc(text(names.messageEnd), [alert] { alert->setVisible(false); });
    playOn(alert, alertTimeline_, names.messageEnd, false);
}

// Passes no action, so OK just closes the box.
void LobbyScene::showOutOfGameAlert() {
    showAlert(names.outOfGameTitle, text(names.outOfGameMessage), names.ok, nullptr);
}

// Skipped while the lobby node does not exist. The message has four lines; the third is the
// support address from the current deployment settings, the same address the mail uses.
void LobbyScene::showPurchaseFailedAlert() {
    if (!lobbyNode_)
        return;
    const std::string message = text(names.purchaseFailedLine1) + "\n" + text(names.purchaseFailedLine2) +
                                "\n" + DeploymentSettings::current().supportMail + "\n" +
                                text(names.purchaseFailedLine4);
    // The OK button is labelled as the contact button here and opens the mail after the box starts
    // to close.
    showAlert(names.purchaseFailedTitle, message, names.contactUs, [this] { openFailedPurchaseMail(); });
}

void LobbyScene::openFailedPurchaseMail() {
    // The identifier is read when the button is tapped, not when the alert was shown.
    engine::openURL(failedPurchaseMailUrl(DeploymentSettings::current().supportMail, guid()));
}

void LobbyScene::openFeedbackMail() {
    // The feedback panel is dismissed first, because opening the link can take the player out of
    // the game.
    playFeedbackDisAppear();
    engine::openURL(feedbackMailUrl(DeploymentSettings::current().feedbackMail, guid()));
}
