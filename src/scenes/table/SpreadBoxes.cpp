/*
 * Moves card nodes out of the player's hand or an opponent's fan into numbered table boxes, and
 * works out where each box and card lies. A player's move runs from a button to a packet, and the
 * later doSpread or doHit call does the moving and ends in playerCardsLanded. An opponent's move
 * waits for a banner delay, takes nodes from the fan and ends in rearrangeOpponentFan. The box
 * lists change as soon as a move starts while the nodes are still travelling, so positions read
 * from them are final only after the landing. Rejected moves still complete their message.
 */
#include "scenes/table/SpreadBoxes.h"

#include "cards/PlayerCardManager.h"
#include "online/GameControllerInterface.h"
#include "online/GameState.h"
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/EaseActions.h"
#include "platform/engine/Helper.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "scenes/table/TableNodes.h"

#include <cmath>
#include <memory>

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// A landing runs move, turn and scale in sequence, 0.5 + 0.1 + 0.1 = 0.7 seconds. The player's
// message completes 0.5 seconds later, about 1.2 seconds after the cards set off.
constexpr float MOVE_SECONDS = 0.5f;
constexpr float TURN_SECONDS = 0.1f;
constexpr float SHIFT_PAUSE_SECONDS = 0.5f;
constexpr float AFTER_LANDING_SECONDS = 0.5f;
constexpr float OPPONENT_SPREAD_SECONDS = 0.8f;
constexpr float OPPONENT_HIT_SECONDS = 0.5f;
// Marker and card places come through different transforms; a hair apart is the same row.
constexpr float SAME_PLACE = 0.5f;

std::string text(std::string_view view) {
    return std::string(view);
}

// Counts down the cards of one move; the last one to arrive runs `done`.
std::function<void()> whenAll(size_t count, std::function<void()> done) {
    // The returned function is copied into several actions, so the counter and the callback sit
    // behind shared pointers that all copies use. With a count of 3, the first two calls leave 2
    // and 1 and return, and the third reaches 0 and runs the callback. A count of 0 never runs it,
    // so callers must handle an empty move themselves.
    auto left = std::make_shared<size_t>(count);
    auto shared = std::make_shared<std::function<void()>>(std::move(done));
    return [left, shared] {
        // Testing for zero first keeps the unsigned counter from wrapping and makes extra calls
        // harmless.
        if (*left == 0 || --*left > 0)
            return;
        if (*shared)
            (*shared)();
    };
}

} // namespace

// hitPending is kept as a reference, so writes here change the caller's own flag, which must
// outlive this object.
SpreadBoxes::SpreadBoxes(Node* host, float cardScale, bool& hitPending, Listener& listener)
    : host(host), cardScale(cardScale), listener(listener), hitPending(hitPending) {}

// Boxes count from 1 while the array counts from 0. A number out of range gives a shared empty
// list, so callers can ask for a neighbour without checking it first.
const std::vector<RefPtr<Node>>& SpreadBoxes::boxNodes(int box) const {
    static const Nodes none;
    return box >= 1 && box <= BOX_COUNT ? spreadBoxNodes[box - 1] : none;
}

std::string SpreadBoxes::boxName(int box) const {
    return text(_names.boxPrefix) + std::to_string(box);
}

bool SpreadBoxes::validBox(int box, std::string_view what) const {
    if (box >= 1 && box <= BOX_COUNT)
        return true;
    engine::log("table: " + text(what) + " names box " + std::to_string(box) + ", not 1-9; ignored");
    return false;
}

void SpreadBoxes::complete() {
    listener.completeMessage();
}

// Row 2 with "Right" looks up "SpreadRow2Right". A missing marker is logged and returned as null,
// which callers must test.
Node* SpreadBoxes::rowMarker(int row, std::string_view side) const {
    const std::string name = text(_names.rowPrefix) + std::to_string(row) + text(side);
    Node* marker = engine::ui::Helper::seekNodeByName(host, name);
    if (!marker)
        engine::log("table: no spread row marker \"" + name + "\"");
    return marker;
}

// A marker's position is relative to its own parent, while cards are placed relative to the
// player's card layout, so the point goes through world space to become comparable. Without a
// layout or a parent the raw position is used, and a null marker gives the zero point.
Vec2 SpreadBoxes::inPlayerLayout(Node* marker) const {
    if (!marker)
        return Vec2::ZERO;
    Node* layout = listener.playerCardLayout();
    Node* parent = marker->getParent();
    if (!layout || !parent || parent == layout)
        return marker->getPosition();
    return layout->convertToNodeSpace(parent->convertToWorldSpace(marker->getPosition()));
}

// The start follows from live node positions, so the box before must be at rest. With its last
// card at x 400 and three new cards, the box would start at 400 + 75 = 475 and needs 475 + 3 × 35
// = 580. A right marker at 580 or beyond keeps it in the row; one at 579 sends it to the next
// row's left marker.
Vec2 SpreadBoxes::getSpreadBoxPosition(int box, int cardCount, std::optional<Vec2> lastCard) const {
    if (box <= 1 && !lastCard)
        return inPlayerLayout(engine::ui::Helper::seekNodeByName(host, _names.rowOneLeft));
    if (!lastCard) {
        const Nodes& before = boxNodes(box - 1);
        if (before.empty())
            return inPlayerLayout(engine::ui::Helper::seekNodeByName(host, _names.rowOneLeft));
        lastCard = before.back()->getPosition();
    }
    const Vec2 last = *lastCard;
    int row = 0;
    // The row is not stored anywhere, so it is recovered by matching the last card's height
    // against the right markers.
    for (int r = 1; r <= ROW_COUNT && row == 0; ++r) {
        Node* right = rowMarker(r, _names.right);
        if (right && std::abs(inPlayerLayout(right).y - last.y) < SAME_PLACE)
            row = r;
    }
    const float x = last.x + BOX_OFFSET;
    Node* rowRight = row > 0 ? rowMarker(row, _names.right) : nullptr;
    // When no row matched, row is still 0 and row + 1 leads to the first row's left marker.
    if (row == 0 || (rowRight && inPlayerLayout(rowRight).x < x + static_cast<float>(cardCount) * CARD_SPACING)) {
        // Box does not fit the row: the next row starts it. Without a row to go to it stays put.
        if (row < ROW_COUNT)
            if (Node* nextLeft = rowMarker(row + 1, _names.left))
                return inPlayerLayout(nextLeft);
    }
    return {x, last.y};
}

// The callback is last in the sequence, so it runs once the card is in place, upright and at box
// scale. The target must be in the coordinates of the card's parent.
void SpreadBoxes::landCard(Node* card, Vec2 target, std::function<void()> arrived) {
    card->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::MoveTo::create(MOVE_SECONDS, target)),
        engine::RotateTo::create(TURN_SECONDS, 0), engine::ScaleTo::create(TURN_SECONDS, cardScale),
        engine::CallFunc::create(std::move(arrived))));
}

void SpreadBoxes::flip(Node* card, std::function<void()> then) {
    tablenodes::playOnce(card, text(_names.cardFile), text(_names.flipToFront), std::move(then));
}

// Only sends the request. The meld's nodes leave the hand in doSpread.
void SpreadBoxes::onSpreadButton() {
    GameState* table = listener.gameState();
    GameControllerInterface* controller = listener.controller();
    if (!table || !controller)
        return;
    const std::vector<Card> meld = PlayerCardManager::getInstance().getFirstGroupedCards();
    if (meld.empty())
        return;
    controller->sendSpreadPacket(table->getAvailableSpreadbox(), meld);
}

// The pending mark blocks a second press until playerCardsLanded or a rejected hit clears it.
void SpreadBoxes::onHitButton(bool drewThisTurn) {
    GameState* table = listener.gameState();
    GameControllerInterface* controller = listener.controller();
    if (!drewThisTurn || hitPending || !table || !controller)
        return;
    const int card = PlayerCardManager::getInstance().getSelectedCard();
    if (card < 0)
        return;
    // The lowest box that accepts the card wins: if boxes 3 and 5 both do, the packet names box 3.
    for (int box = 1; box <= BOX_COUNT; ++box) {
        if (!table->isHitAllowed(box, card))
            continue;
        // Set before sending, so that a reply handled within the call could clear the mark without
        // it being set again afterwards.
        hitPending = true;
        controller->sendHitPacket(box, std::to_string(card));
        return;
    }
}

// Shared end of the player's spreads and hits. The hand is refreshed at once, and the knock or
// button check follows after the delay. The pending mark drops only after that check, and
// completion comes last. The delayed callback uses this object, so it must still exist when the
// host runs it.
void SpreadBoxes::playerCardsLanded() {
    listener.handChanged();
    tablenodes::after(host, AFTER_LANDING_SECONDS, [this] {
        if (listener.handIsEmpty())
            listener.knock();
        else
            listener.checkSpreadAndHit();
        hitPending = false;
        complete();
    });
}

void SpreadBoxes::doSpread(int box) {
    if (!validBox(box, "a spread")) {
        complete();
        return;
    }
    // The nodes are taken from the hand manager here and from the scene's own hand list by
    // detachFromHand below; both have to let go of a card.
    Nodes meld = PlayerCardManager::getInstance().removeFirstAvailableGroup();
    if (meld.empty()) {
        engine::log("table: a spread into box " + std::to_string(box) + " with no meld in hand; ignored");
        complete();
        return;
    }
    Nodes& target = spreadBoxNodes[box - 1];
    const Vec2 start = getSpreadBoxPosition(box, static_cast<int>(meld.size()));
    // One shared countdown serves the whole meld, so the landing step runs once and not per card.
    auto landed = whenAll(meld.size(), [this] { playerCardsLanded(); });
    for (size_t i = 0; i < meld.size(); ++i) {
        Node* card = meld[i].get();
        listener.detachFromHand(card);
        card->setName(boxName(box));
        for (std::string_view marker : PlayerCardManager::_colorGroupNodes)
            if (Node* group = card->getChildByName(marker))
                group->setVisible(false);
        // The box owns the card from here on, before the animation begins. With a start at x 200,
        // three cards head for 200, 235 and 270.
        target.push_back(meld[i]);
        listener.boxesChanged();
        landCard(card, {start.x + static_cast<float>(i) * CARD_SPACING, start.y}, landed);
    }
    tablenodes::playSound(_names.cardOutSound);
}

// Changes the parent without a visible jump: the world position is read while the old parent still
// applies and converted back under the new one.
void SpreadBoxes::moveToPlayerLayout(Node* card) {
    Node* layout = listener.playerCardLayout();
    Node* parent = card->getParent();
    if (!layout || parent == layout)
        return;
    const Vec2 world = parent ? parent->convertToWorldSpace(card->getPosition()) : card->getPosition();
    // Holds a reference while the card has no parent, since removing it could otherwise release
    // the last one.
    RefPtr<Node> keep(card);
    if (parent)
        parent->removeChild(card, false);
    layout->addChild(keep);
    card->setPosition(layout->convertToNodeSpace(world));
}

void SpreadBoxes::onOpponentSpread(int box, const CardList& cards, int tablePosition) {
    if (!validBox(box, "an opponent's spread") || cards.empty() || !listener.opponentCardLayout(tablePosition)) {
        // validBox has already logged a bad box number, so this message covers only the other
        // reasons and a rejection is logged once.
        if (box >= 1 && box <= BOX_COUNT)
            engine::log("table: a spread of seat " + std::to_string(tablePosition) + " without cards or seat; ignored");
        complete();
        return;
    }
    const std::string seatNode = text(_names.spreadPlayer) + std::to_string(tablePosition);
    Node* banner = engine::ui::Helper::seekNodeByName(host, seatNode);
    if (banner) {
        banner->setVisible(true);
        tablenodes::playOnce(banner, text(_names.spreadAndHitFolder) + seatNode + ".csb", text(_names.show));
    }
    // The cards are captured by value because the caller's list may be gone when the delay ends.
    // The start is also worked out only then, from the positions at that moment.
    tablenodes::after(host, OPPONENT_SPREAD_SECONDS, [this, box, cards, tablePosition, banner] {
        tablenodes::playSound(_names.cardOutSound);
        if (banner)
            banner->setVisible(false);
        const Vec2 start = getSpreadBoxPosition(box, static_cast<int>(cards.size()));
        Nodes& target = spreadBoxNodes[box - 1];
        Nodes moving;
        for (size_t i = 0; i < cards.size(); ++i) {
            // The fan can run out before the list of cards does; the cards already taken still go
            // into the box.
            RefPtr<Node> card = listener.takeOpponentFanCard(tablePosition);
            if (!card)
                break;
            listener.setCardFace(card.get(), cards[i]);
            moveToPlayerLayout(card.get());
            card->setLocalZOrder(static_cast<int>(i) + 1);
            target.push_back(card);
            moving.push_back(card);
            listener.boxesChanged();
        }
        // With nothing to animate no countdown would ever fire, so the fan is re-laid directly,
        // which completes the message.
        if (moving.empty()) {
            listener.rearrangeOpponentFan(tablePosition);
            return;
        }
        // Counts the nodes actually taken, not the cards announced; with 3 announced and 2 taken,
        // a count of 3 would never reach zero. The flips drive the countdown, so the landings get
        // an empty callback.
        auto flipped = whenAll(moving.size(), [this, tablePosition] { listener.rearrangeOpponentFan(tablePosition); });
        for (size_t i = 0; i < moving.size(); ++i) {
            Node* card = moving[i].get();
            landCard(card, {start.x + static_cast<float>(i) * CARD_SPACING, start.y}, [] {});
            flip(card, flipped);
            card->setName(boxName(box));
            listener.addCardTouch(card);
        }
    });
}

// The box must already hold cards, because a hit is placed relative to its first or last one. A
// rejection also clears the pending mark, or the hit button would stay blocked.
void SpreadBoxes::doHit(int box, const std::string& cards) {
    const CardList hitCards = parseCardList(cards);
    if (!validBox(box, "a hit") || spreadBoxNodes[box - 1].empty() || hitCards.empty()) {
        if (box >= 1 && box <= BOX_COUNT)
            engine::log("table: a hit on empty box " + std::to_string(box) + " or without a card; ignored");
        hitPending = false;
        complete();
        return;
    }
    // Position 1 stands for the player in shiftSpreadBoxes; other values take the opponent path.
    shiftSpreadBoxes(box, hitCards, 1);
}

void SpreadBoxes::onOpponentHit(int box, const CardList& cards, int tablePosition) {
    if (!validBox(box, "an opponent's hit") || spreadBoxNodes[box - 1].empty() || cards.empty() ||
        !listener.opponentCardLayout(tablePosition)) {
        if (box >= 1 && box <= BOX_COUNT)
            engine::log("table: a hit of seat " + std::to_string(tablePosition) + " on box " + std::to_string(box) +
                        " without cards, seat or box; ignored");
        complete();
        return;
    }
    const std::string seatNode = text(_names.hitPlayer) + std::to_string(tablePosition);
    if (Node* banner = engine::ui::Helper::seekNodeByName(host, seatNode)) {
        banner->setVisible(true);
        // The banner hides itself when its animation ends, independently of the delay that starts
        // the hit.
        tablenodes::playOnce(banner, text(_names.spreadAndHitFolder) + seatNode + ".csb", text(_names.show),
                             [banner] { banner->setVisible(false); });
    }
    tablenodes::after(host, OPPONENT_HIT_SECONDS,
                      [this, box, cards, tablePosition] { shiftSpreadBoxes(box, cards, tablePosition); });
}

// Moves a whole box one card width and runs the callback once, after the last card's turn and
// pause. The box must not be empty, or the callback never runs.
void SpreadBoxes::shiftBoxRight(int box, float pause, std::function<void()> then) {
    const Nodes& cards = spreadBoxNodes[box - 1];
    auto done = whenAll(cards.size(), std::move(then));
    for (const auto& card : cards)
        card->runAction(engine::Sequence::create(
            engine::EaseBackOut::create(engine::MoveBy::create(MOVE_SECONDS, {CARD_SPACING, 0})),
            engine::RotateTo::create(TURN_SECONDS, 0), engine::DelayTime::create(pause),
            engine::CallFunc::create(done)));
}

// Makes room before the hit. The boxes after the target move right until an empty box or one that
// starts a row: if box 3 shares the row of box 2 and box 4 starts the next, a hit on box 2 moves
// only box 3.
void SpreadBoxes::shiftSpreadBoxes(int box, const CardList& cards, int who) {
    auto theHit = [this, box, cards, who] {
        if (who == 1)
            doHitAnimation(box, std::to_string(cards.front().getCardNumber()));
        else
            onOpponentHitAnimation(box, cards, who);
    };
    std::vector<int> shifted;
    for (int next = box + 1; next <= BOX_COUNT; ++next) {
        const Nodes& nodes = spreadBoxNodes[next - 1];
        if (nodes.empty())
            break;
        bool beginsRow = false;
        for (int row = 1; row <= ROW_COUNT && !beginsRow; ++row)
            if (Node* left = rowMarker(row, _names.left))
                beginsRow = std::abs(nodes.front()->getPositionX() - inPlayerLayout(left).x) < SAME_PLACE;
        if (beginsRow)
            break;
        shifted.push_back(next);
    }
    // An empty countdown would never fire, so the hit starts directly when no box has to move.
    if (shifted.empty()) {
        theHit();
        return;
    }
    // Two countdowns nest here: each box counts its own cards, and this one counts the boxes.
    auto done = whenAll(shifted.size(), theHit);
    for (int next : shifted)
        shiftBoxRight(next, SHIFT_PAUSE_SECONDS, done);
}

void SpreadBoxes::doHitAnimation(int box, const std::string& cardText) {
    Node* found = PlayerCardManager::getInstance().removeCard(cardText);
    if (!found) {
        engine::log("table: hit card " + cardText + " is not in the hand; ignored");
        hitPending = false;
        complete();
        return;
    }
    // Takes a reference before the scene's hand list lets go of the node, and the delayed front
    // hit carries it along.
    RefPtr<Node> card(found);
    listener.detachFromHand(found);
    card->setName(boxName(box));
    GameState* table = listener.gameState();
    const bool inFront = table && table->isHitCardFront(box, cardText);
    if (!inFront) {
        hit(box, card, CARD_SPACING, false);
        return;
    }
    // A front hit needs the box itself to step aside first; the boxes after it have already moved.
    // Cards at 200, 235 and 270 go to 235, 270 and 305, and the new card lands at 200.
    shiftBoxRight(box, SHIFT_PAUSE_SECONDS, [this, box, card] { hit(box, card, CARD_SPACING, true); });
}

// Expects a non-empty box at rest, since the place is measured from its edge card. At the back of
// 200, 235 and 270 the card goes to 305. Its draw order is one above the last card, or one below
// the first for a front hit.
void SpreadBoxes::hit(int box, RefPtr<Node> card, float step, bool inFront) {
    Nodes& target = spreadBoxNodes[box - 1];
    const Node* edge = inFront ? target.front().get() : target.back().get();
    const Vec2 place = edge->getPosition() + Vec2(inFront ? -step : step, 0);
    card->setLocalZOrder(edge->getLocalZOrder() + (inFront ? -1 : 1));
    for (std::string_view marker : PlayerCardManager::_colorGroupNodes)
        if (Node* group = card->getChildByName(marker))
            group->setVisible(false);
    target.insert(inFront ? target.begin() : target.end(), card);
    listener.boxesChanged();
    landCard(card.get(), place, [this] { playerCardsLanded(); });
    tablenodes::playSound(_names.cardOutSound);
}

// Makes the same front or back choice as the player's hit; without a game state the card goes to
// the back.
void SpreadBoxes::onOpponentHitAnimation(int box, const CardList& cards, int tablePosition) {
    const Card card = cards.front();
    GameState* table = listener.gameState();
    const bool inFront = table && table->isHitCardFront(box, std::to_string(card.getCardNumber()));
    if (!inFront) {
        opponentHit(box, card, tablePosition, CARD_SPACING, false);
        return;
    }
    shiftBoxRight(box, SHIFT_PAUSE_SECONDS,
                  [this, box, card, tablePosition] { opponentHit(box, card, tablePosition, CARD_SPACING, true); });
}

void SpreadBoxes::opponentHit(int box, const Card& face, int tablePosition, float step, bool inFront) {
    RefPtr<Node> card = listener.takeOpponentFanCard(tablePosition);
    // Re-laying the fan completes the message even though no card moved.
    if (!card) {
        engine::log("table: seat " + std::to_string(tablePosition) + " has no card left to hit with");
        listener.rearrangeOpponentFan(tablePosition);
        return;
    }
    listener.setCardFace(card.get(), face);
    card->setName(boxName(box));
    // The card must be under the layout before it moves, because the edge card's position is in
    // that layout's coordinates.
    moveToPlayerLayout(card.get());
    Nodes& target = spreadBoxNodes[box - 1];
    const Node* edge = inFront ? target.front().get() : target.back().get();
    const Vec2 place = edge->getPosition() + Vec2(inFront ? -step : step, 0);
    card->setLocalZOrder(edge->getLocalZOrder() + (inFront ? -1 : 1));
    target.insert(inFront ? target.begin() : target.end(), card);
    listener.boxesChanged();
    Node* raw = card.get();
    // The flip starts only after the landing, and the fan is re-laid after the flip. The box's own
    // reference keeps the raw pointer valid meanwhile.
    landCard(raw, place, [this, raw, tablePosition] {
        flip(raw, [this, tablePosition] { listener.rearrangeOpponentFan(tablePosition); });
    });
    tablenodes::playSound(_names.cardOutSound);
}

RefPtr<Node> SpreadBoxes::newCardNode(const Card& card, int box) {
    RefPtr<Node> node = engine::SceneReader::createNode(text(_names.cardFile));
    if (!node)
        return nullptr;
    listener.setCardFace(node.get(), card);
    node->setName(boxName(box));
    return node;
}

// Places the cards without movement and completes no message. Restore boxes in ascending order, as
// each start is read from the last card of the box before.
void SpreadBoxes::restoreBox(int box, const CardList& cards) {
    Node* layout = listener.playerCardLayout();
    if (!validBox(box, "a restored box") || cards.empty() || !layout)
        return;
    const Vec2 start = getSpreadBoxPosition(box, static_cast<int>(cards.size()));
    Nodes& target = spreadBoxNodes[box - 1];
    for (size_t i = 0; i < cards.size(); ++i) {
        RefPtr<Node> node = newCardNode(cards[i], box);
        if (!node)
            return;
        const float spacing = cards.size() > 4 ? LONG_BOX_CARD_SPACING : CARD_SPACING;
        node->setPosition(start.x + static_cast<float>(i) * spacing, start.y);
        node->setScale(cardScale);
        node->setRotation(0);
        node->setVisible(true);
        // The draw order follows the list, so each later card lies over the one before it.
        layout->addChild(node, static_cast<int>(i));
        flip(node.get(), nullptr);
        listener.addCardTouch(node.get());
        target.push_back(node);
    }
    listener.boxesChanged();
}

// The nodes are only hidden; they stay in the box lists and under their parent.
void SpreadBoxes::hideAllCards() {
    for (const Nodes& box : spreadBoxNodes)
        for (const auto& card : box)
            card->setVisible(false);
}
