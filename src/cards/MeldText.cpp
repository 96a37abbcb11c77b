/*
 * Turns typed hands into card lists, has them arranged and writes the result as JSON text. A batch
 * line is cut at its first blank into sort word and hand; the word is checked, then the hand is
 * parsed, and only then does CardSequence arrange it. A failed check becomes an error line, and no
 * state passes from one line to the next.
 */
#include "cards/MeldText.h"

#include "core/GameConstants.h"
#include "cards/CardName.h"
#include "cards/CardSequence.h"

#include <bitset>
#include <charconv>
#include <istream>
#include <ostream>

namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

bool isSortWord(std::string_view word) {
    const auto& words = GameConstants::_gameSetting;
    return word == words.BYRANK || word == words.BYSUIT || word == words.BYMANUAL;
}

// The first bad item ends the parse with an empty card list and a reason. Empty text never enters
// the loop and counts as a valid hand of no cards.
HandText readHandText(std::string_view text) {
    HandText hand;
    std::bitset<Card::LAST_NUMBER + 1> seen;
    while (!text.empty()) {
        const std::string_view item = text.substr(0, text.find(','));
        int number = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), number);
        // For "7H" from_chars reads 7 and stops at the H, so the leftover text sends the item to
        // the name lookup instead of passing it as card 7.
        if (item.empty() || error != std::errc() || end != item.data() + item.size()) {
            const auto named = cardNumberFromName(item);
            if (!named)
                return {{}, quoted(item) + " is not a card number or name"};
            number = *named;
        }
        // This must come before seen.test(), which throws for a position outside the bitset.
        if (number < Card::FIRST_NUMBER || number > Card::LAST_NUMBER)
            return {{}, quoted(item) + " is not a card number from 1 to 52"};
        if (seen.test(number))
            return {{}, "card " + std::string(item) + " is given twice"};
        seen.set(number);
        hand.cards.emplace_back(number);
        if (item.size() == text.size())
            break;
        text.remove_prefix(item.size() + 1);
        if (text.empty())
            return {{}, "the hand ends with \",\""};
    }
    return hand;
}

std::string arrangementJson(const std::vector<CardList>& groups, bool names) {
    if (!names)
        return groups.empty() ? "[]" : "[" + formatCardGroups(groups) + "]";
    std::string text = "[";
    for (const auto& group : groups) {
        // The text is one character long only before the first group, so every later group gets a
        // comma.
        text += text.size() > 1 ? ",[" : "[";
        for (std::size_t i = 0; i < group.size(); ++i)
            text += (i ? "," : "") + quoted(cardName(group[i].getCardNumber()));
        text += "]";
    }
    return text + "]";
}

BatchLine arrangeBatchLine(std::string_view line, std::size_t lineNumber) {
    // getline removes only the line feed; a carriage return left over would become part of the
    // last card.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    auto refused = [&](const std::string& problem) {
        return BatchLine{"error: line " + std::to_string(lineNumber) + " " + quoted(line) + ": " + problem,
                         false};
    };
    const auto blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    if (!isSortWord(word))
        return refused(quoted(word) + " is not a sort word");
    // Without a blank, blank + 1 would wrap to 0 and the word itself would be read as the hand.
    const HandText hand =
        readHandText(blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1));
    if (!hand.ok())
        return refused(hand.problem);
    return {arrangementJson(CardSequence().getSequence(hand.cards, word)), true};
}

bool arrangeBatch(std::istream& in, std::ostream& out) {
    bool allHands = true;
    std::size_t lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        const BatchLine result = arrangeBatchLine(line, ++lineNumber);
        out << result.text << '\n';
        allHands = allHands && result.ok;
    }
    out.flush();
    return allHands;
}
