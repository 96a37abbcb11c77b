#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Node.h"

#include <string>
#include <vector>

class GameScene;

// The player's hand: the card nodes in hand order with their faces, the card touch handlers
// (select, double tap to discard, tap on the open deck to draw), the fan layout through the
// hand manager, the sort button, the deadwood label and the tap hints on "RemoveCard".
class HandDisplay {
public:
    explicit HandDisplay(GameScene& scene) : scene_(scene) {}

    // The dealt hand: the children "Card1" ... of the layout node, each with its own timeline.
    void takeDealtCards(engine::Node* layoutNode, int handSize);
    void showDealtFaces();
    void addDealtTouches();
    void flipDealtCards(std::function<void()> afterLastFlip);

    // A swallowing one-by-one card touch listener on the card's "card_touch".
    void addCardTouch(engine::Node* cardNode);
    void removeCardTouch(engine::Node* cardNode);
    void removeAllTouches();

    // The hand manager lays the fan out again (with the meld grouping when `regroup`).
    void layOut(bool regroup);
    void enableSortButton();
    void setSortButtonImages(bool byRank);
    void onSortTouch();

    int updatePlayerDeadwood();
    void reArrangeInternalNodes();
    void cardFaceUpdated();
    void showTapToSelect();
    void showTapToDiscard();
    void hideDiscardHint();

    // The hand's node of that card number, or null.
    engine::Node* cardNode(int cardNumber) const;
    // The player's card layout node of the running hand.
    engine::Node* layoutNode() const;

private:
    bool onSpriteTouchBegan(engine::Touch* touch, engine::Event* event);
    void onSprtieTouchEnded(engine::Touch* touch, engine::Event* event);
    void selectCard();
    engine::Node* sortButton() const;

    GameScene& scene_;
    engine::Node* layoutNode_ = nullptr;
};
