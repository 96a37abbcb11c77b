#pragma once

#include "cards/Card.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Card lists travel as texts: "1,14,27" for a plain list, "[1,2,3],[14,27,40]" for groups.
using CardList = std::vector<Card>;

// The card numbers joined by ","; the empty list gives the empty text.
std::string formatCardList(std::span<const Card> cards);

// Each group in brackets, groups joined by ","; no groups give "[]".
std::string formatCardGroups(std::span<const CardList> groups);

// Reads integers one after another, skipping leading blanks and one "," right after each.
// Stops at the first place where no integer can be read and keeps the cards read so far, so
// "7," and "7,x" both give one card. Numbers outside 1-52 are kept as cards without rank.
CardList parseCardList(std::string_view text);
