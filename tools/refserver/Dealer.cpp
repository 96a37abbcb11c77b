/*
 * Fills a deck with the cards 1 to 52 and shuffles it; one generator serves deals and reshuffles,
 * so a seeded sequence depends on the call order.
 */
#include "refserver/Dealer.h"

#include <algorithm>
#include <numeric>

namespace refserver {

RandomDealer::RandomDealer() : random_(std::random_device{}()) {}

RandomDealer::RandomDealer(std::uint32_t seed) : random_(seed) {}

Cards RandomDealer::freshDeck() {
    Cards deck(kDeckSize);
    std::iota(deck.begin(), deck.end(), 1);
    shuffle(deck);
    return deck;
}

void RandomDealer::shuffle(Cards& cards) {
    std::shuffle(cards.begin(), cards.end(), random_);
}

} // namespace refserver
