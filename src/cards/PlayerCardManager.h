#pragma once

#include "cards/Card.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Ref.h"

#include <array>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

// The player's hand as it lies on the table screen: one entry per card node, left to right,
// with the card's selection, its meld group and its place in the fan. The table scene owns
// the nodes and decides when to group, lay out, select or take cards out; this keeps the
// entries and does the layout. Entries may be read from any thread; node work happens on the
// engine's main thread.
class PlayerCardManager {
public:
    // One card of the hand. Its place is where the card was when last stored, not where the
    // last layout is moving it.
    struct _screenPos {
        int cardNumber = 0;
        bool selected = false;
        bool spare = false; // never set
        bool grouped = false;
        // 1, 2, 3... for the meld groups in hand order.
        int groupId = NO_GROUP;
        int zOrder = 0;
        float rotation = 0;
        float x = 0;
        float y = 0;
        // The marker child the card shows while grouped: "Group" and the group id.
        std::string markerName;
        // Owned by the table scene.
        engine::Node* node = nullptr;
    };

    static constexpr int NO_GROUP = -1;
    static constexpr std::string_view GROUP_PREFIX = "Group";
    static constexpr std::array<std::string_view, 6> _colorGroupNodes = {"Group1", "Group2", "Group3",
                                                                         "Group4", "Group5", "Group6"};
    // The child of a card node that receives its touches.
    static constexpr std::string_view CARD_TOUCH = "card_touch";

    static PlayerCardManager& getInstance();

    // Replaces the entries by the given card nodes, in hand order, reading each one's card
    // number from its name and its place from the node.
    void storeCardPositions(std::span<engine::Node* const> cardNodes);
    // Appends a drawn card and clears every selection.
    void addCardToScreenCardPOS(engine::Node* cardNode);

    std::vector<_screenPos> getSafeCopy() const;
    // The entry index of the node with that name, or -1.
    int getCardIndex(std::string_view nodeName) const;
    // The card number of the selected card (the last one if several), or -1.
    int getSelectedCard() const;
    // The number of cards in the first meld group in hand order, 0 when none is grouped.
    int isContainsGroup() const;
    // The x of the first card after the last layout or store.
    float getLeftEdge() const;

    // Flips the selection of that card and clears every other.
    void selectSingleCard(int index);
    // True when that card is selected, which a second tap on it means; the selection clears.
    bool isDoubleTapped(int index);

    // Takes out the entry of the node with that name and answers its node, or null.
    engine::Node* removeCard(std::string_view nodeName);
    // The cards of meld group 1, in hand order. Their nodes stop taking touches, so the cards
    // of a meld being spread can no longer be played.
    std::vector<Card> getFirstGroupedCards();
    // Takes out the entries of meld group 1 and answers their nodes, each held for the caller;
    // the later groups move up by one.
    std::vector<engine::RefPtr<engine::Node>> removeFirstAvailableGroup();

    // Arranges the hand with the meld finder: melds first, each numbered from 1 in hand order,
    // then the ungrouped rest. Answers the new entries.
    std::vector<_screenPos> groupCards(std::string_view sortWord);
    // Moves the cards into a fan centred on the first anchor, regrouping first when asked, and
    // places the group label over the first meld. The entries keep their stored places.
    void arrangePlayerCardsOnScreen(std::span<const engine::Vec2> handAnchors, bool regroup,
                                    std::string_view sortWord, std::string_view sceneFileName,
                                    engine::Node* groupLabel);
    // Ungrouped cards are already ordered by the arrangement; kept for callers that ask.
    void sortUngroupedCards() {}

private:
    PlayerCardManager() = default;

    static _screenPos entryFor(engine::Node* cardNode);
    std::vector<_screenPos> groupCardsLocked(std::string_view sortWord);
    engine::Node* removeCardLocked(std::string_view nodeName);
    void layOutFan(const std::vector<_screenPos>& entries, engine::Vec2 anchor, bool raiseSelected,
                   std::string_view sceneFileName, engine::Node* groupLabel);

    std::vector<_screenPos> entries_;
    mutable std::mutex listLock_;
    std::mutex arrangementLock_;
    float leftEdge_ = 0;
};
