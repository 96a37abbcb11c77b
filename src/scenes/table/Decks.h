#pragma once

#include "platform/engine/Node.h"

class GameScene;

// The closed deck ("ClosedDeckCard" with its back, blackout and counter), the open deck
// ("OpenDeck" and its card nodes, top card last), the selector glows and draw-hint arrows over
// them and the shuffle button that turns the open deck into a new closed deck.
class Decks {
public:
    explicit Decks(GameScene& scene) : scene_(scene) {}

    // Finds the decks and the landing point; the open deck's "Card1" is its first card.
    void record();

    engine::Node* closedDeckBack() const;
    // The closed deck's count: hidden at 0, else "Counter" shows it.
    void showClosedDeckCount(int count);
    void showCounter(int count);
    // The dealt open deck cards get their faces, in order.
    void showOpenDeckCards();
    void flipOpenDeckCards();

    // Turn start: the decks take touches, the glows and (on the first turns) the arrows show.
    void setAllTouchEvents();
    void showSelectorGlows();
    void showDrawHints();
    // After a draw is asked for: glows hidden, and the arrows while the hint count is below
    // `hintLimit`.
    void hideGlowsAndArrows(int hintLimit);
    void disableBothDeckTouch();
    void hideShuffle();

    // Takes the top open deck card off the open deck; null when it is empty.
    engine::RefPtr<engine::Node> takeTopOpenCard();
    // The card joins the open deck as its new top card, at the resting angle.
    void landOnOpenDeck(engine::Node* card, float angle);
    // 8 degrees on an empty open deck, otherwise a random tilt of 1 to 10 degrees either way.
    float restingAngle() const;

    void releaseAll() {}

private:
    engine::Node* closedDeckChild(std::string_view name) const;

    GameScene& scene_;
};

// Moves a node to another parent without moving it on screen.
void reparentKeepingPlace(engine::Node* node, engine::Node* newParent, int zOrder);
// A random whole number of degrees from 1 to 10, negative about half the time.
float randomTilt();
