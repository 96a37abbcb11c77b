/*
 * Builds cards for the tests from short names: one name gives a number, a line of names a hand,
 * and a list of lines several hands. A name that fits no card throws, so a typo stops the test
 * instead of putting a wrong card into it.
 */
#pragma once

#include "cards/CardList.h"

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

// Cards written the way players read them: "AS 2S 3S 10H JD QC KH".
inline int cardNumber(std::string_view name) {
    constexpr std::string_view ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    constexpr std::string_view suits = "SHDC";
    if (name.size() < 2)
        throw std::invalid_argument("bad card name");
    // The last character is the suit, and its place in the string counts whole suits of 13. For
    // "10H" that is 1 * 13 + 9 + 1 = 23.
    const auto suit = suits.find(name.back());
    name.remove_suffix(1);
    for (int rank = 0; rank < 13; ++rank)
        if (ranks[rank] == name && suit != std::string_view::npos)
            return static_cast<int>(suit) * 13 + rank + 1;
    throw std::invalid_argument("bad card name");
}

inline CardList hand(std::string_view names) {
    CardList cards;
    std::istringstream words{std::string(names)};
    // Blanks of any length part the names, and an empty string gives an empty hand.
    for (std::string name; words >> name;)
        cards.emplace_back(cardNumber(name));
    return cards;
}

inline std::vector<CardList> groups(std::initializer_list<std::string_view> names) {
    std::vector<CardList> result;
    for (auto group : names)
        result.push_back(hand(group));
    return result;
}

// Failure messages show cards by number.
inline void PrintTo(const Card& card, std::ostream* out) {
    *out << card.getCardNumber();
}
