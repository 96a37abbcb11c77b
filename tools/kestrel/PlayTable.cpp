/*
 * Plays the card table by tapping nodes of the running scene: tabletaps looks up a button or card
 * and taps it if a person could, and PlayTable chooses which tap comes next. act() is called again
 * and again with the current scene and clock and makes at most one move a call, so a turn of draw,
 * spread, hit and discard unfolds over several calls. nextTapAt_ spaces the taps, and the
 * transcript's count of answers holds back the next move until the server has replied or the wait
 * has run out. A true result means that a tap was sent, not that the game accepted it.
 */
#include "PlayTable.h"

#include "PlayTranscript.h"
#include "cards/CardName.h"
#include "cards/CardSequence.h"
#include "net/NetQueueManager.h"
#include "online/GameState.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widget.h"
#include "platform/engine/testing/Pump.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyNames.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/table/EndOfHand.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/HandDisplay.h"
#include "scenes/table/SceneLookup.h"
#include "scenes/table/TableChat.h"

#include <algorithm>

namespace {

// What the screen needs to answer a tap before the next one, on the library's clock.
constexpr double TAP_PAUSE_SECONDS = 0.3;
// How long a move waits for the server's answer before the player looks again.
constexpr double ANSWER_WAIT_SECONDS = 5;

// A visible node under a hidden parent is not drawn, so the whole chain up to the root has to be
// visible. Null passes the test, which is why callers check for it first.
bool onScreen(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// A node that is no widget has no enabled or touch flags to ask, so it counts as taking touches.
bool takesTouches(const engine::Node* node) {
    const auto* widget = dynamic_cast<const engine::ui::Widget*>(node);
    return !widget || (widget->isEnabled() && widget->isTouchEnabled());
}

// Counts the cards in groups that form a sequence or a same-of-kind set: groups of 3 and 4 beside
// two loose cards give 7. draw() compares two such counts.
int meldedCards(const CardList& hand, std::string_view sortWord) {
    int melded = 0;
    for (const auto& group : CardSequence().getSequence(hand, sortWord))
        if (CardSequence::checkIsSequence(group) || CardSequence::checkIsSameOfKind(group))
            melded += static_cast<int>(group.size());
    return melded;
}

} // namespace

namespace tabletaps {

// Null is accepted so that a failed lookup can be passed straight in and comes out as a plain
// false.
bool tapIfShown(engine::Node* node) {
    if (!node || !onScreen(node) || !takesTouches(node))
        return false;
    engine::testing::tap(node);
    return true;
}

bool playNow(LobbyScene& lobby) {
    return tapIfShown(engine::ui::Helper::seekNodeByName(&lobby, LobbyScene::_names.playNow));
}

bool bet(LobbyScene& lobby, int betIndex) {
    return tapIfShown(engine::ui::Helper::seekNodeByName(&lobby, LobbyScene::_names.betButtons[betIndex]));
}

bool stock(GameScene& table) {
    engine::Node* closed = table.getClosedDeckNode();
    // Without a card back on the deck the lookup gives null and the answer is false, which lets
    // draw() go on to the shuffle button.
    return closed && tapIfShown(closed->getChildByName(GameScene::_cardFaceNames.CardBack));
}

bool openDeck(GameScene& table) {
    const auto& nodes = table.state().openDeckNodes;
    return !nodes.empty() && tapIfShown(nodes.back());
}

bool shuffle(GameScene& table) {
    return tapIfShown(SceneLookup::find(table.getRootNode(),
                                        std::string(GameScene::_sceneNodes.Shuffle) + "/" +
                                            std::string(GameScene::_touchEventObjectNames.ShuffleBtn)));
}

namespace {

bool drawnOver(const engine::Node* over, const engine::Node* card) {
    // The higher z-order wins whatever the arrival; between equals, the later arrival lies on top.
    if (over->getLocalZOrder() != card->getLocalZOrder())
        return over->getLocalZOrder() > card->getLocalZOrder();
    return over->getOrderOfArrival() > card->getOrderOfArrival();
}

// The part of a card that takes its touches.
engine::Node* touchArea(engine::Node* card) {
    engine::Node* area = card->getChildByName(GameScene::_cardFaceNames.card_touch);
    return area ? area : card;
}

bool inside(engine::Node* node, engine::Vec2 worldPoint) {
    const engine::Size size = node->getContentSize();
    // Measuring in the node's own space keeps the test right for a card that is turned or scaled.
    // The edges count as inside.
    const engine::Vec2 local = node->convertToNodeSpace(worldPoint);
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

// A point on the middle line of the card's touch area that no card drawn over it takes: in a
// fanned hand a person touches the part of a card they see, never a covered centre.
engine::Vec2 visiblePoint(engine::Node* card) {
    engine::Node* area = touchArea(card);
    const engine::Size size = area->getContentSize();
    // Fractions of the width, the centre first and then outwards by turns. On an area 100 wide
    // whose neighbour covers everything from 40 on, 50 is rejected and 30 is taken.
    for (float along : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f, 0.05f, 0.95f}) {
        const engine::Vec2 point = area->convertToWorldSpace({size.width * along, size.height / 2});
        const auto& siblings = card->getParent()->getChildren();
        const bool covered = std::any_of(siblings.begin(), siblings.end(), [&](const auto& sibling) {
            return sibling.get() != card && sibling->isVisible() && drawnOver(sibling.get(), card) &&
                   inside(touchArea(sibling.get()), point);
        });
        if (!covered)
            return point;
    }
    // With all seven points covered the centre is used after all, so select() still has a place to
    // touch.
    return area->convertToWorldSpace({size.width / 2, size.height / 2});
}

} // namespace

bool select(GameScene& table, int cardNumber) {
    engine::Node* node = table.hand().cardNode(cardNumber);
    // The parent is required because visiblePoint() walks its children to find the covering cards.
    if (!node || !onScreen(node) || !node->getParent())
        return false;
    engine::testing::Pump touch;
    // Sends the touch itself instead of using tapIfShown(), whose tap goes to the centre, where a
    // neighbour in the fan may lie on top.
    touch.touchBegan(visiblePoint(node));
    touch.touchEnded();
    return true;
}

bool discard(GameScene& table, int cardNumber) {
    // The second tap is made only if the first was sent. It looks up the card and its visible
    // point afresh, since the first tap may have moved the card.
    return select(table, cardNumber) && select(table, cardNumber);
}

bool spread(GameScene& table) {
    const auto& touch = GameScene::_touchEventObjectNames;
    return tapIfShown(SceneLookup::find(table.getRootNode(),
                                        std::string(touch.Spread) + "/" + std::string(touch.SpreadBtn)));
}

namespace {
engine::Node* hitButton(GameScene& table, int row) {
    // The row number is part of the parent's name, so row 2 looks for the button under the Hit
    // name followed by 2.
    return SceneLookup::find(table.getRootNode(), std::string(GameScene::_sceneNodes.Hit) +
                                                      std::to_string(row) + "/" +
                                                      std::string(GameScene::_touchEventObjectNames.HitBtn));
}
} // namespace

bool hit(GameScene& table, int row) {
    return tapIfShown(hitButton(table, row));
}

bool hitOffered(GameScene& table, int row) {
    engine::Node* button = hitButton(table, row);
    // The same tests as in tapIfShown(), without the tap; keep the two in step, or a button could
    // be reported as offered that hit() will not tap.
    return button && onScreen(button) && takesTouches(button);
}

bool sort(GameScene& table) {
    const auto& touch = GameScene::_touchEventObjectNames;
    return tapIfShown(SceneLookup::find(table.getRootNode(), std::string(GameScene::_sceneNodes.SortBy) +
                                                                 "/" + std::string(touch.SortBy)));
}

bool chat(GameScene& table, int phrase) {
    // Phrases count from 1 and the list from 0, so phrase 1 is entry 0. A number out of range is
    // refused before the chat is opened.
    if (phrase < 1 || phrase > static_cast<int>(TableChat::_chatMessage.size()))
        return false;
    engine::Node* root = table.getRootNode();
    if (!tapIfShown(engine::ui::Helper::seekNodeByName(root, GameScene::_touchEventObjectNames.ChatBtn)))
        return false;
    // Looked up after the chat button's tap, which may be what brings the phrase on screen. A
    // false here can therefore follow a tap already made.
    return tapIfShown(engine::ui::Helper::seekNodeByName(root, TableChat::_chatMessage[phrase - 1].code));
}

bool back(GameScene& table) {
    return tapIfShown(SceneLookup::find(table.getRootNode(),
                                        "Buttons/" + std::string(GameScene::_touchEventObjectNames.BackBtn)));
}

bool confirmLeave(GameScene& table) {
    return tapIfShown(engine::ui::Helper::seekNodeByName(table.getRootNode(),
                                                         GameScene::_touchEventObjectNames.LeaveOkBtn));
}

bool lobbyOutOfChips(GameScene& table) {
    engine::Node* popup =
        engine::ui::Helper::seekNodeByName(table.getRootNode(), EndOfHand::_names.insuffMsgNode);
    return popup && tapIfShown(SceneLookup::find(popup, EndOfHand::_names.insuffLobby));
}

} // namespace tabletaps

LobbyScene* PlayTable::lobbyOf(engine::Scene* running) {
    if (!running)
        return nullptr;
    // The lobby is a direct child of its scene, while the table is the scene itself, so act() can
    // cast for the table but has to search for the lobby.
    for (const auto& child : running->getChildren())
        if (auto* lobby = dynamic_cast<LobbyScene*>(child.get()))
            return lobby;
    return nullptr;
}

bool PlayTable::act(engine::Scene* running, double now) {
    if (!running || now < nextTapAt_)
        return false;
    if (auto* table = dynamic_cast<GameScene*>(running)) {
        // Stays true from the first sight of a table on, also after the return to the lobby.
        seated_ = true;
        return actAtTable(*table, now);
    }
    return actInLobby(running, now);
}

// The tap has already been made when this runs, as its result is the argument. Handing that result
// back lets callers chain with ||, where the first tap that succeeds is reported and the rest are
// not tried.
bool PlayTable::said(bool tapped, const std::string& what) {
    if (tapped)
        say_("tap", what);
    return tapped;
}

// "PlayNow" opens the bets; the bet's button asks for the table.
bool PlayTable::actInLobby(engine::Scene* running, double now) {
    LobbyScene* lobby = lobbyOf(running);
    if (!lobby || now < nextTapAt_)
        return false;
    const auto& names = LobbyScene::_names;
    // The bet is tried first: while its button is not shown, the tap falls through to "PlayNow",
    // and a later call finds the bet. In the other order "PlayNow" would be tapped again for as
    // long as it stayed on screen.
    const bool tapped = said(tabletaps::bet(*lobby, betIndex_), std::string(names.betButtons[betIndex_])) ||
                        said(tabletaps::playNow(*lobby), std::string(names.playNow));
    if (tapped)
        nextTapAt_ = now + TAP_PAUSE_SECONDS * 3;
    return tapped;
}

bool PlayTable::awaitingAnswer(double now) const {
    // -1 means no move yet. A move at 10.0 with 4 answers counted waits until the count changes or
    // the clock reaches 15.0, whichever is first.
    return answersAtMove_ >= 0 && now < answerWaitEnds_ && transcript_.answers() == answersAtMove_;
}

bool PlayTable::actAtTable(GameScene& table, double now) {
    // Comes before the tests of the game's state, which could otherwise return early and leave the
    // popup untouched.
    if (said(tabletaps::lobbyOutOfChips(table), "lobby, out of chips")) {
        nextTapAt_ = now + TAP_PAUSE_SECONDS * 2;
        return true;
    }
    const GameState* state = table.gameState();
    // The player looks at a table that has shown every message it holds.
    if (!state || !state->isGameStarted() || table.owedCompletions() > 0 || awaitingAnswer(now) ||
        PlayerDataManager::getInstance()->getQueueManager()->getQueueSize() > 0)
        return false;
    // Position 1 is the player's own seat.
    if (state->getCurrentPlayerTableIdx() != 1 || state->getPlayerCards().empty())
        return false;
    bool tapped = false;
    if (!state->isFetchedCompleted()) {
        tapped = draw(table);
    } else {
        // One tap a call: a spread, else the first hit row that takes it, and a discard only when
        // neither is offered. After the answer the next call starts again from the spread.
        tapped = said(tabletaps::spread(table), "spread");
        for (int row = 1; !tapped && row <= HIT_ROWS; ++row)
            tapped = said(tabletaps::hit(table, row), "hit");
        if (!tapped)
            tapped = discard(table);
    }
    if (tapped) {
        nextTapAt_ = now + TAP_PAUSE_SECONDS;
        // Remembers the count as it stands at this move, so that awaitingAnswer() sees the next
        // answer as a change.
        answersAtMove_ = transcript_.answers();
        answerWaitEnds_ = now + ANSWER_WAIT_SECONDS;
    }
    return tapped;
}

// The open card when it lays more cards in melds than the hand does without it, else the stock
// (or the shuffle button once the stock is empty).
bool PlayTable::draw(GameScene& table) {
    const GameState& state = *table.gameState();
    const CardList open = state.getOpenDeckCards();
    if (!open.empty() && state.isOpenDeckAllowed()) {
        CardList withOpen = state.getPlayerCards();
        withOpen.push_back(open.back());
        // Strictly more is needed: 4 melded cards against 3 takes the open card, 3 against 3 goes
        // to the stock. If the open card cannot be tapped, the stock is tried as well.
        if (meldedCards(withOpen, state.getSortDetails()) >
                meldedCards(state.getPlayerCards(), state.getSortDetails()) &&
            said(tabletaps::openDeck(table), "open deck " + cardName(open.back().getCardNumber())))
            return true;
    }
    return said(tabletaps::stock(table), "stock") || said(tabletaps::shuffle(table), "shuffle");
}

// The highest card of the deadwood, never the card just taken from the open deck while another
// is left; two taps make a discard.
bool PlayTable::discard(GameScene& table) {
    const GameState& state = *table.gameState();
    const auto groups = CardSequence().getSequence(state.getPlayerCards(), state.getSortDetails());
    CardList candidates;
    for (const auto& group : groups)
        if (!CardSequence::checkIsSequence(group) && !CardSequence::checkIsSameOfKind(group))
            candidates.insert(candidates.end(), group.begin(), group.end());
    // Every card is in a meld, yet one has to go, so the whole hand is up for choice.
    if (candidates.empty())
        candidates = state.getPlayerCards();
    // -1 stands for no locked card, when the draw came from the stock.
    const int locked = table.state().drewFromOpenDeck ? table.state().lockedDiscardCard : -1;
    std::stable_sort(candidates.begin(), candidates.end(), [](const Card& a, const Card& b) {
        // Points decide first, and among equal points the higher card index goes first, so the
        // same hand gives the same discard.
        return a.getPointValue() != b.getPointValue() ? a.getPointValue() > b.getPointValue()
                                                      : a.getCardIdx() > b.getCardIdx();
    });
    for (const Card& card : candidates) {
        if (card.getCardNumber() == locked && candidates.size() > 1)
            continue;
        // A card that cannot be tapped gives way to the next in order.
        if (said(tabletaps::discard(table, card.getCardNumber()),
                 "discard " + cardName(card.getCardNumber())))
            return true;
    }
    return false;
}

bool PlayTable::leave(engine::Scene* running, double now) {
    auto* table = dynamic_cast<GameScene*>(running);
    if (!table || now < nextTapAt_ || table->owedCompletions() > 0)
        return false;
    // Leaving takes two calls: the first finds no confirm button and taps back, a later one finds
    // the button and confirms. Confirming is tried first so that back is not tapped again under
    // the open question.
    const bool tapped =
        said(tabletaps::confirmLeave(*table), "leave, confirmed") || said(tabletaps::back(*table), "back");
    if (tapped)
        nextTapAt_ = now + TAP_PAUSE_SECONDS * 2;
    return tapped;
}
