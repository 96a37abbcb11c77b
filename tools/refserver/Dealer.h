#pragma once

#include "refserver/Cards.h"

#include <cstdint>
#include <random>

namespace refserver {

// Where the cards come from: a fresh deck for every hand and the shuffle of the discard pile when
// it becomes the new stock. Tests stack the deck.
class Dealer {
public:
    virtual ~Dealer() = default;
    virtual Cards freshDeck() = 0;
    virtual void shuffle(Cards& cards) = 0;
};

class RandomDealer final : public Dealer {
public:
    // Seeded by the system.
    RandomDealer();
    // The same deals, in the same order, for the same seed.
    explicit RandomDealer(std::uint32_t seed);
    Cards freshDeck() override;
    void shuffle(Cards& cards) override;

private:
    std::mt19937 random_;
};

} // namespace refserver
