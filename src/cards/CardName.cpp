/*
 * Converts between card numbers and short names through two tables whose order must match the card
 * numbering, suit blocks first and ranks within them.
 */
#include "cards/CardName.h"

#include "cards/Card.h"

namespace {

constexpr std::string_view suits = "SHDC";
constexpr std::string_view ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

} // namespace

std::string cardName(int cardNumber) {
    if (cardNumber < Card::FIRST_NUMBER || cardNumber > Card::LAST_NUMBER)
        return "?" + std::to_string(cardNumber);
    const int index = cardNumber - 1;
    // For 23 the index is 22: 22 % 13 = 9 picks "10" and 22 / 13 = 1 picks H, giving "10H".
    return std::string(ranks[index % Card::RANKS_PER_SUIT]) + suits[index / Card::RANKS_PER_SUIT];
}

std::optional<int> cardNumberFromName(std::string_view name) {
    if (name.size() < 2)
        return std::nullopt;
    // The suit is taken from the end because the rank may have two characters; matching is
    // case-sensitive, so "7h" fails.
    const std::size_t suit = suits.find(name.back());
    if (suit == std::string_view::npos)
        return std::nullopt;
    const std::string_view rank = name.substr(0, name.size() - 1);
    for (int i = 0; i < Card::RANKS_PER_SUIT; ++i)
        if (ranks[i] == rank)
            return static_cast<int>(suit) * Card::RANKS_PER_SUIT + i + 1;
    return std::nullopt;
}
