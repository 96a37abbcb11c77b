// Any list of up to eleven distinct numbers, in or out of the deck: the arrangement keeps every
// card once, puts melds first and a deadwood group last, and matches the exhaustive search.

#include "../tests/cards/LiteralArrangement.h"
#include "cards/CardSequence.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isMeld(const CardList& group) {
    return CardSequence::checkIsSequence(group) || CardSequence::checkIsSameOfKind(group);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view sortWord = data[0] % 2 ? "BYRANK" : "BYSUIT";
    // Bytes map to numbers from -8 to 60, so most are cards and some are not.
    CardList cards;
    for (std::size_t i = 1; i < size && cards.size() < 11; ++i) {
        const Card card(data[i] % 69 - 8);
        if (std::none_of(cards.begin(), cards.end(), [&](const Card& c) { return c.equals(card); }))
            cards.push_back(card);
    }

    const auto arranged = CardSequence().getSequence(cards, sortWord);
    check(arranged == literal::Arrangement().getSequence(cards, sortWord));

    std::size_t seen = 0;
    for (std::size_t i = 0; i < arranged.size(); ++i) {
        check(!arranged[i].empty());
        check(isMeld(arranged[i]) || i + 1 == arranged.size());
        for (const auto& card : arranged[i]) {
            check(std::count(cards.begin(), cards.end(), card) == 1);
            check(card.isValid() || !isMeld(arranged[i]));
        }
        seen += arranged[i].size();
    }
    check(seen == cards.size());
    return 0;
}
