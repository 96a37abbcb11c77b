#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The server's own card helpers: a card is its number 1-52, four suits of thirteen (spades,
// hearts, diamonds, clubs), each running ace (low) to king.
namespace refserver {

using Cards = std::vector<int>;

constexpr int kDeckSize = 52;

constexpr bool isCard(int card) {
    return card >= 1 && card <= kDeckSize;
}
constexpr int rankOf(int card) {
    return (card - 1) % 13 + 1;
}
constexpr int suitOf(int card) {
    return (card - 1) / 13;
}
// Deadwood value: the rank, with jack, queen and king counting ten.
constexpr int pointsOf(int card) {
    return rankOf(card) < 10 ? rankOf(card) : 10;
}

int deadwood(const Cards& cards);
bool contains(const Cards& cards, int card);
// Removes the card; false when it is not there.
bool removeCard(Cards& cards, int card);

// Three or more cards of one rank.
bool isSet(const Cards& cards);
// Three or more cards of one suit in consecutive ranks, in any order; the ace is only low.
bool isRun(const Cards& cards);
bool isMeld(const Cards& cards);

// "1,14,27"; the empty list is the empty text.
std::string cardListText(const Cards& cards);
// Strict reading of outside input: card numbers 1-52 joined by ",", each at most once, nothing
// else. Anything else gives no list at all.
std::optional<Cards> parseCardList(std::string_view text);

} // namespace refserver
