/*
 * Checks the text form of card lists. Formatting writes card numbers with commas and puts groups
 * in brackets; parsing reads integers until something else turns up and keeps what it has. The
 * hands to format are built from card names, and parsed lists are compared by number, since
 * parsing also keeps numbers that no card has.
 */
#include "CardNames.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> numbers(const CardList& cards) {
    std::vector<int> result;
    for (const auto& card : cards)
        result.push_back(card.getCardNumber());
    return result;
}

} // namespace

TEST(CardListText, FormatsPlainAndGroupedLists) {
    EXPECT_EQ(formatCardList(hand("AS AH AD")), "1,14,27");
    EXPECT_EQ(formatCardList(CardList{}), "");
    EXPECT_EQ(formatCardList(hand("KC")), "52");
    EXPECT_EQ(formatCardGroups(groups({"AS 2S 3S", "AH AD AC"})), "[1,2,3],[14,27,40]");
    EXPECT_EQ(formatCardGroups(std::vector<CardList>{}), "[]");
    EXPECT_EQ(formatCardGroups(groups({"10H"})), "[23]");
}

TEST(CardListText, ParseKeepsEveryIntegerReadBeforeTheFirstThingThatIsNot) {
    // One comma or blanks may part two numbers, or nothing at all as in "12-3", but a second comma
    // ends the reading. A number too big for int ends it too: 2147483648 is one past the largest,
    // so just the 3 before it stays.
    struct Case {
        std::string_view text;
        std::vector<int> expected;
    } cases[] = {
        {"5,18,31", {5, 18, 31}},
        {"", {}},
        {"7,", {7}},
        {"7,x,8", {7}},
        {"1,2abc", {1, 2}},
        {"  4, 5,\t6", {4, 5, 6}},
        {"4 5", {4, 5}},
        {"4,,5", {4}},
        {",4", {}},
        {"+9,-3,0,60", {9, -3, 0, 60}},
        {"12-3", {12, -3}},
        {"-", {}},
        {"2147483647,1", {2147483647, 1}},
        {"-2147483648,1", {-2147483648, 1}},
        {"3,2147483648,1", {3}},
        {"3,99999999999999999999", {3}},
        {"1.5", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(numbers(parseCardList(c.text)), c.expected);
    }
}

TEST(CardListText, ParsedCardsCarryTheirRanksAndSuits) {
    const CardList fives = parseCardList("5,18,31");
    ASSERT_EQ(fives.size(), 3u);
    EXPECT_EQ(fives[0].getCardSuit(), "SPADE");
    EXPECT_EQ(fives[1].getCardSuit(), "HEART");
    EXPECT_EQ(fives[2].getCardSuit(), "DIAMOND");
    for (const auto& card : fives)
        EXPECT_EQ(card.getCardIdx(), 5);
}

TEST(CardListText, ParseReadsBackWhatFormatWrote) {
    // The first and last card of each suit, where a slip at a suit border would show.
    const CardList deck = parseCardList("1,13,14,26,27,39,40,52");
    EXPECT_EQ(parseCardList(formatCardList(deck)), deck);
}
