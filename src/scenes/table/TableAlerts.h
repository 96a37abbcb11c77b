#pragma once

#include "platform/engine/Node.h"

#include <string>
#include <string_view>

// The scene names the alerts look up.
struct TableAlertsNames {
    std::string_view genericAlert = "GenericAlert";
    std::string_view alertFile = "GenericAlert/GenericAlert.csb";
    std::string_view titleText = "BackToLobby/TitleText";
    std::string_view message = "BackToLobby/Message";
    std::string_view okText = "BackToLobby/OkText";
    std::string_view okBtn = "BackToLobby/LeaveOkBtn";
    std::string_view closeBtn = "BackToLobby/CloseBtn";
    std::string_view messageStart = "MessageStart";
    std::string_view messageEnd = "MessageEnd";
    std::string_view alertTitle = "Alert";
    std::string_view purchaseFailedTitle = "Purchase Failed";
    std::string_view purchaseFailedLine1 = "Sorry, We've had trouble validating this purchase.";
    std::string_view purchaseFailedLine2 = "Please contact us at";
    std::string_view purchaseFailedLine4 = "to report this issue.";
    std::string_view contactUs = "Contacs Us";
};

// The alerts of a table: one pushed by the server, which the player closes while the table goes
// on, and the purchase-failed alert, whose buttons lead to the lobby. The two buttons carry their
// own handlers, not the scene's button handler.
class TableAlerts {
public:
    static constexpr TableAlertsNames _names{};

    explicit TableAlerts(engine::Node* root);

    void showAlertMessage(const std::string& text);
    // IAPUNVERIFIED: the game server did not confirm a purchase.
    void showPurchaseFailed();

private:
    engine::Node* open(const std::string& title, const std::string& message);
    void close(engine::Node* alert, std::function<void()> then);

    engine::Node* root;
};
