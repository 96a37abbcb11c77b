#pragma once

#include "cards/CardList.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameControllerInterface;
class GameState;

// The scene names the boxes look up.
struct SpreadBoxNames {
    std::string_view rowOneLeft = "SpreadRow1Left";
    std::string_view rowPrefix = "SpreadRow";
    std::string_view right = "Right";
    std::string_view left = "Left";
    std::string_view boxPrefix = "bx";
    std::string_view spreadPlayer = "SpreadPlayer";
    std::string_view hitPlayer = "HitPlayer";
    std::string_view spreadAndHitFolder = "Spread And Hit/";
    std::string_view show = "Show";
    std::string_view cardFile = "Cards/Card.csb";
    std::string_view flipToFront = "FlipToFront";
    std::string_view cardOutSound = "Audio/GameScene/CardOut.wav";
};

// The nine spread boxes in the middle of the table: where a box starts across the three rows,
// the player's and the opponents' spreads and hits with the boxes after a hit moving right, and
// the boxes of a restored table. Cards in box n are named "bx" and n (so the hand ignores their
// touches) and lie under the player's card layout node. The table scene supplies what belongs to
// the hand and the fans through the listener.
class SpreadBoxes {
public:
    static constexpr int BOX_COUNT = 9;
    static constexpr int ROW_COUNT = 3;
    static constexpr float BOX_OFFSET = 75.0f;
    static constexpr float CARD_SPACING = 35.0f;
    static constexpr float LONG_BOX_CARD_SPACING = 35.0f;
    static constexpr float TABLET_CARD_SCALE = 0.45f;
    static constexpr float CARD_SCALE = 0.55f;
    static constexpr float PHONE_LAYOUT_FACTOR = 0.7f;

    static constexpr SpreadBoxNames _names{};

    // What the boxes ask of the table scene.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual GameControllerInterface* controller() = 0;
        virtual GameState* gameState() = 0;
        // The message being shown is done; the scene reports it to the controller once.
        virtual void completeMessage() = 0;
        // The node the player's cards and the boxes' cards lie under.
        virtual engine::Node* playerCardLayout() = 0;
        virtual engine::Node* opponentCardLayout(int tablePosition) = 0;
        // Takes the card node out of the scene's hand list (the hand manager already let it go).
        virtual void detachFromHand(engine::Node* card) = 0;
        // Takes the last node of the opponent's fan out of the fan; null when the fan is empty.
        virtual engine::RefPtr<engine::Node> takeOpponentFanCard(int tablePosition) = 0;
        // Re-lays the opponent's fan after cards left it, which also completes the message.
        virtual void rearrangeOpponentFan(int tablePosition) = 0;
        virtual void setCardFace(engine::Node* card, const Card& face) = 0;
        virtual void addCardTouch(engine::Node* card) = 0;
        // The deadwood label, the hand re-laid without regrouping and the sort button.
        virtual void handChanged() = 0;
        virtual bool handIsEmpty() = 0;
        virtual void knock() = 0;
        // The spread button check, then the hit button check.
        virtual void checkSpreadAndHit() = 0;
        // A box gained or lost cards.
        virtual void boxesChanged() {}
    };

    // `host` runs the boxes' delays; the markers are looked up below it. `hitPending` is the
    // table's mark of a hit sent and not yet shown, which a new turn also clears.
    SpreadBoxes(engine::Node* host, float cardScale, bool& hitPending, Listener& listener);

    // 0.45 on the tablet layout, else 0.55 × 0.7.
    static float cardScaleFor(bool tabletLayout) {
        return tabletLayout ? TABLET_CARD_SCALE : CARD_SCALE * PHONE_LAYOUT_FACTOR;
    }
    float getCardScale() const { return cardScale; }

    // Where box `box` starts for `cardCount` cards, after the last card of the box before it
    // (or after `lastCard`).
    engine::Vec2 getSpreadBoxPosition(int box, int cardCount, std::optional<engine::Vec2> lastCard = {}) const;
    const std::vector<engine::RefPtr<engine::Node>>& boxNodes(int box) const;

    // The player's spread and hit buttons.
    void onSpreadButton();
    void onHitButton(bool drewThisTurn);
    bool isHitPending() const { return hitPending; }

    // The server's answers and pushes; each ends in exactly one completion.
    void doSpread(int box);
    void onOpponentSpread(int box, const CardList& cards, int tablePosition);
    void doHit(int box, const std::string& cards);
    void onOpponentHit(int box, const CardList& cards, int tablePosition);

    // A restored box: new card nodes laid in place at once.
    void restoreBox(int box, const CardList& cards);
    // The end of a hand: every card in a box is hidden.
    void hideAllCards();

private:
    using Nodes = std::vector<engine::RefPtr<engine::Node>>;

    engine::Vec2 inPlayerLayout(engine::Node* marker) const;
    engine::Node* rowMarker(int row, std::string_view side) const;
    void complete();
    void landCard(engine::Node* card, engine::Vec2 target, std::function<void()> arrived);
    void playerCardsLanded();
    void moveToPlayerLayout(engine::Node* card);
    void shiftSpreadBoxes(int box, const CardList& cards, int who);
    void shiftBoxRight(int box, float pause, std::function<void()> then);
    void doHitAnimation(int box, const std::string& cardText);
    void hit(int box, engine::RefPtr<engine::Node> card, float step, bool inFront);
    void onOpponentHitAnimation(int box, const CardList& cards, int tablePosition);
    void opponentHit(int box, const Card& card, int tablePosition, float step, bool inFront);
    engine::RefPtr<engine::Node> newCardNode(const Card& card, int box);
    void flip(engine::Node* card, std::function<void()> then);
    std::string boxName(int box) const;
    bool validBox(int box, std::string_view what) const;

    engine::Node* host;
    float cardScale;
    Listener& listener;
    std::array<Nodes, BOX_COUNT> spreadBoxNodes;
    bool& hitPending;
};
