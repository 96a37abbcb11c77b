#include "PlayTable.h"

#include "cards/CardName.h"
#include "cards/CardSequence.h"
#include "online/GameState.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widget.h"
#include "platform/engine/testing/Pump.h"
#include "scenes/lobby/LobbyNames.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/HandDisplay.h"
#include "scenes/table/SceneLookup.h"

#include <algorithm>

namespace {

// What the screen needs to answer a tap before the next one, on the library's clock.
constexpr double TAP_PAUSE_SECONDS = 0.3;
constexpr int HIT_ROWS = 3;

bool onScreen(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

bool takesTouches(const engine::Node* node) {
    const auto* widget = dynamic_cast<const engine::ui::Widget*>(node);
    return !widget || (widget->isEnabled() && widget->isTouchEnabled());
}

int meldedCards(const CardList& hand, std::string_view sortWord) {
    int melded = 0;
    for (const auto& group : CardSequence().getSequence(hand, sortWord))
        if (CardSequence::checkIsSequence(group) || CardSequence::checkIsSameOfKind(group))
            melded += static_cast<int>(group.size());
    return melded;
}

} // namespace

LobbyScene* PlayTable::lobbyOf(engine::Scene* running) {
    if (!running)
        return nullptr;
    for (const auto& child : running->getChildren())
        if (auto* lobby = dynamic_cast<LobbyScene*>(child.get()))
            return lobby;
    return nullptr;
}

bool PlayTable::act(engine::Scene* running, double now) {
    if (!running || now < nextTapAt_)
        return false;
    if (auto* table = dynamic_cast<GameScene*>(running)) {
        seated_ = true;
        return actAtTable(*table, now);
    }
    if (auto* lobby = lobbyOf(running))
        return actInLobby(lobby, now);
    return false;
}

bool PlayTable::tapIfShown(engine::Node* node, const std::string& what) {
    if (!node || !onScreen(node) || !takesTouches(node))
        return false;
    engine::testing::tap(node);
    say_("tap", what);
    return true;
}

// "PlayNow" opens the bets; the bet's button asks for the table.
bool PlayTable::actInLobby(LobbyScene* lobby, double now) {
    const auto& names = LobbyScene::_names;
    engine::Node* bet = engine::ui::Helper::seekNodeByName(lobby, names.betButtons[betIndex_]);
    const bool tapped = tapIfShown(bet, std::string(names.betButtons[betIndex_])) ||
                        tapIfShown(engine::ui::Helper::seekNodeByName(lobby, names.playNow), std::string(names.playNow));
    if (tapped)
        nextTapAt_ = now + TAP_PAUSE_SECONDS * 3;
    return tapped;
}

bool PlayTable::actAtTable(GameScene& table, double now) {
    const GameState* state = table.gameState();
    if (!state || !state->isGameStarted() || table.owedCompletions() > 0)
        return false;
    if (state->getCurrentPlayerTableIdx() != 1 || state->getPlayerCards().empty())
        return false;
    bool tapped = false;
    if (!state->isFetchedCompleted()) {
        tapped = draw(table);
    } else {
        const auto& touch = GameScene::_touchEventObjectNames;
        engine::Node* root = table.getRootNode();
        tapped = tapIfShown(SceneLookup::find(root, std::string(touch.Spread) + "/" + std::string(touch.SpreadBtn)),
                            "spread");
        for (int row = 1; !tapped && row <= HIT_ROWS; ++row)
            tapped = tapIfShown(SceneLookup::find(root, std::string(GameScene::_sceneNodes.Hit) + std::to_string(row) +
                                                            "/" + std::string(touch.HitBtn)),
                                "hit");
        if (!tapped)
            tapped = discard(table);
    }
    if (tapped)
        nextTapAt_ = now + TAP_PAUSE_SECONDS;
    return tapped;
}

// The open card when it lays more cards in melds than the hand does without it, else the stock
// (or the shuffle button once the stock is empty).
bool PlayTable::draw(GameScene& table) {
    const GameState& state = *table.gameState();
    const CardList open = state.getOpenDeckCards();
    const auto& nodes = table.state().openDeckNodes;
    if (!open.empty() && !nodes.empty() && state.isOpenDeckAllowed()) {
        CardList withOpen = state.getPlayerCards();
        withOpen.push_back(open.back());
        if (meldedCards(withOpen, state.getSortDetails()) > meldedCards(state.getPlayerCards(), state.getSortDetails()) &&
            tapIfShown(nodes.back(), "open deck " + cardName(open.back().getCardNumber())))
            return true;
    }
    const auto& face = GameScene::_cardFaceNames;
    engine::Node* closed = table.getClosedDeckNode();
    if (closed && tapIfShown(closed->getChildByName(face.CardBack), "stock"))
        return true;
    const auto& touch = GameScene::_touchEventObjectNames;
    return tapIfShown(SceneLookup::find(table.getRootNode(),
                                        std::string(GameScene::_sceneNodes.Shuffle) + "/" + std::string(touch.ShuffleBtn)),
                      "shuffle");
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
    if (candidates.empty())
        candidates = state.getPlayerCards();
    const int locked = table.state().drewFromOpenDeck ? table.state().lockedDiscardCard : -1;
    std::stable_sort(candidates.begin(), candidates.end(), [](const Card& a, const Card& b) {
        return a.getPointValue() != b.getPointValue() ? a.getPointValue() > b.getPointValue()
                                                      : a.getCardIdx() > b.getCardIdx();
    });
    for (const Card& card : candidates) {
        if (card.getCardNumber() == locked && candidates.size() > 1)
            continue;
        engine::Node* node = table.hand().cardNode(card.getCardNumber());
        if (!node || !onScreen(node))
            continue;
        engine::testing::tap(node);
        engine::testing::tap(node);
        say_("tap", "discard " + cardName(card.getCardNumber()));
        return true;
    }
    return false;
}

bool PlayTable::leave(engine::Scene* running, double now) {
    auto* table = dynamic_cast<GameScene*>(running);
    if (!table || now < nextTapAt_ || table->owedCompletions() > 0)
        return false;
    const auto& touch = GameScene::_touchEventObjectNames;
    engine::Node* root = table->getRootNode();
    const bool tapped = tapIfShown(engine::ui::Helper::seekNodeByName(root, touch.LeaveOkBtn), "leave, confirmed") ||
                        tapIfShown(SceneLookup::find(root, "Buttons/" + std::string(touch.BackBtn)), "back");
    if (tapped)
        nextTapAt_ = now + TAP_PAUSE_SECONDS * 2;
    return tapped;
}
