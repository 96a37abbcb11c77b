/*
 * Splits a card number into suit and rank once, at construction.
 */
#include "cards/Card.h"

#include "core/GameConstants.h"

Card::Card(int cardNumber) : cardNumber_(cardNumber) {
    if (cardNumber < FIRST_NUMBER || cardNumber > LAST_NUMBER)
        return;
    // The minus one keeps a king in its own block: 13 gives 12 / 13 = 0, so rank 13.
    const int block = (cardNumber - 1) / RANKS_PER_SUIT;
    cardIdx_ = cardNumber - block * RANKS_PER_SUIT;
    suit_ = GameConstants::_cardType.entries()[block];
}
