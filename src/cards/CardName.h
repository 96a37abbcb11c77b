#pragma once

#include <optional>
#include <string>
#include <string_view>

// Cards as players write them: rank A, 2-10, J, Q, K, then suit S, H, D, C ("7H", "10S", "QC").
std::string cardName(int cardNumber);
// The card number of such a name; nullopt for anything else.
std::optional<int> cardNumberFromName(std::string_view name);
