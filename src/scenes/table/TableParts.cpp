/*
 * Joins the parts of a table to its GameScene. The constructor builds the parts and registers a
 * handler for each button name, so a touch travels from the scene through that handler to the part
 * in charge. In the other direction the parts call back into this object as their listener, and
 * most of those methods pass the call on to the scene, its hand, its fans or its sounds. The card
 * lists stay in the scene's state and fans; the methods here read or change them in place.
 */
#include "scenes/table/TableParts.h"

#include "cards/PlayerCardManager.h"
#include "online/GameControllerInterface.h"
#include "online/GameState.h"
#include "platform/engine/Widget.h"
#include "scenes/table/CardNodes.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/HandDisplay.h"
#include "scenes/table/OpponentFans.h"
#include "scenes/table/SpreadHitButtons.h"
#include "scenes/table/TableSeats.h"
#include "scenes/table/TableSounds.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/buy/BuyScreenController.h"
#include "ui/help/HelpNewController.h"
#include "ui/settings/SettingnewNodeController.h"

#include <algorithm>

using engine::Node;
using engine::RefPtr;
using engine::ui::Widget;

namespace {

const auto& touch = GameScene::_touchEventObjectNames;

// A pressed button that acts once: it takes no more touches and its parent is hidden.
void retire(Widget* button, bool hideParent) {
    // With hideParent the whole parent disappears along with the button; a button without a parent
    // is hidden itself.
    if (!button)
        return;
    button->setTouchEnabled(false);
    if (hideParent && button->getParent())
        button->getParent()->setVisible(false);
    else
        button->setVisible(false);
}

} // namespace

// The scene must already have its root node, main timeline, layout and state, since the parts take
// them here. The parts also receive this object while it is still being built. TableChat and
// TableLeaving just store the reference; a call from a part's constructor could reach members that
// do not exist yet.
TableParts::TableParts(GameScene& scene)
    : scene(scene),
      boxes(scene.getRootNode(), scene.layout().spreadCardScale(), scene.state().hitPending, *this),
      end(scene.getRootNode(), scene.getMainTimeline(), *this), chat_(scene.getRootNode(), *this),
      leaving_(scene.getRootNode(), &scene, *this), alerts_(scene.getRootNode()),
      pictures_(scene.getRootNode()),
      opponentLeaving_(scene.getRootNode(), [&scene] { scene.completeMessage(); }),
      restore_(scene, boxes, pictures_) {
    end.setMinBalanceFactor(scene.state().minBalanceFactor);
    // The seats hand over the URL before the key, while loadImageFromNetwork takes the key first.
    // Both are strings, so a mix-up would still compile. The callback holds this object, which
    // must therefore be alive whenever the seats ask for a picture.
    scene.seats().setPictureDownload([this](Node*, const std::string& url, const std::string& key) {
        pictures_.loadImageFromNetwork(key, url);
    });
    registerButtons();
}

void TableParts::registerButtons() {
    // The name gets a handler that does nothing.
    scene.addButtonHandler(touch.PassBtn, [](Widget*) {});
    scene.addButtonHandler(touch.SpreadBtn, [this](Widget* button) {
        // Retired before the action, so the button takes no more touches by the time the spread is
        // handled.
        retire(button, true);
        boxes.onSpreadButton();
    });
    scene.addButtonHandler(touch.HitBtn, [this](Widget* button) {
        retire(button, true);
        // drewThisTurn is read at the tap, not when the handler is registered, so it reflects the
        // current turn.
        boxes.onHitButton(scene.state().drewThisTurn);
    });
    // Both names share one handler. Only the button itself is hidden here, not its parent.
    for (auto knockButton : {touch.Knock, touch.Tonk})
        scene.addButtonHandler(knockButton, [this](Widget* button) {
            retire(button, false);
            scene.onKnockButtonTap();
        });
    for (auto back : {touch.BackBtn, touch.BackToLobbyBtn})
        scene.addButtonHandler(back, [this](Widget*) { leaving_.onBackButtonTouched(); });
    scene.addButtonHandler(touch.ChangeOpponentBtn, [this](Widget*) { leaving_.onChangeOpponent(); });
    scene.addButtonHandler(touch.LeaveOkBtn, [this](Widget*) { leaving_.onLeaveOk(); });
    scene.addButtonHandler(touch.LeaveCancelBtn, [this](Widget*) { leaving_.onLeaveCancel(); });
    scene.addButtonHandler(touch.HelpBtn, [](Widget*) { HelpNewController::getInstance()->showHelp(); });
    scene.addButtonHandler(touch.SettingBtn,
                           [](Widget*) { SettingnewNodeController::getInstance()->playSettingNewAppear(); });
    scene.addButtonHandler(touch.BuyBtn, [this](Widget*) {
        // onBuy just starts the closing of the low-balance popup; the buy screen is shown right
        // after, without waiting for that animation.
        leaving_.onBuy();
        BuyScreenController::getInstance()->showBuyScreen();
    });
    scene.addButtonHandler(touch.LobbyBtn, [this](Widget*) { leaving_.onLobby(); });
    scene.addButtonHandler(touch.ChatBtn, [this](Widget*) { chat_.openPopup(); });
    // One handler is enough for all phrases, because onPopupButton reads the code from the
    // button's name.
    for (const ChatPhrase& phrase : TableChat::_chatMessage)
        scene.addButtonHandler(phrase.code, [this](Widget* button) { chat_.onPopupButton(button); });
    // The chat popup's close button and the rating prompt's share a name: the parent tells them apart.
    scene.addButtonHandler(touch.CloseBtn, [this](Widget* button) {
        if (button->getParent() && button->getParent()->getName() == touch.ChatBg)
            chat_.onPopupButton(button);
        else
            leaving_.onRateClose();
    });
    scene.addButtonHandler(touch.RateNowBtn, [this](Widget*) { leaving_.onRateNow(); });
}

// The chat and the leaving part declare the same call in their own listener classes; this one
// method answers both. The same goes for wireButton.
GameControllerInterface* TableParts::controller() {
    return scene.getController();
}

GameState* TableParts::gameState() {
    return scene.gameState();
}

void TableParts::completeMessage() {
    scene.completeMessage();
}

void TableParts::handEndShown() {
    scene.onHandEndShown();
}

Node* TableParts::playerCardLayout() {
    // The hand's own layout node comes first. Without it the node is looked up by the name the
    // game state gives for position 1, and without a game state the answer is null.
    if (Node* layout = scene.hand().layoutNode())
        return layout;
    GameState* table = scene.gameState();
    return table ? scene.lookup().node(table->getPlayerCardLayoutName(1)) : nullptr;
}

Node* TableParts::opponentCardLayout(int tablePosition) {
    if (tablePosition != 2 && tablePosition != 3)
        return nullptr;
    GameState* table = scene.gameState();
    // Seat 0 in the profile counts as an empty place, so no layout is given for it.
    if (!table || table->getOpponentProfile(tablePosition).seat == 0)
        return nullptr;
    return scene.fans().layoutNode(tablePosition);
}

// Takes the card out of the hand's list only; the node keeps its place in the scene tree.
void TableParts::detachFromHand(Node* card) {
    std::erase(scene.state().handCardNodes, card);
}

RefPtr<Node> TableParts::takeOpponentFanCard(int tablePosition) {
    auto& fan = scene.fans().cards(tablePosition);
    if (fan.empty())
        return nullptr;
    // The fan holds plain pointers, so the reference is taken before the card leaves the list and
    // keeps it alive while the caller moves it. An empty fan gives null, and the position is not
    // checked here.
    RefPtr<Node> last(fan.back());
    fan.pop_back();
    return last;
}

void TableParts::rearrangeOpponentFan(int tablePosition) {
    scene.fans().arrange(tablePosition, true);
}

void TableParts::setCardFace(Node* card, const Card& face) {
    CardNodes::showCard(card, face.getCardNumber());
}

void TableParts::addCardTouch(Node* card) {
    scene.hand().addCardTouch(card);
}

// For use after the hand's list has changed: the deadwood and the layout are worked out anew from
// it.
void TableParts::handChanged() {
    scene.updatePlayerDeadwood();
    scene.hand().layOut(false);
    scene.hand().enableSortButton();
}

bool TableParts::handIsEmpty() {
    return scene.state().handCardNodes.empty();
}

// Takes the same way into the scene as a tap on the knock button, but retires no button.
void TableParts::knock() {
    scene.onKnockButtonTap();
}

void TableParts::checkSpreadAndHit() {
    scene.spreadHitButtons().checkAndShowTapToSpread();
    scene.spreadHitButtons().checkAndShowTapToHit();
}

// Rebuilds the scene's copy of the boxes from scratch, so a card that left a box does not linger
// there. Boxes count from 1 and the copy from 0: box 1 goes to index 0. The copy holds plain
// pointers and goes stale until the next call.
void TableParts::boxesChanged() {
    auto& shown = scene.state().spreadBoxNodes;
    for (int box = 1; box <= SpreadBoxes::BOX_COUNT; ++box) {
        shown[box - 1].clear();
        for (const auto& card : boxes.boxNodes(box))
            shown[box - 1].push_back(card.get());
    }
}

// Returns a copy, so the caller can walk it while detachFromHand shortens the real list.
std::vector<Node*> TableParts::handCards() {
    return scene.state().handCardNodes;
}

std::vector<Node*> TableParts::opponentCards(int tablePosition) {
    // Any other position gives an empty list, so callers can loop over the result without a check.
    if (tablePosition != 2 && tablePosition != 3)
        return {};
    return scene.fans().cards(tablePosition);
}

void TableParts::removeHandTouches() {
    scene.removeHandTouchEvents();
}

// Closes both ways of acting on cards in turn: first the touches on the two decks, then the
// discard options.
void TableParts::lockTurn() {
    scene.disableBothDeckTouch();
    scene.disablePlayerDiscardOptions();
}

void TableParts::stopBeep() {
    scene.sounds().stopBeep();
}

void TableParts::disableChat() {
    chat_.disableChatButton();
}

void TableParts::hideSpreadBoxCards() {
    boxes.hideAllCards();
}

void TableParts::wireButton(Node* button) {
    scene.wireButton(button, true);
}

void TableParts::refreshBalance() {
    BalanceNodeReader::getInstance()->updateUI();
}

void TableParts::restartGame() {
    GameScene::restartGame();
}
