#pragma once

#include <string>
#include <string_view>

// One playing card, identified by its card number 1-52: four blocks of thirteen in suit order
// spade, heart, diamond, club, each running ace (low) to king.
class Card {
public:
    static constexpr int FIRST_NUMBER = 1;
    static constexpr int LAST_NUMBER = 52;
    static constexpr int RANKS_PER_SUIT = 13;

    // A number outside 1-52 makes a card without rank (0) or suit that no meld accepts.
    explicit Card(int cardNumber);

    int getCardNumber() const { return cardNumber_; }
    // The rank: 1 ace, 2-10 pip cards, 11 jack, 12 queen, 13 king.
    int getCardIdx() const { return cardIdx_; }
    std::string getCardSuit() const { return std::string(suit_); }
    std::string_view suitName() const { return suit_; }
    // The deadwood value: the rank, with jack, queen and king counting 10.
    int getPointValue() const { return cardIdx_ < 10 ? cardIdx_ : 10; }
    bool isValid() const { return cardIdx_ != 0; }

    bool equals(const Card& other) const { return cardNumber_ == other.cardNumber_; }
    bool hasSameSuit(const Card& other) const { return suit_ == other.suit_; }
    bool operator==(const Card& other) const { return equals(other); }

private:
    int cardNumber_;
    int cardIdx_ = 0;
    std::string_view suit_;
};

// The card orders; each is a strict "less than".

// Lower rank first; equal ranks spade, heart, diamond, club (lower card number).
inline constexpr auto rankOrder = [](const Card& a, const Card& b) {
    if (a.getCardIdx() != b.getCardIdx())
        return a.getCardIdx() < b.getCardIdx();
    return a.getCardNumber() < b.getCardNumber();
};

// Lower card number first: spade ace to king, then hearts, diamonds, clubs.
inline constexpr auto numberOrder = [](const Card& a, const Card& b) {
    return a.getCardNumber() < b.getCardNumber();
};

// Within a suit by rank, across suits by card number: the same result as number order. Cards
// outside the deck share the empty suit but not a rank, so they go by card number too.
inline constexpr auto sameSuitOrder = [](const Card& a, const Card& b) {
    if (a.isValid() && a.hasSameSuit(b))
        return a.getCardIdx() < b.getCardIdx();
    return a.getCardNumber() < b.getCardNumber();
};

// Within a suit by rank, across suits by suit name as text: clubs, diamonds, hearts, spades.
inline constexpr auto suitNameOrder = [](const Card& a, const Card& b) {
    if (a.hasSameSuit(b))
        return a.getCardIdx() < b.getCardIdx();
    return a.suitName() < b.suitName();
};

// Card lists ordered by the card number of their first card.
inline constexpr auto meldOrder = [](const auto& a, const auto& b) {
    return a.front().getCardNumber() < b.front().getCardNumber();
};
