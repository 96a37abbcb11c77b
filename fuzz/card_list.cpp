// The card-list parse takes any text without failing, and what it reads survives a round trip
// through the plain text form.

#include "cards/CardList.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CardList cards = parseCardList(text);
    if (cards.size() > size)
        std::abort();
    if (parseCardList(formatCardList(cards)) != cards)
        std::abort();
    formatCardGroups(std::vector<CardList>{cards, cards});
    return 0;
}
