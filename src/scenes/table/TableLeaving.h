#pragma once

#include "platform/engine/EventListener.h"
#include "platform/engine/Node.h"

#include <string>
#include <string_view>

class GameControllerInterface;
class GameState;

// The scene names leaving the table looks up.
struct TableLeavingNames {
    std::string_view backBtn = "Buttons/BackBtn";
    std::string_view backToLobby = "BackToLobby";
    std::string_view leaveOk = "BackToLobby/BackToLobby/LeaveOkBtn";
    std::string_view leaveCancel = "BackToLobby/BackToLobby/LeaveCancelBtn";
    std::string_view backToLobbyFile = "BackToLobby/BackToLobby.csb";
    std::string_view messageStart = "MessageStart";
    std::string_view messageEnd = "MessageEnd";
    std::string_view rateUsPopup = "RateUsPopup";
    std::string_view rateUsFile = "RateUs/RateUs.csb";
    std::string_view settingsEnd = "SettingsEnd";
    std::string_view insuffMsgNode = "InsuffMsgNode";
    std::string_view insufficientBalanceFile = "SelectBet/InsufficientBalance.csb";
};

// Leaving the table: the back button and the back key, the leave confirmation, the change of
// opponent, and the buttons of the low-balance and rating popups that lead away from the table.
// Every departure builds a new lobby; a change of opponent a new table (through the listener).
class TableLeaving {
public:
    static constexpr TableLeavingNames _names{};

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual GameControllerInterface* controller() = 0;
        virtual GameState* gameState() = 0;
        virtual void wireButton(engine::Node* button) = 0;
        virtual void stopBeep() = 0;
        // A fresh table scene replaces this one.
        virtual void restartGame() = 0;
    };

    // `scene` carries the back-key listener.
    TableLeaving(engine::Node* root, engine::Node* scene, Listener& listener);
    ~TableLeaving();

    // Wires the back button and, once per table, the back key: a second call (the controller and
    // the waiting state may both make it) adds no second key listener, so one release of the key
    // is one back action.
    void enableBackButton();
    void onBackButtonTouched();
    void onLeaveOk();
    void onLeaveCancel();
    void onChangeOpponent();
    void onRateNow();
    // The rating prompt's close button.
    void onRateClose();
    void onBuy();
    void onLobby();

    // A new lobby replaces the table; with an origin it is recorded first.
    static void goToLobby(std::string_view origin);

private:
    void closePopup(std::string_view node, std::string_view file, std::string_view animation);

    engine::Node* root;
    engine::Node* scene;
    Listener& listener;
    engine::RefPtr<engine::EventListenerKeyboard> backKey;
};
