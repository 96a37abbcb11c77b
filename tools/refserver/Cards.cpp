/*
 * Holds the rules for card lists: points, membership, melds and their comma-separated text form.
 * isMeld joins the set and run checks, both of which need three cards, and parseCardList reads
 * back what cardListText writes as long as the cards are valid and distinct.
 */
#include "refserver/Cards.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <numeric>

namespace refserver {

// Adds up every card it is given, melds included, so a caller passes just the cards that should
// count.
int deadwood(const Cards& cards) {
    return std::accumulate(cards.begin(), cards.end(), 0,
                           [](int sum, int card) { return sum + pointsOf(card); });
}

bool contains(const Cards& cards, int card) {
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

// Removes the first match only and keeps the order of the rest.
bool removeCard(Cards& cards, int card) {
    auto found = std::find(cards.begin(), cards.end(), card);
    if (found == cards.end())
        return false;
    cards.erase(found);
    return true;
}

bool isSet(const Cards& cards) {
    if (cards.size() < 3)
        return false;
    return std::all_of(cards.begin(), cards.end(),
                       [&](int card) { return rankOf(card) == rankOf(cards.front()); });
}

// Order does not matter: 12, 10, 11 sorts to 10, 11, 12 and passes if all share a suit. The suit
// check stops a run from crossing between suits with adjoining numbers.
bool isRun(const Cards& cards) {
    if (cards.size() < 3)
        return false;
    Cards sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        if (suitOf(sorted[i]) != suitOf(sorted[0]) || sorted[i] != sorted[0] + static_cast<int>(i))
            return false;
    return true;
}

bool isMeld(const Cards& cards) {
    return isSet(cards) || isRun(cards);
}

std::string cardListText(const Cards& cards) {
    std::string text;
    for (int card : cards) {
        if (!text.empty())
            text += ',';
        text += std::to_string(card);
    }
    return text;
}

// Empty text is a valid empty list, while nullopt means malformed. "3,17,4" is accepted; "3,,4",
// "3,3" and "3," are refused.
std::optional<Cards> parseCardList(std::string_view text) {
    Cards cards;
    if (text.empty())
        return cards;
    std::bitset<kDeckSize + 1> seen;
    const char* position = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        int card = 0;
        auto [next, error] = std::from_chars(position, end, card);
        // isCard has to come before seen, since it keeps the index inside the bitset.
        if (error != std::errc{} || next == position || !isCard(card) || seen[card])
            return std::nullopt;
        seen[card] = true;
        cards.push_back(card);
        if (next == end)
            return cards;
        if (*next != ',' || next + 1 == end)
            return std::nullopt;
        position = next + 1;
    }
}

} // namespace refserver
