/*
 * Checks the text side of arranging hands: reading a hand strictly, writing groups as JSON, and
 * answering a batch of lines. A hand is either read whole or refused with a problem text and no
 * cards. The batch writes one answer or error for each line in order and reports by its result
 * whether all lines were good.
 */
#include "cards/MeldText.h"

#include <gtest/gtest.h>
#include <sstream>

TEST(MeldText, ReadsOnlyHandsOfDistinctCardNumbersOrNames) {
    // An empty problem means the hand was read. Numbers and names may be mixed, and repeats are
    // found by number, so "AS,1" is refused. 53 is read and found out of range, while a number too
    // big for int is not taken as a number at all.
    struct Case {
        std::string_view text;
        std::size_t cards;
        std::string problem;
    } cases[] = {
        {"4,5,6,7,8,9,10", 7, ""},
        {"52", 1, ""},
        {"AS,2S,3S,KD", 4, ""},
        {"10H,QC", 2, ""},
        {"", 0, ""},
        {"4,5,", 0, "the hand ends with \",\""},
        {"4,,5", 0, "\"\" is not a card number or name"},
        {"4, 5", 0, "\" 5\" is not a card number or name"},
        {"4,x", 0, "\"x\" is not a card number or name"},
        {"+4", 0, "\"+4\" is not a card number or name"},
        {"0", 0, "\"0\" is not a card number from 1 to 52"},
        {"53", 0, "\"53\" is not a card number from 1 to 52"},
        {"-1", 0, "\"-1\" is not a card number from 1 to 52"},
        {"99999999999", 0, "\"99999999999\" is not a card number or name"},
        {"7,8,7", 0, "card 7 is given twice"},
        {"AS,1", 0, "card 1 is given twice"},
        {"1S", 0, "\"1S\" is not a card number or name"},
        {"QX", 0, "\"QX\" is not a card number or name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const HandText hand = readHandText(c.text);
        EXPECT_EQ(hand.problem, c.problem);
        EXPECT_EQ(hand.cards.size(), c.cards);
    }
}

TEST(MeldText, BatchAnswersEveryLineInOrderAndGoesOnAfterABadOne) {
    // The third line ends in a carriage return, which must not stick to the 48. A line with just a
    // sort word stands for an empty hand, but an empty line is an error.
    std::istringstream in("BYRANK 4,5,6,7,8,9,10\n"
                          "BYRANK 9X\n"
                          "BYSUIT 17,4,48\r\n"
                          "BYRANK 17,4,48\n"
                          "\n"
                          "BYRANK 1,2,2\n"
                          "BYRANK\n"
                          "1,2,3\n"
                          "BYSUIT 7,20,33,46,8,9\n");
    std::ostringstream out;
    // False because some lines failed, though the good ones are still answered.
    EXPECT_FALSE(arrangeBatch(in, out));
    EXPECT_EQ(out.str(), "[[4,5,6,7,8,9,10]]\n"
                         "error: line 2 \"BYRANK 9X\": \"9X\" is not a card number or name\n"
                         "[[48,17,4]]\n"
                         "[[4,17,48]]\n"
                         "error: line 5 \"\": \"\" is not a sort word\n"
                         "error: line 6 \"BYRANK 1,2,2\": card 2 is given twice\n"
                         "[]\n"
                         "error: line 8 \"1,2,3\": \"1,2,3\" is not a sort word\n"
                         "[[7,8,9],[20,33,46]]\n");
}

TEST(MeldText, WritesGroupsByNumberOrByName) {
    const std::vector<CardList> groups{{Card(1), Card(2), Card(3)}, {Card(23), Card(49)}};
    EXPECT_EQ(arrangementJson(groups), "[[1,2,3],[23,49]]");
    // With the second argument true the cards are quoted names: 23 is 13 + 10, the ten of hearts,
    // and 49 is 39 + 10, the ten of clubs.
    EXPECT_EQ(arrangementJson(groups, true), R"([["AS","2S","3S"],["10H","10C"]])");
    EXPECT_EQ(arrangementJson({}, true), "[]");
}

TEST(MeldText, BatchOfGoodLinesSucceeds) {
    // The last line has no line break and must be answered all the same.
    std::istringstream in("BYRANK 1,2,3\nBYSUIT 1,14,27,40");
    std::ostringstream out;
    EXPECT_TRUE(arrangeBatch(in, out));
    EXPECT_EQ(out.str(), "[[1,2,3]]\n[[1,14,27,40]]\n");
}
