/*
 * Checks how a hand is split into melds and deadwood. Tables of named hands pin the meld
 * predicates, the choice between overlapping melds, the joining of runs and the order of the
 * groups. Malformed hands with repeated, unknown or far too many numbers must still come back
 * complete. Random hands are then tested in two ways: against rules that hold for every
 * arrangement, and against the slow literal::Arrangement, which must give the very same groups.
 */
#include "cards/CardSequence.h"

#include "CardNames.h"
#include "LiteralArrangement.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <set>

namespace {

// Takes raw numbers, so a test can hold cards outside 1 to 52, which hand() cannot name.
CardList numbered(std::initializer_list<int> numbers) {
    CardList cards;
    for (int number : numbers)
        cards.emplace_back(number);
    return cards;
}

// The deck is a copy, so the shuffle leaves the caller's deck alone. A size beyond the deck gives
// the whole deck, and no card comes twice unless the deck repeats it.
CardList randomHand(std::mt19937& random, std::vector<int> deck, std::size_t size) {
    std::shuffle(deck.begin(), deck.end(), random);
    CardList cards;
    for (std::size_t i = 0; i < size && i < deck.size(); ++i)
        cards.emplace_back(deck[i]);
    return cards;
}

std::vector<int> fullDeck() {
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 1);
    return deck;
}

// All four suits of a few neighbouring ranks: hands drawn from it overlap sets and runs.
std::vector<int> denseDeck(int lowestRank, int ranks) {
    // lowestRank + ranks must not pass 14, or the highest ranks would spill into the next suit.
    // denseDeck(10, 4) just fits: it holds the tens, jacks, queens and kings.
    std::vector<int> deck;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = lowestRank; rank < lowestRank + ranks; ++rank)
            deck.push_back(suit * 13 + rank);
    return deck;
}

// Uses the two predicates that accept cards in any order, so the order inside a group needs its
// own check.
bool isMeld(const CardList& group) {
    return CardSequence::checkIsSequence(group) || CardSequence::checkIsSameOfKind(group);
}

// Compares hands whatever their grouping. A multiset also counts repeats, so a card lost or laid
// twice makes a difference.
std::multiset<int> cardNumbersIn(const std::vector<CardList>& groups) {
    std::multiset<int> numbers;
    for (const auto& group : groups)
        for (const auto& card : group)
            numbers.insert(card.getCardNumber());
    return numbers;
}

} // namespace

TEST(CardSequence, PredicatesTellMeldsApart) {
    // The two pairs of predicates differ on purpose in the table. checkIsSequence wants three
    // cards but takes them in any order, while is_suit_meld wants them in order and accepts even
    // one card. checkIsSameOfKind takes five of a rank, and is_number_meld stops at four.
    struct Case {
        const char* label;
        CardList cards;
        bool sameOfKind, sequence, numberMeld, suitMeld;
    } cases[] = {
        {"set of three", hand("7S 7H 7D"), true, false, true, false},
        {"four of a kind", hand("7C 7S 7H 7D"), true, false, true, false},
        {"five of a rank", hand("7C 7S 7H 7D 7S"), true, false, false, false},
        {"pair", hand("7S 7H"), false, false, false, false},
        {"run in order", hand("4H 5H 6H 7H"), false, true, false, true},
        {"run out of order", hand("6H 4H 5H"), false, true, false, false},
        {"run of two", hand("4H 5H"), false, false, false, true},
        {"one card", hand("4H"), false, false, false, true},
        {"nothing", CardList{}, false, false, false, false},
        {"gap in the run", hand("4H 5H 7H"), false, false, false, false},
        {"mixed suits", hand("4H 5S 6H"), false, false, false, false},
        {"ace is low", hand("AS 2S 3S"), false, true, false, true},
        {"ace never follows the king", hand("QS KS AS"), false, false, false, false},
        {"king and ace of the next suit", hand("QS KS AH"), false, false, false, false},
        {"numbers below the deck", numbered({-1, 0, 1}), false, false, false, false},
        {"numbers above the deck", numbered({53, 54, 55}), false, false, false, false},
        {"one rankless number", numbered({0, 0, 0}), false, false, false, false},
        {"a number past the king of clubs", numbered({51, 52, 53}), false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CardSequence::checkIsSameOfKind(c.cards), c.sameOfKind);
        EXPECT_EQ(CardSequence::checkIsSequence(c.cards), c.sequence);
        EXPECT_EQ(CardSequence::is_number_meld(c.cards), c.numberMeld);
        EXPECT_EQ(CardSequence::is_suit_meld(c.cards), c.suitMeld);
    }
}

TEST(CardSequence, CountsDeadwoodWithCourtCardsAtTen) {
    EXPECT_EQ(CardSequence::count_deadwood(hand("AS 9H 10D JC QS KH")), 1 + 9 + 10 + 10 + 10 + 10);
    EXPECT_EQ(CardSequence::count_deadwood(CardList{}), 0);
}

TEST(CardSequence, ArrangesHands) {
    // The melds with the highest sum of ranks win, with court cards counted as 11, 12 and 13.
    // Three sevens and 7S 8S 9S give 21 + 24 = 45 against 28 for four sevens. For 10S JS QS the
    // sum is 33 against 30 for three tens, although both are worth 30 points. On equal sums the
    // meld with fewer points goes first: 9S 10S JS has 29 points, three tens have 30.
    struct Case {
        const char* label;
        CardList cards;
        std::string_view sortWord;
        std::vector<CardList> expected;
    } cases[] = {
        {"no cards", {}, "BYRANK", {}},
        {"one card", hand("9H"), "BYRANK", groups({"9H"})},
        {"two cards sorted by the word", hand("9H 4S"), "BYSUIT", groups({"9H 4S"})},
        {"two cards by rank", hand("9H 4S"), "BYRANK", groups({"4S 9H"})},
        {"runs that continue each other are joined", hand("10S 4S 5S 6S 7S 8S 9S"), "BYRANK",
         groups({"4S 5S 6S 7S 8S 9S 10S"})},
        {"three sevens and a run beat the four sevens", hand("7S 7H 7D 7C 8S 9S"), "BYRANK",
         groups({"7S 8S 9S", "7H 7D 7C"})},
        {"rank sums decide, not point values", hand("10S JS QS 10H 10D"), "BYRANK",
         groups({"10S JS QS", "10H 10D"})},
        {"rank sums decide, suit order for the rest", hand("10S JS QS 10H 10D"), "BYSUIT",
         groups({"10S JS QS", "10D 10H"})},
        {"ace never follows the king", hand("QS KS AS"), "BYRANK", groups({"AS QS KS"})},
        {"ace starts a run", hand("3S AS 2S"), "BYRANK", groups({"AS 2S 3S"})},
        {"no run across suits", hand("QS KS AH 2H"), "BYRANK", groups({"AH 2H QS KS"})},
        {"deadwood by rank", hand("9C 4H 4S"), "BYRANK", groups({"4S 4H 9C"})},
        {"deadwood by suit", hand("9C 4H 4S"), "BYSUIT", groups({"9C 4H 4S"})},
        {"any other word sorts by suit", hand("9C 4H 4S"), "BYMANUAL", groups({"9C 4H 4S"})},
        {"three runs joined into one", hand("9S 8S 7S 6S 5S 4S 3S 2S AS"), "BYRANK",
         groups({"AS 2S 3S 4S 5S 6S 7S 8S 9S"})},
        {"second and third meld joined", hand("2S 2H 2D 5H 6H 7H 8H 9H 10H"), "BYRANK",
         groups({"2S 2H 2D", "5H 6H 7H 8H 9H 10H"})},
        {"first and second meld joined", hand("AS 2S 3S 4S 5S 6S 9S 9H 9D"), "BYRANK",
         groups({"AS 2S 3S 4S 5S 6S", "9S 9H 9D"})},
        {"melds in order of their first card, then deadwood", hand("KC 5D 5C 5H JH QH KH 2S"), "BYRANK",
         groups({"5H 5D 5C", "JH QH KH", "2S KC"})},
        {"equal rank sums: the set is found before the run", hand("7S 8S 9S 8H 8D"), "BYRANK",
         groups({"8S 8H 8D", "7S 9S"})},
        {"equal rank sums: fewer points first", hand("10H 10D 10S 9S JS"), "BYRANK",
         groups({"9S 10S JS", "10H 10D"})},
        {"a four of a kind alone", hand("8D 8C 8S 8H KD"), "BYSUIT", groups({"8S 8H 8D 8C", "KD"})},
    };
    // A new object for each case keeps one hand from affecting the next; reuse of an object has
    // its own test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CardSequence().getSequence(c.cards, c.sortWord), c.expected);
    }
}

TEST(CardSequence, NumbersOutsideTheDeckStayInTheDeadwood) {
    // 0 stands next to 1, and 53 next to 54, yet neither may lengthen or form a run. The four
    // unknown numbers must still come back, so that no card of the hand is lost.
    const CardList cards = numbered({0, 1, 2, 3, 53, 54, -5});
    const auto arranged = CardSequence().getSequence(cards, "BYRANK");
    ASSERT_EQ(arranged.size(), 2u);
    EXPECT_EQ(arranged[0], numbered({1, 2, 3}));
    EXPECT_EQ(arranged[1].size(), 4u);
}

TEST(CardSequence, LaysEachCardNumberOnceInAMalformedHand) {
    // A card number is laid in one meld at most. The second 5 6 7 therefore stays in the deadwood
    // with the third 5, although it would make a run by itself.
    const auto arranged = CardSequence().getSequence(numbered({5, 6, 7, 5, 6, 7, 5}), "BYRANK");
    EXPECT_EQ(arranged, (std::vector<CardList>{numbered({5, 6, 7}), numbered({5, 5, 6, 7})}));

    CardList overlong;
    // Two whole decks and the first 16 cards of a third. Just the number of cards is checked here,
    // not how they are grouped.
    for (int i = 0; i < 120; ++i)
        overlong.emplace_back(i % 52 + 1);
    const auto groups = CardSequence().getSequence(overlong, "BYSUIT");
    std::size_t cards = 0;
    for (const auto& group : groups)
        cards += group.size();
    EXPECT_EQ(cards, overlong.size());
}

TEST(CardSequence, ArrangesAHandOfMostOfTheDeck) {
    // A malformed deal that has the unbounded search try billions of choices.
    CardList cards;
    // Six cards are left out, so the hand has 46.
    const CardList left = hand("AS JH KH 3C 10C KC");
    for (int number = Card::FIRST_NUMBER; number <= Card::LAST_NUMBER; ++number)
        if (std::find(left.begin(), left.end(), Card(number)) == left.end())
            cards.emplace_back(number);

    const auto arranged = CardSequence().getSequence(cards, "BYRANK");
    // The braces wrap the hand as a single group, so both sides go through the same count.
    EXPECT_EQ(cardNumbersIn(arranged), cardNumbersIn({cards}));
    // The last group is let off by its address, because it may be the deadwood; the groups before
    // it must be melds.
    for (const auto& group : arranged)
        EXPECT_TRUE(isMeld(group) || &group == &arranged.back());
}

TEST(CardSequence, StartsAfreshOnEveryCall) {
    // One object serves both hands. Cards or melds kept from the first call would show up in the
    // second result.
    CardSequence sequence;
    EXPECT_EQ(sequence.getSequence(hand("7S 7H 7D 2C"), "BYRANK"), groups({"7S 7H 7D", "2C"}));
    EXPECT_EQ(sequence.getSequence(hand("3H KD"), "BYRANK"), groups({"3H KD"}));
}

TEST(CardSequence, EveryArrangementHoldsEachCardOnceMeldsFirstInOrder) {
    // The fixed seed gives the same hands on each run, so a failure can be repeated.
    std::mt19937 random(20261223);
    for (int round = 0; round < 5000; ++round) {
        // Odd rounds draw from the full deck, where melds are rare, and even rounds from four
        // neighbouring ranks, where they overlap. Sizes run from 0 to 11, which covers the empty
        // hand and hands too small for a meld.
        const CardList cards = randomHand(random, round % 2 ? fullDeck() : denseDeck(1 + round % 10, 4),
                                          static_cast<std::size_t>(round % 12));
        const std::string_view sortWord = round % 3 ? "BYRANK" : "BYSUIT";
        SCOPED_TRACE(formatCardList(cards) + " " + std::string(sortWord));
        const auto arranged = CardSequence().getSequence(cards, sortWord);

        EXPECT_EQ(cardNumbersIn(arranged), cardNumbersIn({cards}));

        std::size_t melds = 0;
        // Counts the melds at the front. If the count falls more than one short of the number of
        // groups, a group that is no meld stands before the last one.
        while (melds < arranged.size() && isMeld(arranged[melds]))
            ++melds;
        EXPECT_GE(melds + 1, arranged.size()) << "only the last group may be deadwood";
        EXPECT_TRUE(std::is_sorted(arranged.begin(), arranged.begin() + melds, meldOrder));
        // Runs must rise by number. Sets share one rank, so rankOrder checks the order of their
        // suits.
        for (std::size_t i = 0; i < melds; ++i)
            EXPECT_TRUE(std::is_sorted(arranged[i].begin(), arranged[i].end(),
                                       CardSequence::checkIsSequence(arranged[i]) ? numberOrder : rankOrder));
        // With no cards left over there must be no last group at all, rather than an empty one.
        if (melds < arranged.size()) {
            const CardList& deadwood = arranged.back();
            EXPECT_FALSE(deadwood.empty());
            EXPECT_TRUE(std::is_sorted(deadwood.begin(), deadwood.end(),
                                       sortWord == "BYRANK" ? rankOrder : suitNameOrder));
        }
    }
}

TEST(CardSequence, MatchesTheExhaustiveSearchOfEveryOrderedChoice) {
    std::mt19937 random(7341);
    for (int round = 0; round < 4000; ++round) {
        // Dense rounds draw 6, 8 or 10 cards from the 12 cards of three ranks, so almost each
        // choice of melds blocks another. That also keeps the hands small enough for the slow
        // search. The other rounds draw 1 to 11 cards from the full deck.
        const bool dense = round % 2 == 0;
        const auto size = static_cast<std::size_t>(dense ? 6 + round % 6 : round % 12);
        const CardList cards =
            randomHand(random, dense ? denseDeck(1 + round % 11, 3 + round % 2) : fullDeck(), size);
        const std::string_view sortWord = round % 3 ? "BYRANK" : "BYSUIT";
        SCOPED_TRACE(formatCardList(cards) + " " + std::string(sortWord));
        // The groups must be equal card by card, so a tie between choices of the same score has to
        // be settled the same way by both.
        EXPECT_EQ(CardSequence().getSequence(cards, sortWord),
                  literal::Arrangement().getSequence(cards, sortWord));
    }
}
