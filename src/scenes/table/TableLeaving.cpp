/*
 * Takes the player away from the table, or asks first when a game is running. The back button and
 * the back key both end in onBackButtonTouched, which leaves at once or opens the confirmation
 * popup, whose buttons lead to onLeaveOk and onLeaveCancel. Departures for the lobby pass through
 * goToLobby, which records the origin before it replaces the scene. The controller, the game state
 * and the beep are reached through the listener, which must outlive this object.
 */
#include "scenes/table/TableLeaving.h"

#include "core/ManagerConstants.h"
#include "online/GameControllerInterface.h"
#include "online/GameState.h"
#include "platform/engine/Director.h"
#include "platform/engine/Event.h"
#include "platform/engine/EventDispatcher.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/table/TableNodes.h"
#include "services/LPHelper.h"

using engine::Node;

namespace {

std::string text(std::string_view view) {
    return std::string(view);
}

} // namespace

TableLeaving::TableLeaving(Node* root, Node* scene, Listener& listener)
    : root(root), scene(scene), listener(listener) {}

TableLeaving::~TableLeaving() {
    // The key handler holds a raw pointer to this object, so it has to be removed before the
    // object goes; a later release of the back key would otherwise call into freed memory.
    if (backKey && scene)
        if (auto* dispatcher = scene->getEventDispatcher())
            dispatcher->removeEventListener(backKey.get());
}

void TableLeaving::goToLobby(std::string_view origin) {
    // An empty origin leaves the one recorded earlier untouched.
    if (!origin.empty())
        PlayerDataManager::getInstance()->setFromSceneToLobby(text(origin));
    // When no lobby can be made, the current scene simply stays.
    if (auto lobby = LobbyScene::createScene())
        engine::Director::getInstance()->replaceScene(lobby);
}

void TableLeaving::enableBackButton() {
    if (Node* back = tablenodes::find(root, _names.backBtn))
        listener.wireButton(back);
    // backKey doubles as the mark that the key is already wired. The button above is still wired
    // on each call.
    if (backKey || !scene)
        return;
    backKey = engine::EventListenerKeyboard::create();
    backKey->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK)
            onBackButtonTouched();
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(backKey, scene);
}

// Three cases: without a controller the lobby opens directly; before the game has started the room
// is left first, then the lobby opens; in a running game nothing is left yet and only the
// confirmation appears.
void TableLeaving::onBackButtonTouched() {
    GameControllerInterface* controller = listener.controller();
    GameState* table = listener.gameState();
    if (!controller) {
        goToLobby(LobbyScene::_origins.GAME);
    } else if (!table || !table->isGameStarted()) {
        controller->onLeaveRoom();
        goToLobby(LobbyScene::_origins.GAME);
    } else {
        for (std::string_view button : {_names.leaveOk, _names.leaveCancel})
            if (Node* found = tablenodes::find(root, button))
                listener.wireButton(found);
        if (Node* confirm = tablenodes::find(root, _names.backToLobby)) {
            confirm->setVisible(true);
            tablenodes::playOnce(confirm, text(_names.backToLobbyFile), text(_names.messageStart));
        }
    }
    // Runs in all three cases, also after goToLobby, so this object and its listener must still be
    // alive when that call returns.
    listener.stopBeep();
}

void TableLeaving::onLeaveOk() {
    if (auto* controller = listener.controller())
        controller->onLeaveRoom();
    goToLobby(LobbyScene::_origins.GAME);
    engine::Director::getInstance()->purgeCachedData();
    PlayerDataManager::getInstance()->startF_Sync();
    listener.stopBeep();
}

void TableLeaving::closePopup(std::string_view node, std::string_view file, std::string_view animation) {
    Node* popup = tablenodes::find(root, node);
    // playOnce would call the callback at once for a null popup, and the callback uses the popup
    // unchecked.
    if (!popup)
        return;
    tablenodes::playOnce(popup, text(file), text(animation), [popup] { popup->setVisible(false); });
}

void TableLeaving::onLeaveCancel() {
    closePopup(_names.backToLobby, _names.backToLobbyFile, _names.messageEnd);
}

void TableLeaving::onChangeOpponent() {
    // The controller hears of the leaving and then of the change before restartGame replaces this
    // table.
    if (auto* controller = listener.controller()) {
        controller->onLeaveButtonPress();
        controller->onChangeOpponentClick();
    }
    listener.restartGame();
}

void TableLeaving::onRateNow() {
    LPHelper().trackEvent(text(ManagerConstants::_lpEventNames.RATEUS_CLICK));
    PlayerDataManager::getInstance()->setRateOption(text(ManagerConstants::_rateOptions.RATE_DONE));
    Node* popup = tablenodes::find(root, _names.rateUsPopup);
    // Unlike in closePopup, the popup may be null here: playOnce then runs this step at once, so
    // the player still gets to the rating screen and the lobby.
    auto leave = [this, popup] {
        if (popup)
            popup->setVisible(false);
        PlayerDataManager::getInstance()->showRateScreen();
        if (auto* controller = listener.controller())
            controller->onLeaveRoom();
        goToLobby(LobbyScene::_origins.RATE);
    };
    tablenodes::playOnce(popup, text(_names.rateUsFile), text(_names.settingsEnd), leave);
}

void TableLeaving::onRateClose() {
    closePopup(_names.rateUsPopup, _names.rateUsFile, _names.settingsEnd);
}

void TableLeaving::onBuy() {
    closePopup(_names.insuffMsgNode, _names.insufficientBalanceFile, _names.messageEnd);
    // The buy screen opens here once its controller is on the table (see the scene's wiring).
}

// The empty origin means that no origin is recorded for this way out.
void TableLeaving::onLobby() {
    goToLobby({});
}
