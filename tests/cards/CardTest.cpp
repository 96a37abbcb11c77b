/*
 * Checks what a card derives from its number, how cards compare and how the sort orders place
 * them. Cards are numbered suit by suit, 13 to a suit, and numbers outside 1 to 52 are kept but
 * have no rank, suit or points. The order tests sort one mixed hand with each comparison and match
 * the whole result, so ties are pinned as well.
 */
#include "CardNames.h"
#include "core/GameConstants.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(Card, DerivesRankSuitAndPointValueFromItsNumber) {
    // Covers the ends of the suits and the step from ten to jack, where the rank goes on but the
    // points stay at 10. Number 24 is ten past 14, the ace of hearts, so its rank is 11 and its
    // value 10.
    struct Case {
        int number;
        int rank;
        std::string_view suit;
        int points;
    } cases[] = {
        {1, 1, "SPADE", 1},    {10, 10, "SPADE", 10},   {11, 11, "SPADE", 10}, {12, 12, "SPADE", 10},
        {13, 13, "SPADE", 10}, {14, 1, "HEART", 1},     {24, 11, "HEART", 10}, {26, 13, "HEART", 10},
        {27, 1, "DIAMOND", 1}, {39, 13, "DIAMOND", 10}, {40, 1, "CLUB", 1},    {52, 13, "CLUB", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Card card(c.number);
        EXPECT_EQ(card.getCardNumber(), c.number);
        EXPECT_EQ(card.getCardIdx(), c.rank);
        EXPECT_EQ(card.getCardSuit(), c.suit);
        EXPECT_EQ(card.getPointValue(), c.points);
        EXPECT_TRUE(card.isValid());
    }
}

TEST(Card, NumbersOutsideTheDeckHaveNoRankSuitOrValue) {
    // 0, -13 and 65 are multiples of 13, as the kings' numbers are, so a bare remainder would
    // wrongly give them a rank.
    for (int number : {0, -1, -13, 53, 65, 1000}) {
        SCOPED_TRACE(number);
        Card card(number);
        EXPECT_EQ(card.getCardNumber(), number);
        EXPECT_EQ(card.getCardIdx(), 0);
        EXPECT_EQ(card.getCardSuit(), "");
        EXPECT_EQ(card.getPointValue(), 0);
        EXPECT_FALSE(card.isValid());
    }
}

TEST(Card, EqualityAndCopiesFollowTheCardNumber) {
    Card ace(1);
    Card copy = ace;
    EXPECT_TRUE(copy.equals(ace));
    EXPECT_FALSE(Card(14).equals(ace));
    copy = Card(52);
    EXPECT_EQ(copy.getCardIdx(), 13);
    EXPECT_EQ(copy.getCardSuit(), GameConstants::_cardType.CLUB);
}

TEST(Card, OrdersSortEqualRanksBySuitNumberOrSuitName) {
    // The four sixes, the king of spades and the ace of hearts, given out of order.
    const CardList cards = hand("6C KS 6H 6S AH 6D");
    // std::sort may swap cards that compare equal, so each order has to settle its ties itself. By
    // suit number the sixes come as S H D C; by suit name the suits run CLUB, DIAMOND, HEART,
    // SPADE.
    struct Case {
        const char* label;
        bool (*less)(const Card&, const Card&);
        CardList expected;
    } cases[] = {
        {"rank", rankOrder, hand("AH 6S 6H 6D 6C KS")},
        {"number", numberOrder, hand("6S KS AH 6H 6D 6C")},
        {"same suit", sameSuitOrder, hand("6S KS AH 6H 6D 6C")},
        {"suit name", suitNameOrder, hand("6C 6D AH 6H 6S KS")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CardList sorted = cards;
        std::sort(sorted.begin(), sorted.end(), c.less);
        EXPECT_EQ(sorted, c.expected);
    }
}

TEST(Card, SameSuitOrderIsNumberOrderForEveryNumber) {
    // Takes in numbers on both sides of the deck and of a suit border. Each card also meets
    // itself, where both orders must say false.
    const CardList cards = {Card(-1), Card(0), Card(1), Card(13), Card(14), Card(52), Card(53), Card(60)};
    for (const Card& a : cards)
        for (const Card& b : cards) {
            SCOPED_TRACE(std::to_string(a.getCardNumber()) + " < " + std::to_string(b.getCardNumber()));
            EXPECT_EQ(sameSuitOrder(a, b), numberOrder(a, b));
        }
}

TEST(Card, MeldOrderComparesFirstCards) {
    // The first cards are 7, 1 and 17, and these numbers decide. By rank the run from 4H would
    // come before the sevens.
    std::vector<CardList> melds = groups({"7S 7H 7D", "AS 2S 3S", "4H 5H 6H"});
    std::sort(melds.begin(), melds.end(), meldOrder);
    EXPECT_EQ(melds, groups({"AS 2S 3S", "7S 7H 7D", "4H 5H 6H"}));
}

TEST(CardTables, NameSuitsAndSettingsInTheirOrder) {
    // The order of the suit names matches the order of the suits in the card numbers.
    EXPECT_EQ(GameConstants::_cardType.entries(),
              (std::array<std::string_view, 4>{"SPADE", "HEART", "DIAMOND", "CLUB"}));
    EXPECT_EQ(GameConstants::_gameSetting.entries(),
              (std::array<std::string_view, 5>{"BYSUIT", "BYRANK", "BYMANUAL", "BIGFACE", "SMALLFACE"}));
}
