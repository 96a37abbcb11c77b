#pragma once

#include "platform/engine/Node.h"

#include <array>
#include <span>
#include <vector>

class GameScene;

// Where each card of an opponent's fan goes: angle and place, from the previous places.
struct FanPlace {
    float rotation = 0;
    engine::Vec2 position;
    int zOrder = 0;
};

// The face-down fans of table positions 2 (left, cards running up) and 3 (right), their draws
// from either deck and their discards to the open deck.
class OpponentFans {
public:
    explicit OpponentFans(GameScene& scene) : scene_(scene) {}

    // The opponent's dealt cards: the children of its layout node, all made visible.
    void takeDealtCards(int tablePosition, engine::Node* layoutNode);
    // Position 2's list, or position 3's for any other value.
    std::vector<engine::Node*>& cards(int tablePosition);
    engine::Node* layoutNode(int tablePosition) const;

    // Re-lays the fan; with `complete` the controller hears the message is done at the end.
    void arrange(int tablePosition, bool complete);
    void showFetch(int tablePosition, int deck);
    void showDiscard(int tablePosition, int cardNumber, int nextSeat);

    // The fan's angles and places for its current cards: the rules without the moves.
    static std::vector<FanPlace> fanPlaces(int tablePosition, std::span<const FanPlace> current, float spacing);
    // Where the cards of a fan of fewer than eleven end, centred on the seat's anchor (y only).
    static std::vector<float> centredY(int tablePosition, int count, float anchorY, float spacing);
    static std::span<const int> offsets(int cardCount);

private:
    void finishDiscard(int tablePosition, engine::Node* card, int nextSeat);

    GameScene& scene_;
    std::array<engine::Node*, 2> layoutNodes_{};
};
