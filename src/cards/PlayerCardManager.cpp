/*
 * Keeps the list that pairs each card node with its selection and meld group, and turns that list
 * into a fan of move and rotate actions. Storing nodes fills the list, grouping reorders it, and a
 * layout works on a copy, starts the actions and then records the left edge. listLock_ guards the
 * entries and the left edge; it is not recursive, so a method holding it must not call another
 * that takes it. arrangementLock_ is held for a whole layout and is taken before listLock_.
 */
#include "cards/PlayerCardManager.h"

#include "cards/CardSequence.h"
#include "platform/engine/EaseActions.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Node.h"

#include <algorithm>
#include <charconv>

namespace {

using engine::Node;
using engine::Vec2;

constexpr float SINGLE_CARD_MOVE_SECONDS = 0.2f;
constexpr float MOVE_SECONDS = 0.3f;
constexpr float ROTATE_SECONDS = 0.1f;
constexpr float SELECTED_RAISE = 20;

// Card spacing in the fan by scene file; the three smaller screens close the fan up.
struct CardSpacing {
    std::string_view sceneFile;
    // In effect the spacing for exactly seven cards, since smaller hands are answered before the
    // table is read.
    float spacing;
    float spacingForMoreThanSevenCards;
};
constexpr std::array<CardSpacing, 5> spacingBySceneFile = {{
    {"GameSceneIpad.csb", 51, 51},
    {"GameScene.csb", 70, 70},
    {"AndroidGameScene960x640.csb", 51, 48},
    {"AndroidGameScene1280x800.csb", 70, 70},
    {"AndroidGameScene1024x600.csb", 51, 51},
}};
constexpr float OTHER_SCENE_SPACING = 70;
// Fewer than seven cards always spread wide, whatever the screen.
constexpr float FEW_CARDS_SPACING = 75;
constexpr std::size_t FEW_CARDS = 7;

// For "AndroidGameScene960x640.csb" six cards get 75, seven get 51 and eight get 48. A scene
// missing from the table gets 70 from seven cards on.
float cardSpacing(std::string_view sceneFile, std::size_t cards) {
    if (cards < FEW_CARDS)
        return FEW_CARDS_SPACING;
    for (const auto& row : spacingBySceneFile)
        if (row.sceneFile == sceneFile)
            return cards > FEW_CARDS ? row.spacingForMoreThanSevenCards : row.spacing;
    return OTHER_SCENE_SPACING;
}

// The fan's shape for n cards: how far each card drops below the anchor (points) and how far
// it tilts (degrees), left to right.
constexpr std::size_t MAX_FAN = 11;
struct FanShape {
    std::array<int, MAX_FAN> drop;
    std::array<int, MAX_FAN> tilt;
};
// The index is the number of cards, so row 5 holds five drops and five tilts and the rest of its
// arrays is zero. A new row needs a larger MAX_FAN as well.
constexpr std::array<FanShape, MAX_FAN + 1> fanShapes = {{
    {},
    {},
    {{0, 0}, {-6, 6}},
    {{3, 0, 3}, {-2, 0, 2}},
    {{3, 0, 0, 3}, {-4, -2, 2, 4}},
    {{7, 3, 0, 3, 7}, {-4, -2, 0, 2, 4}},
    {{7, 3, 0, 0, 3, 7}, {-6, -4, -2, 2, 4, 6}},
    {{14, 7, 3, 0, 3, 7, 14}, {-6, -4, -2, 0, 2, 4, 6}},
    {{14, 7, 3, 0, 0, 3, 7, 14}, {-8, -6, -4, -2, 2, 4, 6, 8}},
    {{22, 14, 7, 3, 0, 3, 7, 14, 22}, {-8, -6, -4, -2, 0, 2, 4, 6, 8}},
    {{22, 14, 7, 3, 0, 0, 3, 7, 14, 22}, {-10, -8, -6, -4, -2, 2, 4, 6, 8, 10}},
    {{30, 22, 14, 7, 3, 0, 3, 7, 14, 22, 30}, {-10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10}},
}};

// A hand larger than the tables lies flat rather than not at all.
FanShape fanShape(std::size_t cards) {
    return cards < fanShapes.size() ? fanShapes[cards] : FanShape{};
}

// The whole name must be a number: "12" gives 12, while "12a" or an empty name gives 0.
int cardNumberOf(const Node& node) {
    const std::string& name = node.getName();
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    return error == std::errc() && end == name.data() + name.size() ? number : 0;
}

std::string groupMarkerName(int groupId) {
    return std::string(PlayerCardManager::GROUP_PREFIX) + std::to_string(groupId);
}

// Hides every meld marker of the card and shows the one of its group.
void refreshGroupMarkers(Node* card, bool grouped, const std::string& marker) {
    // Hiding comes before showing, so a card that moves from group 2 to group 1 ends with Group1
    // visible and Group2 hidden.
    for (auto name : PlayerCardManager::_colorGroupNodes)
        if (Node* child = card->getChildByName(name); child && child->isVisible())
            child->setVisible(false);
    // The flag decides, not the marker name, because an ungrouped card also carries the name
    // "Group1".
    if (!grouped)
        return;
    if (Node* child = card->getChildByName(marker))
        child->setVisible(true);
}

} // namespace

PlayerCardManager& PlayerCardManager::getInstance() {
    static PlayerCardManager instance;
    return instance;
}

// Reads the node at once, so it must not be null. Selection and group keep their defaults: not
// selected, not grouped, NO_GROUP.
PlayerCardManager::_screenPos PlayerCardManager::entryFor(engine::Node* cardNode) {
    _screenPos entry;
    entry.cardNumber = cardNumberOf(*cardNode);
    entry.zOrder = cardNode->getLocalZOrder();
    entry.rotation = cardNode->getRotation();
    entry.x = cardNode->getPositionX();
    entry.y = cardNode->getPositionY();
    entry.markerName = _colorGroupNodes[0];
    entry.node = cardNode;
    return entry;
}

// Earlier selections and groups are lost, since every entry is built anew. Null nodes are skipped,
// and if no entry results the left edge keeps its former value.
void PlayerCardManager::storeCardPositions(std::span<engine::Node* const> cardNodes) {
    std::lock_guard lock(listLock_);
    entries_.clear();
    for (Node* node : cardNodes)
        if (node)
            entries_.push_back(entryFor(node));
    if (!entries_.empty())
        leftEdge_ = entries_.front().x;
}

// The new card joins at the right-hand end, ungrouped until the next grouping. Selections are
// cleared even when the node is null.
void PlayerCardManager::addCardToScreenCardPOS(engine::Node* cardNode) {
    std::lock_guard lock(listLock_);
    for (auto& entry : entries_)
        entry.selected = false;
    if (cardNode)
        entries_.push_back(entryFor(cardNode));
}

std::vector<PlayerCardManager::_screenPos> PlayerCardManager::getSafeCopy() const {
    std::lock_guard lock(listLock_);
    return entries_;
}

// The lock is released on return, so the index holds only until the list next changes.
int PlayerCardManager::getCardIndex(std::string_view nodeName) const {
    std::lock_guard lock(listLock_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [nodeName](const _screenPos& entry) {
        return entry.node->getName() == nodeName;
    });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

int PlayerCardManager::getSelectedCard() const {
    std::lock_guard lock(listLock_);
    auto found =
        std::find_if(entries_.rbegin(), entries_.rend(), [](const _screenPos& e) { return e.selected; });
    return found == entries_.rend() ? -1 : found->cardNumber;
}

// Takes the id of the first grouped entry and counts the entries sharing it: ids 1, 1, 1, 2, 2, 2
// give 3.
int PlayerCardManager::isContainsGroup() const {
    std::lock_guard lock(listLock_);
    auto first =
        std::find_if(entries_.begin(), entries_.end(), [](const _screenPos& e) { return e.grouped; });
    if (first == entries_.end())
        return 0;
    const int group = first->groupId;
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [group](const _screenPos& e) {
        return e.grouped && e.groupId == group;
    }));
}

float PlayerCardManager::getLeftEdge() const {
    std::lock_guard lock(listLock_);
    return leftEdge_;
}

void PlayerCardManager::selectSingleCard(int index) {
    std::lock_guard lock(listLock_);
    // An index of -1, as getCardIndex() answers for an unknown name, leaves the selection as it
    // is.
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return;
    // The loop visits every entry, so at most one is selected afterwards. Choosing the selected
    // card again clears it, because its old value is negated.
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
        entries_[i].selected = i == index && !entries_[i].selected;
}

// Test and clear happen under one lock, so of two callers asking about the same selection only one
// gets true.
bool PlayerCardManager::isDoubleTapped(int index) {
    std::lock_guard lock(listLock_);
    if (index < 0 || index >= static_cast<int>(entries_.size()) || !entries_[index].selected)
        return false;
    entries_[index].selected = false;
    return true;
}

engine::Node* PlayerCardManager::removeCard(std::string_view nodeName) {
    std::lock_guard lock(listLock_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [nodeName](const _screenPos& entry) {
        return entry.node->getName() == nodeName;
    });
    if (found == entries_.end())
        return nullptr;
    // The node is read before the erase, which invalidates the iterator. Only the entry goes; the
    // node itself is not touched, and the other entries keep their group ids.
    Node* node = found->node;
    entries_.erase(found);
    return node;
}

// The entries stay in the list. Call this before removeFirstAvailableGroup(), after which id 1
// belongs to the next meld.
std::vector<Card> PlayerCardManager::getFirstGroupedCards() {
    std::lock_guard lock(listLock_);
    std::vector<Card> cards;
    for (const auto& entry : entries_) {
        if (entry.groupId != 1)
            continue;
        cards.emplace_back(entry.cardNumber);
        if (Node* touchArea = entry.node->getChildByName(CARD_TOUCH))
            touchArea->getEventDispatcher()->removeEventListenersForTarget(touchArea);
    }
    return cards;
}

// The references are taken before the entries are erased. With no meld group 1 the answer is
// empty.
std::vector<engine::RefPtr<engine::Node>> PlayerCardManager::removeFirstAvailableGroup() {
    std::lock_guard lock(listLock_);
    std::vector<engine::RefPtr<Node>> nodes;
    for (const auto& entry : entries_)
        if (entry.groupId == 1)
            nodes.emplace_back(entry.node);
    std::erase_if(entries_, [](const _screenPos& entry) { return entry.groupId == 1; });
    // Closes the gap left by group 1: ids 2, 2, 2, -1 become 1, 1, 1, -1. The test for ids above 1
    // keeps NO_GROUP from being counted down.
    for (auto& entry : entries_)
        if (entry.groupId > 1)
            --entry.groupId;
    return nodes;
}

// The meld finder knows only card numbers, so each card it returns is matched back to an entry,
// and the entries are rebuilt in the order it gives.
std::vector<PlayerCardManager::_screenPos> PlayerCardManager::groupCards(std::string_view sortWord) {
    std::lock_guard lock(listLock_);
    CardList cards;
    for (const auto& entry : entries_)
        cards.emplace_back(entry.cardNumber);
    const auto arranged = CardSequence().getSequence(cards, sortWord);

    std::vector<_screenPos> grouped;
    std::vector<bool> taken(entries_.size());
    int group = 1;
    for (const auto& cardsOfGroup : arranged) {
        // The finder's groups may include leftovers, so each is tested again. A meld, a leftover
        // group and another meld get the ids 1, NO_GROUP and 2.
        const bool meld =
            CardSequence::checkIsSequence(cardsOfGroup) || CardSequence::checkIsSameOfKind(cardsOfGroup);
        for (const auto& card : cardsOfGroup) {
            // Marking entries as taken gives two cards of the same number their own nodes. The
            // search has no end test: it relies on each returned card having an untaken entry with
            // its number.
            std::size_t i = 0;
            while (taken[i] || entries_[i].cardNumber != card.getCardNumber())
                ++i;
            taken[i] = true;
            // Copying the entry carries selection, node and stored place along; only the group
            // fields change.
            _screenPos entry = entries_[i];
            entry.grouped = meld;
            entry.groupId = meld ? group : NO_GROUP;
            entry.markerName = groupMarkerName(meld ? group : 1);
            grouped.push_back(std::move(entry));
        }
        if (meld)
            ++group;
    }
    entries_ = grouped;
    return grouped;
}

void PlayerCardManager::arrangePlayerCardsOnScreen(std::span<const engine::Vec2> handAnchors, bool regroup,
                                                   std::string_view sortWord, std::string_view sceneFileName,
                                                   engine::Node* groupLabel) {
    std::lock_guard arrangement(arrangementLock_);
    // Regrouping changes the stored entries even when no anchor is given and nothing moves.
    const std::vector<_screenPos> entries = regroup ? groupCards(sortWord) : getSafeCopy();
    if (entries.empty() || handAnchors.empty())
        return;
    const Vec2 anchor = handAnchors.front();
    // A lone card needs no fan: it goes to the anchor itself and turns to 0 degrees, undoing any
    // tilt from a larger hand.
    if (entries.size() == 1) {
        Node* card = entries.front().node;
        card->runAction(
            engine::EaseBackOut::create(engine::MoveTo::create(SINGLE_CARD_MOVE_SECONDS, anchor)));
        card->runAction(engine::RotateTo::create(ROTATE_SECONDS, 0));
        return;
    }
    // Selected cards are raised only in a plain layout, not in one that regroups.
    layOutFan(entries, anchor, !regroup, sceneFileName, groupLabel);
}

// Works on the caller's copy and starts the actions without holding listLock_, which is taken only
// to store the left edge. The caller passes at least two entries.
void PlayerCardManager::layOutFan(const std::vector<_screenPos>& entries, engine::Vec2 anchor,
                                  bool raiseSelected, std::string_view sceneFileName,
                                  engine::Node* groupLabel) {
    const std::size_t n = entries.size();
    const float spacing = cardSpacing(sceneFileName, n);
    const FanShape shape = fanShape(n);
    int firstGroupCards = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const _screenPos& entry = entries[i];
        // Centres the hand on the anchor: five cards with spacing 75 around x 400 land at 250,
        // 325, 400, 475 and 550. The conversion to float comes before the subtraction because the
        // unsigned index would wrap for the left half.
        const float x = anchor.x + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * spacing;
        // The index test keeps hands of more than eleven cards inside the shape arrays.
        float y = anchor.y - static_cast<float>(i < MAX_FAN ? shape.drop[i] : 0);
        if (entry.selected && raiseSelected)
            y += SELECTED_RAISE;
        const float tilt = static_cast<float>(i < MAX_FAN ? shape.tilt[i] : 0);

        Node* card = entry.node;
        card->setLocalZOrder(static_cast<int>(i));
        card->runAction(engine::RotateTo::create(ROTATE_SECONDS, tilt));
        // The callback follows the move, so markers change once the card has arrived. It holds
        // copies of the flag and the marker name, since the entry list may be gone by then.
        card->runAction(engine::Sequence::create(
            engine::EaseBackOut::create(engine::MoveTo::create(MOVE_SECONDS, Vec2(x, y))),
            engine::CallFunc::create([card, grouped = entry.grouped, marker = entry.markerName] {
                refreshGroupMarkers(card, grouped, marker);
            })));

        if (entry.groupId == 1)
            ++firstGroupCards;
    }
    // The fan runs left to right, so the first card has the smallest x.
    const float firstX = anchor.x - static_cast<float>(n - 1) / 2 * spacing;
    {
        std::lock_guard lock(listLock_);
        leftEdge_ = firstX;
    }
    // Puts the label's x at the middle of the first meld less the label's width: with firstX 250,
    // spacing 75, three cards and width 40 that is 250 + 75 - 40 = 285. This takes group 1 to
    // start at the first card.
    if (groupLabel && firstGroupCards > 0)
        groupLabel->setPositionX(firstX + spacing * static_cast<float>(firstGroupCards - 1) / 2 -
                                 groupLabel->getContentSize().width);
}
