/*
 * Turns card lists into comma-separated text and back. Both formatters share one number writer,
 * while parsing repeats a single-integer reader that moves a position through the text until it
 * fails. Brackets are only written: parseCardList stops at a "[" and returns what it has.
 */
#include "cards/CardList.h"

#include <charconv>
#include <limits>

namespace {

void appendNumbers(std::string& text, std::span<const Card> cards) {
    // The longest int text, "-2147483648", takes 11 characters, so the conversion cannot run out
    // of room.
    char digits[16];
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0)
            text += ',';
        auto end = std::to_chars(digits, digits + sizeof digits, cards[i].getCardNumber()).ptr;
        text.append(digits, end);
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one integer the way a text stream does: blanks, an optional sign, then digits. A value
// that does not fit an int fails like a stream's overflow does.
bool readInteger(std::string_view text, std::size_t& position, int& value) {
    std::size_t at = position;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t digitsStart = at;
    long long magnitude = 0;
    // One above the largest int, because the smallest int has that magnitude: 2147483648 passes
    // only with a minus sign.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Checked after every digit, so magnitude itself never overflows however long the number
        // is.
        if (magnitude > limit)
            return false;
    }
    if (at == digitsStart || (!negative && magnitude == limit))
        return false;
    // The outputs are written only on success; after a failure the caller's position and value are
    // unchanged.
    value = static_cast<int>(negative ? -magnitude : magnitude);
    position = at;
    return true;
}

} // namespace

std::string formatCardList(std::span<const Card> cards) {
    std::string text;
    appendNumbers(text, cards);
    return text;
}

// An empty group also prints as "[]", so no groups and one empty group give the same text.
std::string formatCardGroups(std::span<const CardList> groups) {
    if (groups.empty())
        return "[]";
    std::string text;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0)
            text += ',';
        text += '[';
        appendNumbers(text, groups[i]);
        text += ']';
    }
    return text;
}

CardList parseCardList(std::string_view text) {
    CardList cards;
    std::size_t position = 0;
    int number = 0;
    while (readInteger(text, position, number)) {
        cards.emplace_back(number);
        // Only one comma is skipped: "1,,2" stops at the second and gives one card, while "1 2"
        // gives two.
        if (position < text.size() && text[position] == ',')
            ++position;
    }
    return cards;
}
