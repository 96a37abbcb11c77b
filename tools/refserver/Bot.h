#pragma once

#include "refserver/Cards.h"

#include <optional>
#include <span>

// The simple strategy of the server-side players, also used to play a timed-out turn.
namespace refserver::bot {

// A set or run of three or more in the hand: the longest run first, then the largest set.
std::optional<Cards> findMeld(const Cards& hand);
// Whether the open card would complete a meld with cards of the hand.
bool completesMeld(const Cards& hand, int openCard);
// Whether a card laid on a box keeps it a set or a run.
bool fits(const Cards& box, int card);

struct HitMove {
    int card = 0;
    int box = 0; // 1-based
};
std::optional<HitMove> findHit(const Cards& hand, std::span<const Cards> boxes);

// The highest card outside every meld of the hand (the highest card when all are matched),
// never the card that may not go back this turn unless it is the only one.
int chooseDiscard(const Cards& hand, std::optional<int> keep);

} // namespace refserver::bot
