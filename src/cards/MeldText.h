#pragma once

#include "cards/CardList.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The text side of the `kestrel meld` command: strict hands in, arrangements out as JSON.

// "BYRANK", "BYSUIT" or "BYMANUAL". The meld finder takes any word, but a person who types
// another one has made a mistake.
bool isSortWord(std::string_view word);

// A hand given by a person: distinct cards joined by ",", each a card number 1-52 or a name such
// as "7H" or "QS". Unlike the tolerant card-list parse, anything else is refused with the reason in
// `problem`.
struct HandText {
    CardList cards;
    std::string problem;

    bool ok() const { return problem.empty(); }
};
HandText readHandText(std::string_view text);

// The groups as a JSON array of arrays of card numbers, [[4,5,6],[20,33]], or with `names` of
// card names, [["4S","5S","6S"],["7H","7D"]].
std::string arrangementJson(const std::vector<CardList>& groups, bool names = false);

// Arranges the hand of one line "WORD CARDS" with the sort word WORD. Answers the JSON line,
// or, for a line that is not a word and a hand, an error line naming the line and its number.
struct BatchLine {
    std::string text;
    bool ok;
};
BatchLine arrangeBatchLine(std::string_view line, std::size_t lineNumber);

// One output line per input line, in order; a bad line does not stop the run. Answers whether
// every line was a hand.
bool arrangeBatch(std::istream& in, std::ostream& out);
