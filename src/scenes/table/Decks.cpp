/*
 * Runs the two piles on the table: it fills in faces and counts, turns touches and hints on for a
 * turn and off again, and moves cards onto and off the open deck. The open deck's nodes live in
 * the scene state as openDeckNodes, top card last, and record starts that list afresh. The closed
 * deck's parts are looked up by name at each use instead of being kept. The draw-hint count in the
 * same state decides how long the arrows keep appearing.
 */
#include "scenes/table/Decks.h"

#include "online/GameState.h"
#include "platform/engine/Widget.h"
#include "scenes/table/CardNodes.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/HandDisplay.h"
#include "scenes/table/TableSounds.h"

#include <cstdlib>

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& touch = GameScene::_touchEventObjectNames;
const auto& face = GameScene::_cardFaceNames;
const auto& animations = GameScene::_animationNames;

constexpr float EMPTY_OPEN_DECK_ANGLE = 8.0f;
constexpr int MAX_TILT = 10;
constexpr int ONE_SIDE_CHANCE = 1000;
constexpr int NEGATIVE_ABOVE = 498;

} // namespace

// Two draws make the tilt: the first gives 1 to 10, the second 0 to 999, where 499 and up turns it
// negative, 501 cases in 1000. Zero can't come out, so the card is visibly turned.
float randomTilt() {
    const int degrees = std::rand() % MAX_TILT + 1;
    return static_cast<float>(std::rand() % ONE_SIDE_CHANCE > NEGATIVE_ABOVE ? -degrees : degrees);
}

void reparentKeepingPlace(engine::Node* node, engine::Node* newParent, int zOrder) {
    if (!node || !newParent)
        return;
    // Leaving the old parent drops that parent's reference, which may be the last one; this one
    // keeps the node alive until addChild.
    engine::RefPtr<engine::Node> held(node);
    // A position is relative to the parent, so the world point has to be taken while the old
    // parent is still attached.
    const engine::Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                                 : node->getPosition();
    // Passing false leaves the node's running actions in place across the move.
    if (node->getParent())
        node->removeFromParentAndCleanup(false);
    node->setPosition(newParent->convertToNodeSpace(world));
    newParent->addChild(held, zOrder);
}

void Decks::record() {
    auto& state = scene_.state();
    const auto& lookup = scene_.lookup();
    if (engine::Node* centre = lookup.node(nodes.OpenDeckCenter))
        state.openDeckCentre = centre->getPosition();
    // Clearing first keeps a second call from listing "Card1" twice.
    state.openDeckNodes.clear();
    if (engine::Node* first = lookup.child(scene_.getOpenDeckNode(), touch.Card1))
        state.openDeckNodes.push_back(first);
}

engine::Node* Decks::closedDeckChild(std::string_view name) const {
    engine::Node* deck = scene_.getClosedDeckNode();
    return deck ? scene_.lookup().child(deck, name) : nullptr;
}

engine::Node* Decks::closedDeckBack() const {
    return closedDeckChild(face.CardBack);
}

void Decks::showClosedDeckCount(int count) {
    engine::Node* deck = scene_.getClosedDeckNode();
    if (!deck)
        return;
    // A count of zero or less hides the whole deck node with its counter. A positive count changes
    // the text alone and leaves the visibility as it was.
    if (count <= 0) {
        deck->setVisible(false);
        return;
    }
    SceneLookup::setText(closedDeckChild(face.Counter), std::to_string(count));
}

void Decks::showCounter(int count) {
    SceneLookup::setVisible(closedDeckChild(face.counterBg), true);
    engine::Node* counter = closedDeckChild(face.Counter);
    SceneLookup::setVisible(counter, true);
    SceneLookup::setText(counter, std::to_string(count));
}

void Decks::showOpenDeckCards() {
    GameState* table = scene_.gameState();
    if (!table)
        return;
    const CardList cards = table->getOpenDeckCards();
    const auto& deck = scene_.state().openDeckNodes;
    // Nodes and cards are paired by index up to the shorter list: with one node and three cards,
    // the first card alone is shown.
    for (size_t i = 0; i < deck.size() && i < cards.size(); ++i)
        CardNodes::showCard(deck[i], cards[i].getCardNumber());
}

void Decks::flipOpenDeckCards() {
    for (engine::Node* card : scene_.state().openDeckNodes) {
        CardNodes::flip(card, animations.FlipToFront);
        scene_.sounds().play(GameScene::_audioPath.CardFlip);
    }
}

void Decks::setAllTouchEvents() {
    engine::Node* back = closedDeckBack();
    scene_.wireButton(back, true);
    SceneLookup::setVisible(closedDeckChild(face.Blackout), false);
    const auto& deck = scene_.state().openDeckNodes;
    // The top card is the last in the list, and it alone takes touches; the blackout comes off all
    // of them.
    if (!deck.empty())
        scene_.hand().addCardTouch(deck.back());
    for (engine::Node* card : deck)
        SceneLookup::setVisible(card->getChildByName(face.Blackout), false);
}

void Decks::showSelectorGlows() {
    const auto& lookup = scene_.lookup();
    const std::string openGlow = std::string(nodes.RightCardsContainer) + "/" + std::string(nodes.CardSelectorGlow);
    const std::string closedGlow = std::string(nodes.LeftCardsContainer) + "/" + std::string(nodes.CardSelectorGlow);
    if (engine::Node* glow = lookup.node(openGlow)) {
        glow->setVisible(true);
        lookup.runAndPlay(glow, animations.CardSelecterGlowFile, animations.glow, true);
    }
    GameState* table = scene_.gameState();
    const bool closedEmpty = !table || table->getClosedDeckSize() < 1;
    // A missing table counts as an empty closed deck. The shuffle button then takes the place of
    // the closed deck's glow, provided there is a table and it allows a shuffle.
    if (closedEmpty) {
        if (!table || !table->canShuffleDeck())
            return;
        engine::Node* shuffle = lookup.node(nodes.Shuffle);
        if (!shuffle)
            return;
        shuffle->setVisible(true);
        SceneLookup::setTouchEnabled(lookup.child(shuffle, touch.ShuffleBtn), true);
        lookup.runAndPlay(shuffle, animations.ShuffleFile, animations.ShuffleIn, false);
        return;
    }
    if (engine::Node* glow = lookup.node(closedGlow)) {
        glow->setVisible(true);
        lookup.runAndPlay(glow, animations.CardSelecterGlowFile, animations.glow, true);
    }
}

void Decks::showDrawHints() {
    auto& state = scene_.state();
    // Counts 0 and 1 still show the arrows, so starting from 0 two calls show them and leave the
    // count at 2.
    if (state.drawHintCount > 1)
        return;
    const auto& lookup = scene_.lookup();
    if (engine::Node* right = lookup.node(nodes.TakeCardRight)) {
        right->setVisible(true);
        lookup.runAndPlay(right, animations.ArrowFile, animations.ArrowMove, true);
    }
    GameState* table = scene_.gameState();
    if (table && table->getClosedDeckSize() > 0) {
        if (engine::Node* left = lookup.node(nodes.TakeCardLeft)) {
            left->setVisible(true);
            lookup.runAndPlay(left, animations.ArrowFile, animations.ArrowMove, true);
        }
    }
    ++state.drawHintCount;
}

void Decks::hideGlowsAndArrows(int hintLimit) {
    const auto& lookup = scene_.lookup();
    for (auto container : {nodes.LeftCardsContainer, nodes.RightCardsContainer}) {
        engine::Node* glow =
            lookup.node(std::string(container) + "/" + std::string(nodes.CardSelectorGlow));
        SceneLookup::stopActions(glow);
        SceneLookup::setVisible(glow, false);
    }
    auto& state = scene_.state();
    if (state.drawHintCount >= hintLimit)
        return;
    for (auto arrow : {nodes.TakeCardLeft, nodes.TakeCardRight}) {
        engine::Node* node = lookup.node(arrow);
        SceneLookup::stopActions(node);
        SceneLookup::setVisible(node, false);
    }
    // With a limit of 3, a count of 2 hides the arrows once more and becomes 3; later calls with
    // that limit then return above and leave the arrows alone.
    if (state.drawHintCount == 2)
        state.drawHintCount = 3;
}

void Decks::hideShuffle() {
    engine::Node* shuffle = scene_.lookup().node(nodes.Shuffle);
    if (!shuffle)
        return;
    shuffle->setVisible(false);
    engine::Node* button = scene_.lookup().child(shuffle, touch.ShuffleBtn);
    SceneLookup::setTouchEnabled(button, false);
    SceneLookup::stopActions(button);
}

void Decks::disableBothDeckTouch() {
    GameState* table = scene_.gameState();
    if (!table || table->getClosedDeckSize() < 1)
        hideShuffle();
    SceneLookup::setTouchEnabled(closedDeckBack(), false);
    SceneLookup::setVisible(closedDeckChild(face.Blackout), true);
    // Touch is taken from every open card, which covers whichever one was on top when touches were
    // added.
    for (engine::Node* card : scene_.state().openDeckNodes)
        scene_.hand().removeCardTouch(card);
}

// The node leaves the list and loses its touch but stays under its current parent, so the caller
// still has to move it.
engine::RefPtr<engine::Node> Decks::takeTopOpenCard() {
    auto& deck = scene_.state().openDeckNodes;
    if (deck.empty())
        return nullptr;
    engine::RefPtr<engine::Node> top(deck.back());
    deck.pop_back();
    scene_.hand().removeCardTouch(top.get());
    return top;
}

// Ask for the angle before landOnOpenDeck, which adds the card to the list: asked afterwards, the
// first card would get a random tilt instead of the fixed one.
float Decks::restingAngle() const {
    return scene_.state().openDeckNodes.empty() ? EMPTY_OPEN_DECK_ANGLE : randomTilt();
}

void Decks::landOnOpenDeck(engine::Node* card, float angle) {
    auto& deck = scene_.state().openDeckNodes;
    // The new card is drawn one above the present top: a top at 4 puts it at 5. This is read
    // before push_back, after which back() would be the card itself.
    const int zOrder = deck.empty() ? 1 : deck.back()->getLocalZOrder() + 1;
    reparentKeepingPlace(card, scene_.getOpenDeckNode(), zOrder);
    card->setRotation(angle);
    deck.push_back(card);
}
