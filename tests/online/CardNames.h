#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

// Card numbers from readable names: "AS 2S 10H QD KC". Ranks A, 2-10, J, Q, K; suits S, H, D, C
// in the order of the card-number blocks.
inline int cardNumber(std::string_view name) {
    constexpr std::string_view suits = "SHDC";
    constexpr std::string_view faces[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const std::size_t suit = suits.find(name.back());
    const std::string_view face = name.substr(0, name.size() - 1);
    for (int rank = 1; rank <= 13; ++rank) {
        if (faces[rank - 1] == face && suit != std::string_view::npos)
            return static_cast<int>(suit) * 13 + rank;
    }
    throw std::invalid_argument("not a card name: " + std::string(name));
}

// The card-list text of the named cards: "AS 2S 3S" gives "1,2,3".
inline std::string cards(std::string_view names) {
    std::istringstream words{std::string(names)};
    std::string text;
    for (std::string word; words >> word;)
        text += (text.empty() ? "" : ",") + std::to_string(cardNumber(word));
    return text;
}
