/*
 * Checks the card rules and the bot that plays by them, on hands written as short card names. The
 * rule tests cover melds, deadwood points and the text form of card lists; the bot tests cover
 * taking the open card, discarding, melding and adding a card to a laid box. These are plain calls
 * on values, with no server behind them.
 */
#include "refserver/Cards.h"

#include "RefserverTestSupport.h"
#include "refserver/Bot.h"

using namespace refserver;
using refserver::testing::card;
using refserver::testing::cards;

TEST(Cards, MeldsAreSetsOrSameSuitRunsWithTheAceLow) {
    struct Case {
        const char* label;
        Cards cards;
        bool set, run;
    };
    // Order does not matter for a run, so 5D 3D 4D 6D counts; the ace stands only below the two,
    // so QS KS AS does not.
    const Case cases[] = {
        {"three of a kind", cards("7S 7H 7D"), true, false},
        {"four of a kind", cards("7S 7H 7D 7C"), true, false},
        {"two of a kind", cards("7S 7H"), false, false},
        {"run in order", cards("AS 2S 3S"), false, true},
        {"run out of order", cards("5D 3D 4D 6D"), false, true},
        {"ace does not follow the king", cards("QS KS AS"), false, false},
        {"king of one suit and ace of the next", cards("QS KS AH"), false, false},
        {"mixed suits", cards("2S 3H 4S"), false, false},
        {"gap", cards("2S 3S 5S"), false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(isSet(row.cards), row.set);
        EXPECT_EQ(isRun(row.cards), row.run);
        EXPECT_EQ(isMeld(row.cards), row.set || row.run);
    }
}

TEST(Cards, DeadwoodCountsFaceCardsAsTen) {
    EXPECT_EQ(deadwood(cards("AS 9H 10D JC QS KH")), 1 + 9 + 10 + 10 + 10 + 10);
    EXPECT_EQ(deadwood({}), 0);
}

TEST(Cards, CardListsReadStrictly) {
    struct Case {
        const char* label;
        const char* text;
        std::optional<Cards> expected;
    };
    // Cards are numbered 1 to 52. One bad entry voids the whole list, whereas an empty text is a
    // valid list of no cards.
    const Case cases[] = {
        {"list", "1,14,27", Cards{1, 14, 27}},
        {"empty", "", Cards{}},
        {"single", "52", Cards{52}},
        {"trailing comma", "1,2,", std::nullopt},
        {"out of range", "0,53", std::nullopt},
        {"repeated card", "5,5", std::nullopt},
        {"blank", "1, 2", std::nullopt},
        {"garbage", "1x", std::nullopt},
        {"negative", "-1", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(parseCardList(row.text), row.expected);
    }
    EXPECT_EQ(cardListText(Cards{1, 14, 27}), "1,14,27");
}

TEST(Bot, TakesTheOpenCardOnlyWhenItCompletesAMeld) {
    EXPECT_TRUE(bot::completesMeld(cards("5S 6S KD"), card("7S")));
    EXPECT_TRUE(bot::completesMeld(cards("9H 9D 2C"), card("9C")));
    EXPECT_FALSE(bot::completesMeld(cards("5S 6S KD"), card("8S")));
}

TEST(Bot, DiscardsTheHighestUnmatchedCardButNeverTheOpenCardTaken) {
    // JS QS KS form a run, which leaves 9H and 2D: the nine goes first, and the two when the nine
    // was just taken. With nothing else in hand, the taken card goes after all.
    EXPECT_EQ(bot::chooseDiscard(cards("JS QS KS 9H 2D"), std::nullopt), card("9H"));
    EXPECT_EQ(bot::chooseDiscard(cards("JS QS KS 9H 2D"), card("9H")), card("2D"));
    EXPECT_EQ(bot::chooseDiscard(cards("9H"), card("9H")), card("9H"));
}

TEST(Bot, FindsTheLongestMeldAndAHitThatFits) {
    // The run of four wins over the set of three nines.
    EXPECT_EQ(bot::findMeld(cards("4S 5S 6S 7S 9D 9C 9H")), cards("4S 5S 6S 7S"));
    EXPECT_EQ(bot::findMeld(cards("4S 5S 9D")), std::nullopt);
    // Boxes count from 1: AS fits below the 2S of the first entry, so the hit names box 1.
    const std::vector<Cards> boxes = {cards("2S 3S 4S"), {}};
    const auto hit = bot::findHit(cards("KD AS"), boxes);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->card, card("AS"));
    EXPECT_EQ(hit->box, 1);
}
