#pragma once

#include "cards/CardList.h"
#include "cards/CardName.h"

#include <initializer_list>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Cards written the way players read them: "AS 2S 3S 10H JD QC KH".
inline int cardNumber(std::string_view name) {
    if (auto number = cardNumberFromName(name))
        return *number;
    throw std::invalid_argument("not a card name: " + std::string(name));
}

inline CardList hand(std::string_view names) {
    std::istringstream words{std::string(names)};
    CardList cards;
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

// The card-list text of the named cards: "AS 2S 3S" gives "1,2,3".
inline std::string cards(std::string_view names) {
    std::string text;
    for (const Card& card : hand(names))
        text += (text.empty() ? "" : ",") + std::to_string(card.getCardNumber());
    return text;
}

// Failure messages show cards by number.
inline void PrintTo(const Card& card, std::ostream* out) {
    *out << card.getCardNumber();
}
