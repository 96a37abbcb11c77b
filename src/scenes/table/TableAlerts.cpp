/*
 * Shows the table's generic alert node, filled with a given text or with the purchase-failed text.
 * Each show method fills the node through open, puts release handlers on its two buttons, makes it
 * visible and plays the start animation. Either button leads to close, which plays the end
 * animation, hides the node and then runs the follow-up step. The handlers keep this object and
 * the raw alert node, so both must live as long as a button can be released.
 */
#include "scenes/table/TableAlerts.h"

#include "core/DeploymentSettings.h"
#include "platform/engine/Text.h"
#include "platform/engine/Widget.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/table/TableLeaving.h"
#include "scenes/table/TableNodes.h"

using engine::Node;
using engine::ui::Widget;

namespace {

std::string text(std::string_view view) {
    return std::string(view);
}

// A release of the button runs `released`.
void onRelease(Node* node, std::function<void()> released) {
    // A missing button arrives as null, which the cast passes on, so it is skipped just like a
    // node that is no widget.
    auto* button = dynamic_cast<Widget*>(node);
    if (!button)
        return;
    button->setTouchEnabled(true);
    button->addTouchEventListener([released = std::move(released)](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED)
            released();
    });
}

} // namespace

TableAlerts::TableAlerts(Node* root) : root(root) {}

Node* TableAlerts::open(const std::string& title, const std::string& message) {
    Node* alert = tablenodes::find(root, _names.genericAlert);
    if (!alert)
        return nullptr;
    tablenodes::setText(alert, _names.titleText, title);
    tablenodes::setText(alert, _names.message, message);
    return alert;
}

void TableAlerts::close(Node* alert, std::function<void()> then) {
    // playOnce runs this callback at once when the file or the animation is missing, so the alert
    // is still hidden and the follow-up still runs.
    tablenodes::playOnce(alert, text(_names.alertFile), text(_names.messageEnd), [alert, then = std::move(then)] {
        alert->setVisible(false);
        if (then)
            then();
    });
}

void TableAlerts::showAlertMessage(const std::string& message) {
    Node* alert = open(text(_names.alertTitle), message);
    if (!alert)
        return;
    for (std::string_view button : {_names.okBtn, _names.closeBtn})
        onRelease(tablenodes::find(alert, button), [this, alert] { close(alert, nullptr); });
    alert->setVisible(true);
    tablenodes::playOnce(alert, text(_names.alertFile), text(_names.messageStart));
}

void TableAlerts::showPurchaseFailed() {
    // Makes four lines; the third is the support address from the current deployment settings.
    const std::string message = text(_names.purchaseFailedLine1) + "\n" + text(_names.purchaseFailedLine2) + "\n" +
                                DeploymentSettings::current().supportMail + "\n" + text(_names.purchaseFailedLine4);
    Node* alert = open(text(_names.purchaseFailedTitle), message);
    if (!alert)
        return;
    if (Node* label = tablenodes::find(alert, _names.message))
        label->setScale(1.0f);
    tablenodes::setText(alert, _names.okText, text(_names.contactUs));
    // The lobby waits for the end animation, since goToLobby replaces this scene. The two buttons
    // differ only in the origin they record.
    onRelease(tablenodes::find(alert, _names.closeBtn), [this, alert] {
        close(alert, [] { TableLeaving::goToLobby(LobbyScene::_origins.GAME); });
    });
    onRelease(tablenodes::find(alert, _names.okBtn), [this, alert] {
        close(alert, [] { TableLeaving::goToLobby(LobbyScene::_origins.IAP_FAIL); });
    });
    alert->setVisible(true);
    tablenodes::playOnce(alert, text(_names.alertFile), text(_names.messageStart));
}
