/*
 * Keeps the player's hand on the table: it collects the dealt card nodes, shows and flips them,
 * turns touches into selecting or discarding, and lays the cards out. The nodes, timelines and
 * touch flags live in the scene's state, which the turn code changes too, while positions and
 * selection are held by PlayerCardManager. takeDealtCards has to run first, because the other
 * dealing steps work on the lists it fills. A touch records the card's index when it begins and is
 * acted on when it ends, either here or by calling back into the scene.
 */
#include "scenes/table/HandDisplay.h"

#include "cards/PlayerCardManager.h"
#include "online/GameState.h"
#include "platform/engine/Button.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/CardNodes.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/SpreadHitButtons.h"

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& touchNames = GameScene::_touchEventObjectNames;
const auto& face = GameScene::_cardFaceNames;
const auto& animations = GameScene::_animationNames;
const auto& settings = GameConstants::_gameSetting;

// Dealt cards are stacked from here upwards: card 1 gets 89 and card 5 gets 93, so each covers the
// one before it.
constexpr int FIRST_HAND_Z_ORDER = 89;
constexpr size_t SORTABLE_ABOVE = 3;

PlayerCardManager& manager() {
    return PlayerCardManager::getInstance();
}

engine::Node* touchArea(engine::Node* cardNode) {
    return cardNode ? cardNode->getChildByName(face.card_touch) : nullptr;
}

} // namespace

// The lists are cleared even when layoutNode is null, so nodes of an earlier hand never linger in
// them.
void HandDisplay::takeDealtCards(engine::Node* layoutNode, int handSize) {
    auto& state = scene_.state();
    layoutNode_ = layoutNode;
    state.handCardNodes.clear();
    state.handCardTimelines.clear();
    if (!layoutNode)
        return;
    layoutNode->setVisible(true);
    for (int i = 1; i <= handSize; ++i) {
        engine::Node* card = scene_.lookup().child(layoutNode, std::string(nodes.Card) + std::to_string(i));
        // A missing node is skipped, which leaves the list shorter than the hand. showDealtFaces
        // and addDealtTouches then see the sizes differ and do nothing.
        if (!card)
            continue;
        card->setLocalZOrder(FIRST_HAND_Z_ORDER + i - 1);
        state.handCardNodes.push_back(card);
        state.handCardTimelines.push_back(scene_.lookup().runTimeline(card, animations.CardFile));
    }
}

engine::Node* HandDisplay::layoutNode() const {
    return layoutNode_;
}

void HandDisplay::showDealtFaces() {
    GameState* table = scene_.gameState();
    auto& hand = scene_.state().handCardNodes;
    // Faces are matched to nodes by index, so with unequal counts cards could show the wrong face
    // or the index could run past the end.
    if (!table || hand.size() != table->getPlayerCards().size())
        return;
    const CardList cards = table->getPlayerCards();
    for (size_t i = 0; i < hand.size(); ++i)
        CardNodes::showCard(hand[i], cards[i].getCardNumber());
}

void HandDisplay::addDealtTouches() {
    GameState* table = scene_.gameState();
    auto& hand = scene_.state().handCardNodes;
    if (!table || hand.size() != table->getPlayerCards().size())
        return;
    for (engine::Node* card : hand)
        addCardTouch(card);
}

// The callback hangs on the last timeline that really started, and all start together. If none
// starts, it is called at once, so the dealing sequence never waits for a flip that will not come.
void HandDisplay::flipDealtCards(std::function<void()> afterLastFlip) {
    auto& state = scene_.state();
    engine::ActionTimeline* last = nullptr;
    for (auto& timeline : state.handCardTimelines)
        if (timeline && scene_.lookup().play(timeline.get(), animations.FlipToFront, false, animations.CardFile))
            last = timeline.get();
    if (!last) {
        afterLastFlip();
        return;
    }
    last->setAnimationEndCallFunc(std::string(animations.FlipToFront), std::move(afterLastFlip));
}

void HandDisplay::addCardTouch(engine::Node* cardNode) {
    engine::Node* area = touchArea(cardNode);
    if (!area)
        return;
    auto* dispatcher = scene_.getEventDispatcher();
    // Clears an earlier listener first, so that adding touches twice to one card does not make
    // each tap count twice.
    dispatcher->removeEventListenersForTarget(area);
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Cards in the hand overlap. Swallowing stops a touch taken by the upper card from reaching
    // those below it.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onSpriteTouchBegan(touch, event);
    };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onSprtieTouchEnded(touch, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, area);
}

void HandDisplay::removeCardTouch(engine::Node* cardNode) {
    if (engine::Node* area = touchArea(cardNode))
        scene_.getEventDispatcher()->removeEventListenersForTarget(area);
}

void HandDisplay::removeAllTouches() {
    for (engine::Node* card : scene_.state().handCardNodes)
        removeCardTouch(card);
}

// Returning true claims the touch, and only then does onSprtieTouchEnded follow for it.
bool HandDisplay::onSpriteTouchBegan(engine::Touch* touch, engine::Event* event) {
    auto* area = event ? event->getCurrentTarget() : nullptr;
    if (!area || !touch)
        return false;
    // Tested in the area's own space, so the bounds stay right for a card that is rotated or
    // scaled.
    const engine::Vec2 local = area->convertToNodeSpace(touch->getLocation());
    const engine::Size size = area->getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height)
        return false;
    engine::Node* card = area->getParent();
    // An open deck card is claimed without a selection, since it is not part of the hand; the end
    // of the touch turns it into a draw.
    if (!card || (card->getParent() && card->getParent()->getName() == touchNames.OpenDeck))
        return true;
    if (!card->getName().starts_with('b'))
        scene_.state().selectedCardIndex = manager().getCardIndex(card->getName());
    return true;
}

// Sorts out what was touched in a fixed order: open deck, spread box, then hand card. The index
// noted at the start of the touch is reset to -1 after a hand card, so it cannot carry over to the
// next touch.
void HandDisplay::onSprtieTouchEnded(engine::Touch*, engine::Event* event) {
    auto* area = event ? event->getCurrentTarget() : nullptr;
    engine::Node* card = area ? area->getParent() : nullptr;
    auto& state = scene_.state();
    if (!card || card->getName().empty()) {
        state.selectedCardIndex = -1;
        return;
    }
    if (card->getParent() && card->getParent()->getName() == touchNames.OpenDeck) {
        scene_.onOpenDeckTouch();
        return;
    }
    const std::string& name = card->getName();
    // Cards whose names carry these prefixes do not react to taps here.
    if (name.starts_with(touchNames.Spread.substr(0, 2)) || name.starts_with("bx")) {
        state.selectedCardIndex = -1;
        return;
    }
    // The lock needs both the flag and the number: after drawing 17 from the open deck, 17 can be
    // selected but not discarded this turn.
    const bool locked = state.drewFromOpenDeck && CardNodes::cardNumberOf(card) == state.lockedDiscardCard;
    if (!state.discardAllowed || locked) {
        selectCard();
    } else if (manager().isDoubleTapped(state.selectedCardIndex)) {
        // Cleared before the scene is called, so another tap can only select and cannot send a
        // second discard.
        state.discardAllowed = false;
        scene_.onPlayerDiscardTouch(name);
    } else {
        selectCard();
    }
    state.selectedCardIndex = -1;
}

// The hit hint is checked only once the draw is complete. The layout then runs without regrouping,
// so a tap does not reorder the hand.
void HandDisplay::selectCard() {
    manager().selectSingleCard(scene_.state().selectedCardIndex);
    if (GameState* table = scene_.gameState(); table && table->isFetchedCompleted())
        scene_.checkAndShowTapToHit();
    layOut(false);
}

// regroup is true after the hand or its sorting has changed, and false for a mere selection.
// Without a table the cards are sorted by rank.
void HandDisplay::layOut(bool regroup) {
    GameState* table = scene_.gameState();
    const std::string sortWord = table ? table->getSortDetails() : std::string(settings.BYRANK);
    engine::Node* label = SceneLookup::find(scene_.getRootNode(), nodes.Spread);
    manager().arrangePlayerCardsOnScreen(scene_.state().handAnchors, regroup, sortWord,
                                         scene_.state().sceneFileName, label);
}

engine::Node* HandDisplay::sortButton() const {
    return scene_.lookup().node(std::string(nodes.SortBy) + "/" + std::string(touchNames.SortBy));
}

void HandDisplay::enableSortButton() {
    // Sorting needs more than 3 cards, so the button works from 4 upwards and is switched off
    // again as the hand shrinks.
    SceneLookup::setTouchEnabled(sortButton(), scene_.state().handCardNodes.size() > SORTABLE_ABOVE);
}

void HandDisplay::setSortButtonImages(bool byRank) {
    auto* button = dynamic_cast<engine::ui::Button*>(sortButton());
    if (!button)
        return;
    if (byRank)
        button->loadTextures(std::string(animations.RankBtnImage), std::string(animations.RankBtnClickedImage));
    else
        button->loadTextures(std::string(animations.SuitBtnImage), std::string(animations.SuitBtnClickedImage));
}

// Switches between rank and suit. The choice goes to both the player's data and the table, and it
// must reach the table before layOut, which reads the sort word from there.
void HandDisplay::onSortTouch() {
    Player* player = PlayerDataManager::getInstance()->getCurrentPlayerData();
    const bool nowByRank = player->getSortDetails() != settings.BYRANK;
    const std::string word(nowByRank ? settings.BYRANK : settings.BYSUIT);
    setSortButtonImages(nowByRank);
    player->setSortDetails(word);
    if (GameState* table = scene_.gameState())
        table->setSortDetails(word);
    layOut(true);
}

int HandDisplay::updatePlayerDeadwood() {
    GameState* table = scene_.gameState();
    const int points = table ? table->calculateDeadWoodPoints() : 0;
    const std::string path = std::string(nodes.Deadwood) + "/" + std::string(nodes.DeadwoodLabel);
    SceneLookup::setText(scene_.lookup().node(path), std::to_string(points));
    return points;
}

// Puts the nodes in the order of the table's sorted groups by swapping each match to the front of
// the unsorted rest. With nodes 5, 9, 7 and groups (7), (5, 9), the list becomes 7, 9, 5 and then
// 7, 5, 9.
void HandDisplay::reArrangeInternalNodes() {
    GameState* table = scene_.gameState();
    if (!table)
        return;
    auto& hand = scene_.state().handCardNodes;
    size_t next = 0;
    for (const CardList& group : table->getCurrentSortedCards())
        for (const Card& card : group) {
            const std::string name = std::to_string(card.getCardNumber());
            // Starts at next, so nodes already placed are not moved again. A card without a node
            // leaves next where it is.
            for (size_t i = next; i < hand.size(); ++i)
                if (hand[i]->getName() == name) {
                    std::swap(hand[i], hand[next++]);
                    break;
                }
        }
}

// Reloads the front image of cards in the hand and on the open pile; nodes without a positive card
// number are skipped.
void HandDisplay::cardFaceUpdated() {
    auto reload = [this](engine::Node* card) {
        const int number = CardNodes::cardNumberOf(card);
        if (number > 0)
            GameScene::loadCardImageFromFile(number, card->getChildByName(face.CardFront));
    };
    for (engine::Node* card : scene_.state().handCardNodes)
        reload(card);
    for (engine::Node* card : scene_.state().openDeckNodes)
        reload(card);
}

void HandDisplay::showTapToSelect() {
    engine::Node* hint = scene_.lookup().node(nodes.RemoveCard);
    if (!hint)
        return;
    hint->setVisible(true);
    // Both hints share this node, so whatever the other one still has running is stopped before
    // the new animation starts.
    hint->stopAllActions();
    scene_.lookup().runAndPlay(hint, animations.DragFlowFile, animations.Tap, false);
}

void HandDisplay::showTapToDiscard() {
    engine::Node* hint = scene_.lookup().node(nodes.RemoveCard);
    if (!hint)
        return;
    hint->setVisible(true);
    hint->stopAllActions();
    scene_.lookup().runAndPlay(hint, animations.DragFlowFile, animations.DoubleTap, false);
}

void HandDisplay::hideDiscardHint() {
    engine::Node* hint = SceneLookup::find(scene_.getRootNode(), nodes.RemoveCard);
    if (!hint)
        return;
    hint->setVisible(false);
    hint->stopAllActions();
}

// Finds the card by its node name, which is the number as text; null means the card is not in the
// hand.
engine::Node* HandDisplay::cardNode(int cardNumber) const {
    const std::string name = std::to_string(cardNumber);
    for (engine::Node* card : scene_.state().handCardNodes)
        if (card->getName() == name)
            return card;
    return nullptr;
}
