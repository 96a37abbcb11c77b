/*
 * Lays out the two opponents' card fans and animates their draws and discards. Each fan is a list
 * of node pointers in the scene's state, kept in fan order; a draw or discard changes the list
 * first and re-lays the fan after the card's flight. For that, arrange reads the cards' present
 * places, lets fanPlaces and centredY work out the new ones and starts the moves. When asked to
 * complete, it reports the message done after the last card's moves, or at once for an empty fan.
 */
#include "scenes/table/OpponentFans.h"

#include "online/GameState.h"
#include "platform/engine/EaseActions.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Log.h"
#include "scenes/table/CardNodes.h"
#include "scenes/table/Decks.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/TableSounds.h"

#include <cstdlib>

namespace {

const auto& animations = GameScene::_animationNames;
const auto& texts = GameScene::_texts;
const auto& face = GameScene::_cardFaceNames;

// Sideways offsets of the cards of a fan of n cards, n from 2 to 11.
constexpr std::array<std::array<int, 11>, 10> FAN_OFFSETS{{
    {0, 0},
    {-1, 0, 1},
    {-2, 0, 0, 2},
    {-3, -1, 0, 1, 3},
    {-4, -2, 0, 0, 2, 4},
    {-6, -3, -1, 0, 1, 3, 6},
    {-8, -4, -2, 0, 0, 2, 4, 8},
    {-10, -6, -3, -1, 0, 1, 3, 6, 10},
    {-12, -8, -4, -2, 0, 0, 2, 4, 8, 12},
    {-12, -8, -4, -2, 0, 0, 0, 2, 4, 8, 12},
}};
constexpr int LONGEST_FAN = 11;
constexpr float LEFT_BASE_ANGLE = -90;
constexpr float RIGHT_BASE_ANGLE = 90;
constexpr float ANGLE_STEP = 2;
constexpr float FAN_CARD_SCALE = 0.6f;
constexpr float NEW_CARD_SCALE = 0.9f;
constexpr float OPEN_DECK_SCALE = 0.75f;
constexpr float EMPTY_OPEN_DECK_ANGLE = 8.0f;

float baseAngle(int tablePosition) {
    return tablePosition == 2 ? LEFT_BASE_ANGLE : RIGHT_BASE_ANGLE;
}

// +1 for position 2, -1 for position 3.
float side(int tablePosition) {
    return tablePosition == 2 ? 1.0f : -1.0f;
}

// Slot in the two-element arrays. Any value other than 2 lands in position 3's slot.
int index(int tablePosition) {
    return tablePosition == 2 ? 0 : 1;
}

} // namespace

std::span<const int> OpponentFans::offsets(int cardCount) {
    if (cardCount < 2 || cardCount > LONGEST_FAN)
        return {};
    // Row 0 belongs to two cards, so five cards use row 3. Shorter rows are padded with zeros up
    // to 11, and the span cuts that padding off.
    return std::span<const int>(FAN_OFFSETS[cardCount - 2].data(), static_cast<size_t>(cardCount));
}

// Chains the places from the first card, which keeps its position while each later card steps from
// the one before it. With three cards at position 2, spacing 37 and the first at (100, 200), the
// second goes to (101, 163) and the third to (101, 126). A fan of one or none comes back
// unchanged.
std::vector<FanPlace> OpponentFans::fanPlaces(int tablePosition, std::span<const FanPlace> current, float spacing) {
    const int n = static_cast<int>(current.size());
    std::vector<FanPlace> places(current.begin(), current.end());
    if (n < 2)
        return places;
    const int m = (n - 1) / 2;
    const float base = baseAngle(tablePosition);
    const float sign = side(tablePosition);
    const auto offset = offsets(n);
    for (int i = 0; i < n; ++i) {
        float angle = base + ANGLE_STEP * static_cast<float>(i - m);
        // An even fan has no middle card, so its first half turns one step further back: four
        // cards stand at -4, -2, +2 and +4 degrees from the base angle, five at -4, -2, 0, +2 and
        // +4.
        if (n % 2 == 0 && i <= m)
            angle -= ANGLE_STEP;
        // The even rule would give a pair only -2 and +2, so it is set wider here.
        if (n == 2)
            angle = base + (i == 0 ? -4.0f : 4.0f);
        places[i].rotation = angle;
        places[i].zOrder = tablePosition == 2 ? i + 1 : n - i;
        if (i == 0)
            continue;
        places[i].position.y = places[i - 1].position.y - spacing * sign;
        places[i].position.x = places[i - 1].position.x;
        // offset[i - 1] is the step from the previous card, so the row's last entry is not read.
        // The sign mirrors the curve: position 2 bulges to the right, position 3 to the left.
        if (n != 2 && !offset.empty())
            places[i].position.x -= static_cast<float>(offset[i - 1]) * sign;
    }
    return places;
}

std::vector<float> OpponentFans::centredY(int tablePosition, int count, float anchorY, float spacing) {
    std::vector<float> ys(static_cast<size_t>(count));
    if (count < 1)
        return ys;
    const int m = (count - 1) / 2;
    float c = anchorY;
    // The centre of an even count lies between two cards, hence the half spacing: four cards 37
    // apart at position 2 end at 55.5, 18.5, -18.5 and -55.5 from the anchor.
    if (count % 2 == 0)
        c += tablePosition == 3 ? -spacing / 2 : spacing / 2;
    // Position 3 runs upward from its first card, position 2 downward.
    const float direction = tablePosition == 3 ? 1.0f : -1.0f;
    for (int i = 0; i < count; ++i)
        ys[i] = c + direction * static_cast<float>(i - m) * spacing;
    return ys;
}

// The list is emptied even when layoutNode is null, so no pointers from an earlier deal stay in
// it.
void OpponentFans::takeDealtCards(int tablePosition, engine::Node* layoutNode) {
    auto& list = cards(tablePosition);
    list.clear();
    layoutNodes_[index(tablePosition)] = layoutNode;
    if (!layoutNode)
        return;
    layoutNode->setVisible(true);
    for (const auto& child : layoutNode->getChildren()) {
        child->setVisible(true);
        list.push_back(child.get());
    }
}

std::vector<engine::Node*>& OpponentFans::cards(int tablePosition) {
    return scene_.state().opponentCardNodes[index(tablePosition)];
}

engine::Node* OpponentFans::layoutNode(int tablePosition) const {
    if (engine::Node* known = layoutNodes_[index(tablePosition)])
        return known;
    GameState* table = scene_.gameState();
    return table ? scene_.lookup().node(table->getPlayerCardLayoutName(tablePosition == 2 ? 2 : 3)) : nullptr;
}

void OpponentFans::arrange(int tablePosition, bool complete) {
    auto& list = cards(tablePosition);
    const int n = static_cast<int>(list.size());
    const auto& anchors = scene_.state().handAnchors;
    const int anchorIndex = tablePosition == 2 ? 1 : 2;
    const engine::Vec2 anchor = anchorIndex < static_cast<int>(anchors.size()) ? anchors[anchorIndex] : engine::Vec2();
    auto done = [this, complete] {
        if (complete)
            scene_.completeMessage();
    };
    if (n == 0) {
        done();
        return;
    }
    if (n == 1) {
        list[0]->runAction(engine::Spawn::create(engine::RotateTo::create(0.1f, baseAngle(tablePosition)),
                                                 engine::Sequence::create(
                                                     engine::EaseBackOut::create(engine::MoveTo::create(0.2f, anchor)),
                                                     engine::CallFunc::create(done))));
        return;
    }
    std::vector<FanPlace> current;
    for (engine::Node* card : list)
        current.push_back({card->getRotation(), card->getPosition(), card->getLocalZOrder()});
    const float spacing = scene_.layout().opponentFanSpacing(n);
    const auto places = fanPlaces(tablePosition, current, spacing);
    // Shorter fans first open to the chained places, then slide in y alone until they are centred
    // on the anchor. Eleven cards skip the second move and stay hung from the first card's present
    // position.
    std::vector<float> ys;
    if (n < LONGEST_FAN)
        ys = centredY(tablePosition, n, anchor.y, spacing);
    for (int i = 0; i < n; ++i) {
        engine::Node* card = list[i];
        card->setLocalZOrder(places[i].zOrder);
        std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
        steps.push_back(engine::EaseBackOut::create(engine::MoveTo::create(0.3f, places[i].position)));
        if (!ys.empty())
            steps.push_back(engine::EaseBackOut::create(
                engine::MoveTo::create(0.2f, engine::Vec2(places[i].position.x, ys[i]))));
        // Only one card carries the callback; on every card it would report the message complete n
        // times.
        const bool last = i == n - 1;
        if (last)
            steps.push_back(engine::CallFunc::create(done));
        card->runAction(engine::Spawn::create(engine::RotateTo::create(0.1f, places[i].rotation),
                                              engine::Sequence::create(std::move(steps))));
    }
}

// The drawn card goes under the fan's layout node and to the end of the list, then flies to the
// place of the card before it. Spreading the fan and completing the message are left to arrange,
// which also runs when there is no card or node to move.
void OpponentFans::showFetch(int tablePosition, int deck) {
    auto& list = cards(tablePosition);
    engine::Node* parent = layoutNode(tablePosition);
    engine::RefPtr<engine::Node> card;
    const bool fromOpenDeck = deck == 1;
    if (fromOpenDeck) {
        card = scene_.decks().takeTopOpenCard();
    } else {
        if (GameState* table = scene_.gameState())
            scene_.decks().showClosedDeckCount(table->getClosedDeckSize());
        card = CardNodes::create();
        if (card) {
            card->setScale(NEW_CARD_SCALE);
            engine::Node* back = scene_.decks().closedDeckBack();
            const engine::Vec2 world = back && back->getParent() ? back->getParent()->convertToWorldSpace(back->getPosition())
                                                                 : engine::Vec2();
            card->setPosition(parent ? parent->convertToNodeSpace(world) : world);
        }
    }
    scene_.sounds().play(GameScene::_audioPath.CardFlip);
    if (!card || !parent) {
        arrange(tablePosition, true);
        return;
    }
    if (card->getParent())
        reparentKeepingPlace(card.get(), parent, card->getLocalZOrder());
    else
        parent->addChild(card);
    list.push_back(card.get());
    if (list.size() < 2) {
        arrange(tablePosition, true);
        return;
    }
    engine::Node* previous = list[list.size() - 2];
    auto then = engine::CallFunc::create([this, tablePosition, node = card.get(), fromOpenDeck] {
        if (fromOpenDeck)
            CardNodes::flip(node, texts.FlipToBack);
        arrange(tablePosition, true);
    });
    card->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, previous->getPosition())),
                                 then),
        engine::RotateTo::create(0.1f, previous->getRotation()), engine::ScaleTo::create(0.1f, FAN_CARD_SCALE)));
}

void OpponentFans::showDiscard(int tablePosition, int cardNumber, int nextSeat) {
    auto& list = cards(tablePosition);
    if (list.empty()) {
        engine::log("table scene: an opponent discards from an empty fan");
        finishDiscard(tablePosition, nullptr, nextSeat);
        return;
    }
    // With two or more cards index 0 is never taken, so the card from which fanPlaces chains
    // stays. For ten cards r runs from 0 to 9: 0 to 3 take index 1, 4 takes 2 and 9 takes 7.
    size_t taken = 0;
    if (list.size() >= 2) {
        const int r = std::rand() % static_cast<int>(list.size());
        taken = r >= 3 ? static_cast<size_t>(r - 2) : 1;
    }
    engine::Node* card = list[taken];
    // Removed before the flight, so that re-laying the fan meanwhile does not pull this card back.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(taken));
    CardNodes::showCard(card, cardNumber);
    const float angle = randomTilt();
    // The open deck lies in the scene's space; the card's move is in its own parent's space.
    engine::Vec2 target = scene_.state().openDeckCentre;
    if (card->getParent() && scene_.getRootNode())
        target = card->getParent()->convertToNodeSpace(scene_.getRootNode()->convertToWorldSpace(target));
    scene_.sounds().play(GameScene::_audioPath.CardOut);
    card->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, target)),
                                 engine::CallFunc::create([this, tablePosition, card, nextSeat, angle] {
                                     CardNodes::flip(card, animations.FlipToFront);
                                     // Read before the card lands, so it cannot count itself. The
                                     // first card on an empty deck gets the fixed tilt, later ones
                                     // the random angle they turned to in flight.
                                     const bool empty = scene_.state().openDeckNodes.empty();
                                     scene_.decks().landOnOpenDeck(card, empty ? EMPTY_OPEN_DECK_ANGLE : angle);
                                     finishDiscard(tablePosition, card, nextSeat);
                                 })),
        engine::RotateTo::create(0.1f, angle), engine::ScaleTo::create(0.1f, OPEN_DECK_SCALE)));
}

// The next player is set before either continuation runs. When it is the player's own turn, the
// fan closes up with complete false, so its last move does not report the message done, and the
// turn goes on while the cards still move. For an opponent's turn the discarding position is
// passed on instead of being arranged here.
void OpponentFans::finishDiscard(int tablePosition, engine::Node*, int nextSeat) {
    GameState* table = scene_.gameState();
    if (!table) {
        scene_.completeMessage();
        return;
    }
    const int next = table->getTablePosition(nextSeat);
    table->setCurrentPlayer(nextSeat);
    if (next == 1) {
        table->setFetchCompleted(false);
        arrange(tablePosition, false);
        scene_.continueWithPlayerTurn();
        return;
    }
    scene_.continueWithOpponentTurn(next, true, tablePosition);
}
