// The turn cycle of GameScene: turn starts, the player's draws and discards, the opponents'
// draws and discards, the countdowns and the reshuffle of the open deck.

#include "cards/PlayerCardManager.h"
#include "online/GameControllerInterface.h"
#include "online/GameState.h"
#include "platform/engine/EaseActions.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/CardNodes.h"
#include "scenes/table/Decks.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/HandDisplay.h"
#include "scenes/table/OpponentFans.h"
#include "scenes/table/SpreadHitButtons.h"
#include "scenes/table/TableSeats.h"
#include "scenes/table/TableSounds.h"
#include "scenes/table/TurnTimers.h"

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& animations = GameScene::_animationNames;
const auto& audio = GameScene::_audioPath;
const auto& face = GameScene::_cardFaceNames;
const auto& colors = GameScene::_colorGroupNodes;

// These deck codes go out in fetchRequestPacket and are also compared with the deck argument of
// incoming draws, so both directions must keep the same values.
constexpr int CLOSED_DECK = 0;
constexpr int OPEN_DECK = 1;
constexpr int ARROWS_HIDDEN_BELOW = 3;
constexpr float HINT_SECONDS = 0.8f;
constexpr float NEXT_TURN_DELAY = 0.8f;
constexpr float KNOCK_DELAY = 0.5f;
constexpr float DISCARD_SCALE = 0.75f;
constexpr int DISCARD_Z_ORDER = 1000;
constexpr float DISCARD_MOVE_SECONDS = 0.6f;
constexpr float DISCARD_REST_SECONDS = 0.3f;
constexpr float DRAW_ROTATE_SECONDS = 0.1f;
constexpr float DRAW_MOVE_SECONDS = 0.3f;
constexpr float SHUFFLE_MOVE_SECONDS = 0.3f;
constexpr float SHUFFLE_EASE_RATE = 0.3f;
const engine::Vec2 DRAWN_CARD_OFFSET{20, 20};

// A point of the scene file's root space in the space of `node`'s parent.
engine::Vec2 inParentSpace(engine::Node* node, engine::Node* root, engine::Vec2 point) {
    // Without a parent or a root there is no space to convert to, and the point comes back
    // unchanged.
    if (!node || !node->getParent() || !root)
        return point;
    return node->getParent()->convertToNodeSpace(root->convertToWorldSpace(point));
}

// A node's position is relative to its parent, so the parent does the conversion. A null node
// gives the origin.
engine::Vec2 worldPosition(engine::Node* node) {
    if (!node)
        return {};
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

void GameScene::playerTurnStart() {
    beginMessage();
    continueWithPlayerTurn();
}

// Kept apart from playerTurnStart so that it can run inside a message that is already open: it
// completes a message but never begins one.
void GameScene::continueWithPlayerTurn() {
    // Rearms disablePlayerOptions, which would otherwise skip its closing animation for this whole
    // turn.
    state_.optionsLatched = false;
    seats_->showTurn(1);
    timers_->startPlayer();
    for (int position = 2; position <= 3; ++position) {
        timers_->hide(position);
        seats_->hideTurn(position);
    }
    if (GameState* table = gameState())
        table->decrementWait();
    enablePlayerOptions();
    completeMessage();
}

void GameScene::opponentTurnStart(int tablePosition, bool arrange, int previousTablePosition) {
    beginMessage();
    continueWithOpponentTurn(tablePosition, arrange, previousTablePosition);
}

// Also the last step of a player's discard, where afterDiscardLanded calls it to close the message
// doDiscard opened. previousTablePosition is read only when arrange is true.
void GameScene::continueWithOpponentTurn(int tablePosition, bool arrange, int previousTablePosition) {
    spreadHit_->hideHits();
    for (int position = 1; position <= 3; ++position) {
        if (position == tablePosition)
            continue;
        timers_->hide(position);
        seats_->hideTurn(position);
    }
    seats_->showTurn(tablePosition);
    timers_->startOpponent(tablePosition);
    if (arrange) {
        // Returns without completing the message; the true argument passes that duty to the fans
        // along with the arranging.
        arrangeOpponentCards(previousTablePosition, true);
        return;
    }
    completeMessage();
}

void GameScene::enablePlayerOptions() {
    setAllTouchEvents();
    decks_->showSelectorGlows();
    decks_->showDrawHints();
}

void GameScene::setAllTouchEvents() {
    decks_->setAllTouchEvents();
}

// The latch lets the closing animation play once per turn, even when a draw and a later timeout
// both come through here.
void GameScene::disablePlayerOptions() {
    if (state_.optionsLatched)
        return;
    state_.optionsLatched = true;
    lookup_.runAndPlay(lookup_.node(nodes.TonkKnock), animations.KnockTonkFile, animations.Out, false);
}

void GameScene::disableBothDeckTouch() {
    decks_->disableBothDeckTouch();
}

// Only asks for a card. The node appears later, when doFetchByPlayer or openDeckShuffle reaches
// showDrawnCard. drewThisTurn blocks a second request in between and is cleared again by the
// discard.
void GameScene::onClosedDeckTouch() {
    GameState* table = gameState();
    if (!table || table->getClosedDeckSize() < 1 || state_.drewThisTurn)
        return;
    disableBothDeckTouch();
    disablePlayerOptions();
    if (controller)
        controller->fetchRequestPacket(CLOSED_DECK);
    state_.drewThisTurn = true;
    decks_->hideGlowsAndArrows(ARROWS_HIDDEN_BELOW);
    sounds_->stopBeep();
}

void GameScene::onOpenDeckTouch() {
    if (state_.drewThisTurn || state_.openDeckNodes.empty())
        return;
    disableBothDeckTouch();
    disablePlayerOptions();
    if (controller)
        controller->fetchRequestPacket(OPEN_DECK);
    // Together with lockedDiscardCard this makes HandDisplay refuse to discard the very card that
    // was just taken from the open deck.
    state_.drewFromOpenDeck = true;
    state_.drewThisTurn = true;
    decks_->hideGlowsAndArrows(ARROWS_HIDDEN_BELOW);
    sounds_->stopBeep();
}

// Asks for a closed deck card as onClosedDeckTouch does, but without the check on the deck size,
// so it also works when that deck is empty.
void GameScene::onShuffleTouch() {
    if (state_.drewThisTurn)
        return;
    decks_->hideShuffle();
    disableBothDeckTouch();
    disablePlayerOptions();
    decks_->hideGlowsAndArrows(ARROWS_HIDDEN_BELOW);
    sounds_->stopBeep();
    if (controller)
        controller->fetchRequestPacket(CLOSED_DECK);
    state_.drewThisTurn = true;
}

void GameScene::doFetchByPlayer(int deck, Card card, bool) {
    beginMessage();
    showDrawnCard(deck, card);
}

// Every path ends in completeFetchByPlayer, at once or after the animations, and that is what
// completes the message. The caller must therefore have begun one.
void GameScene::showDrawnCard(int deck, Card card) {
    state_.hitPending = false;
    const float scale = layout_.drawnCardScale();
    const int number = card.getCardNumber();
    engine::Node* layoutNode = hand_->layoutNode();
    // Card numbers run from 1 to 52. For another number no card is shown, yet an open deck draw
    // still takes the top card off the pile, and the turn goes on.
    if (number < 1 || number > 52 || !layoutNode) {
        engine::log("table scene: the drawn card " + std::to_string(number) + " is not shown");
        if (deck == OPEN_DECK)
            decks_->takeTopOpenCard();
        completeFetchByPlayer();
        return;
    }
    // Holds the node for the length of this method, so that it survives a moment without a parent
    // on its way from the pile to layoutNode.
    engine::RefPtr<engine::Node> drawn;
    if (deck == OPEN_DECK)
        drawn = decks_->takeTopOpenCard();
    // An open deck draw that finds the pile empty falls back to a new node starting at the closed
    // deck. The closed deck count is then left alone, since the draw was not from there.
    const bool fromOpenDeck = drawn != nullptr;
    if (!fromOpenDeck) {
        if (GameState* table = gameState(); table && deck != OPEN_DECK)
            decks_->showClosedDeckCount(table->getClosedDeckSize());
        drawn = CardNodes::create();
        if (!drawn) {
            completeFetchByPlayer();
            return;
        }
        const engine::Vec2 from = worldPosition(decks_->closedDeckBack()) + DRAWN_CARD_OFFSET;
        drawn->setPosition(layoutNode->convertToNodeSpace(from));
        layoutNode->addChild(drawn);
    } else {
        reparentKeepingPlace(drawn.get(), layoutNode, drawn->getLocalZOrder());
    }
    CardNodes::showCard(drawn.get(), number);
    drawn->setScale(scale);
    hand_->addCardTouch(drawn.get());
    state_.handCardNodes.push_back(drawn.get());
    // Must come before moveIntoHand, which takes the last entry to be this card.
    PlayerCardManager::getInstance().addCardToScreenCardPOS(drawn.get());
    if (fromOpenDeck) {
        SceneLookup::setVisible(drawn->getChildByName(face.Blackout), false);
        sounds_->play(audio.CardFlip);
        moveIntoHand(drawn.get(), scale);
        return;
    }
    auto* flip = CardNodes::flip(drawn.get(), animations.FlipToFront);
    sounds_->play(audio.CardFlip);
    if (!flip) {
        moveIntoHand(drawn.get(), scale);
        return;
    }
    // The move waits for the flip to end. The raw pointer is enough here because layoutNode holds
    // the card as its child by now.
    flip->setAnimationEndCallFunc(std::string(animations.FlipToFront), [this, node = drawn.get(), scale] {
        node->setScale(scale);
        moveIntoHand(node, scale);
    });
}

void GameScene::moveIntoHand(engine::Node* card, float) {
    const auto entries = PlayerCardManager::getInstance().getSafeCopy();
    // The card itself is the last entry; it goes where the card before it lies.
    engine::Vec2 target = state_.handAnchors.empty() ? engine::Vec2() : state_.handAnchors.front();
    float rotation = 0;
    int zOrder = 0;
    // With entries A, B and the new card, the size is 3 and index 1 is B, so the new card flies to
    // B's place. If it is the only entry, it goes to the first anchor, or to the origin when there
    // are no anchors.
    if (entries.size() >= 2) {
        const auto& last = entries[entries.size() - 2];
        target = {last.x, last.y};
        rotation = last.rotation;
        zOrder = last.zOrder;
    }
    // One above the neighbour, so the new card lies on top of it until layOut places the whole
    // hand.
    card->setLocalZOrder(zOrder + 1);
    // The turn and the move start together. The move is the longer one, 0.3 against 0.1 seconds,
    // so the callback at its end finds both finished.
    card->runAction(engine::Spawn::create(
        engine::RotateTo::create(DRAW_ROTATE_SECONDS, rotation),
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(DRAW_MOVE_SECONDS, target)),
                                 engine::CallFunc::create([this] { completeFetchByPlayer(); }))));
}

// Regroups the hand before the spread and hit buttons are worked out. While the hints are still
// wanted, both hints are shown in turn and the message stays open for 0.8 + 0.8 = 1.6 seconds
// more.
void GameScene::completeFetchByPlayer() {
    hand_->layOut(true);
    updatePlayerDeadwood();
    hand_->enableSortButton();
    if (!PlayerDataManager::getInstance()->showTapToSelect()) {
        spreadHit_->showSpreadOrHit();
        completeMessage();
        return;
    }
    showTapToSelect();
    afterDelay(HINT_SECONDS, [this] {
        showTapToDiscard();
        afterDelay(HINT_SECONDS, [this] {
            spreadHit_->showSpreadOrHit();
            completeMessage();
        });
    });
}

// Only a card from the open deck is locked against being discarded again; -1 means that no card is
// locked.
void GameScene::startPlayerDiscard(int deck, int cardNumber) {
    state_.lockedDiscardCard = deck == OPEN_DECK ? cardNumber : -1;
    state_.discardAllowed = true;
}

// Sends the request and closes the turn on screen, but leaves the card in the hand; doDiscard
// moves it. The name must be the card number as text, or no request is sent.
void GameScene::onPlayerDiscardTouch(const std::string& cardName) {
    // Loaded now because doDiscard plays it when the card leaves the hand.
    sounds_->preload(audio.CardOut);
    disablePlayerDiscardOptions();
    const auto card = engine::parseNumber<int>(cardName);
    if (controller && card)
        controller->discardRequestPacket(*card);
    state_.drewFromOpenDeck = false;
    state_.drewThisTurn = false;
    playerTurnCompleted();
}

void GameScene::disablePlayerDiscardOptions() {
    state_.discardAllowed = false;
    state_.lockedDiscardCard = -1;
    hand_->hideDiscardHint();
}

void GameScene::removeHandTouchEvents() {
    hand_->removeAllTouches();
}

void GameScene::playerTurnCompleted() {
    seats_->hideTurn(1);
    SceneLookup::setVisible(SceneLookup::find(rootNode.get(), nodes.TimerPlayer1), false);
    sounds_->stopBeep();
    spreadHit_->hideSpread();
    spreadHit_->hideHits();
}

void GameScene::doDiscard(int cardNumber, bool timedOut, int nextSeat) {
    beginMessage();
    spreadHit_->hideSpread();
    spreadHit_->hideHits();
    state_.drewFromOpenDeck = false;
    state_.drewThisTurn = false;
    sounds_->stopBeep();
    // After a tap, onPlayerDiscardTouch has already done this; after a timeout no tap came, so the
    // permission and the hint are still there to clear.
    if (timedOut)
        disablePlayerDiscardOptions();
    // Removes the card from the manager's list, while the erase below removes it from the scene's
    // list. Both must agree before layOut runs again.
    engine::Node* card = PlayerCardManager::getInstance().removeCard(std::to_string(cardNumber));
    auto& hand = state_.handCardNodes;
    std::erase(hand, card);
    // A card that is not in the hand has nothing to animate, but the turn must still pass on, so
    // the landing step runs directly.
    if (!card) {
        engine::log("table scene: the discarded card " + std::to_string(cardNumber) + " is not in the hand");
        afterDiscardLanded(nextSeat);
        return;
    }
    card->setScale(DISCARD_SCALE);
    card->setLocalZOrder(DISCARD_Z_ORDER);
    hand_->removeCardTouch(card);
    for (auto marker : {colors.Group1, colors.Group2, colors.Group3, colors.Group4, colors.Group5, colors.Group6})
        SceneLookup::setVisible(card->getChildByName(marker), false);
    const float angle = decks_->restingAngle();
    // openDeckCentre is in the root's space, while MoveTo works in the space of the card's parent.
    const engine::Vec2 target = inParentSpace(card, rootNode.get(), state_.openDeckCentre);
    card->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::MoveTo::create(DISCARD_MOVE_SECONDS, target)),
        engine::DelayTime::create(DISCARD_REST_SECONDS), engine::CallFunc::create([this, card, angle, nextSeat] {
            decks_->landOnOpenDeck(card, angle);
            afterDiscardLanded(nextSeat);
        })));
    hand_->enableSortButton();
    sounds_->play(audio.CardOut);
}

void GameScene::afterDiscardLanded(int nextSeat) {
    // Discarding the last card ends the hand by knocking instead of passing the turn.
    if (state_.handCardNodes.empty()) {
        updatePlayerDeadwood();
        afterDelay(KNOCK_DELAY, [this] {
            onKnockButtonTap();
            completeMessage();
        });
        return;
    }
    hand_->layOut(true);
    updatePlayerDeadwood();
    GameState* table = gameState();
    if (!table) {
        completeMessage();
        return;
    }
    // The table works with seats and the display with positions, so the seat is translated before
    // the delay. The message is completed by continueWithOpponentTurn.
    table->setCurrentPlayer(nextSeat);
    const int next = table->getTablePosition(nextSeat);
    afterDelay(NEXT_TURN_DELAY, [this, next] { continueWithOpponentTurn(next, false, -1); });
}

// Closes the turn on screen only: no draw or discard request is sent from here, and discardAllowed
// stays as it is until doDiscard arrives with timedOut set.
void GameScene::onPlayerTimeout() {
    disableBothDeckTouch();
    disablePlayerOptions();
    playerTurnCompleted();
    if (GameState* table = gameState())
        table->disablePass();
    decks_->hideGlowsAndArrows(ARROWS_HIDDEN_BELOW + 1);
}

void GameScene::updatePlayerTimer(float) {
    if (!timers_->tickPlayer())
        onPlayerTimeout();
}

void GameScene::updateOppTimer2(float) {
    timers_->tickOpponent(2);
}

void GameScene::updateOppTimer3(float) {
    timers_->tickOpponent(3);
}

void GameScene::updateOppTimer4(float) {
    timers_->tickOpponent(4);
}

void GameScene::onOpponentFetch(int tablePosition, int deck) {
    beginMessage();
    fans_->showFetch(tablePosition, deck);
}

void GameScene::onOpponentDiscard(int tablePosition, int cardNumber, int nextSeat) {
    beginMessage();
    fans_->showDiscard(tablePosition, cardNumber, nextSeat);
}

void GameScene::arrangeOpponentCards(int tablePosition, bool complete) {
    fans_->arrange(tablePosition, complete);
}

// Gathers the open pile onto the closed deck, then carries out the draw that was waiting for it.
// The message begun here is completed by that draw.
void GameScene::openDeckShuffle(int tablePosition, int deck, Card card, bool hideShuffle) {
    beginMessage();
    if (hideShuffle)
        decks_->hideShuffle();
    auto pendingDraw = [this, tablePosition, deck, card] {
        if (tablePosition == 1)
            showDrawnCard(deck, card);
        else
            fans_->showFetch(tablePosition, deck);
    };
    // The pile is emptied before anything moves, so a touch during the animation finds no open
    // card and the waiting draw cannot take one that is being gathered.
    std::vector<engine::Node*> cards = std::move(state_.openDeckNodes);
    state_.openDeckNodes.clear();
    engine::Node* closedDeck = closedDeckNode.get();
    if (cards.empty() || !closedDeck) {
        SceneLookup::setVisible(closedDeck, true);
        pendingDraw();
        return;
    }
    const engine::Vec2 deckWorld = worldPosition(closedDeck);
    // Shared by the callbacks of all cards. With 5 cards it starts at 5, and the callback that
    // brings it to 0 runs the draw, so the draw happens exactly once.
    auto remaining = std::make_shared<size_t>(cards.size());
    for (engine::Node* node : cards) {
        hand_->removeCardTouch(node);
        // The common goal is in world space and is converted for each card, since their parents
        // may differ.
        const engine::Vec2 target = node->getParent() ? node->getParent()->convertToNodeSpace(deckWorld) : deckWorld;
        node->runAction(engine::Sequence::create(
            engine::EaseIn::create(engine::MoveTo::create(SHUFFLE_MOVE_SECONDS, target), SHUFFLE_EASE_RATE),
            engine::CallFunc::create([this, node, remaining, pendingDraw] {
                auto hidden = [this, node, remaining, pendingDraw] {
                    node->setVisible(false);
                    SceneLookup::setVisible(closedDeckNode.get(), true);
                    if (--*remaining == 0)
                        pendingDraw();
                };
                auto* flip = CardNodes::flip(node, _texts.FlipToBack);
                // A card that cannot flip must still be counted, or the draw would never start and
                // the message would stay open.
                if (!flip) {
                    hidden();
                    return;
                }
                flip->setAnimationEndCallFunc(std::string(_texts.FlipToBack), hidden);
            })));
    }
}
