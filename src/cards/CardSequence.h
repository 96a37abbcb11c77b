#pragma once

#include "cards/CardList.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Arranges a hand into melds and deadwood and answers whether a group of cards is a meld.
// A set is three or four cards of one rank, a run three or more cards of one suit in
// consecutive ranks, ace low. A short-lived working object: make one for a question or an
// arrangement and drop it; it is not shared between threads.
class CardSequence {
public:
    // Three or more cards of the first card's rank; no upper bound.
    static bool checkIsSameOfKind(std::span<const Card> cards);
    // Three or more cards of one suit whose numbers are consecutive once sorted.
    static bool checkIsSequence(std::span<const Card> cards);
    // Exactly three or four cards of the first card's rank.
    static bool is_number_meld(std::span<const Card> cards);
    // One suit with numbers rising by one in the order given; checks no length.
    static bool is_suit_meld(std::span<const Card> cards);
    // The sum of the cards' point values.
    static int count_deadwood(std::span<const Card> cards);

    // The disjoint melds with the greatest rank sum, runs that continue each other joined, in
    // order of their first card; then, if any card is left, one group of the rest, in rank order
    // for the sort word "BYRANK" and in suit-name order for any other word.
    std::vector<CardList> getSequence(std::span<const Card> cards, std::string_view sortWord);

private:
    using CardBits = std::uint64_t;

    // A candidate meld: its card numbers as bits, its rank sum (what the search maximises) and
    // its point value (what orders the candidates).
    struct Candidate {
        CardBits cards;
        int score;
        int points;
    };
    // A step of the search: the candidate it lays, the step before it (none for a root) and
    // the rank sum of the whole path.
    struct Meld_Node {
        int meld;
        int parent;
        int score;
    };
    static constexpr int NO_NODE = -1;
    // A hand of eleven cards holds at most three melds, so its search takes a few thousand
    // steps at most; a malformed hand of most of the deck could take billions, so the search
    // stops after this many and keeps the best arrangement found by then.
    static constexpr std::size_t MAX_SEARCH_NODES = std::size_t{1} << 16;

    // An entry of a search list, with the cards of all the candidates from it to the list's end.
    struct ListEntry {
        int candidate;
        CardBits cardsFromHere;
    };
    struct ListRange {
        std::size_t begin;
        std::size_t end;
    };

    void takeDistinctCards(std::span<const Card> cards);
    void find_set_candidates();
    void find_run_candidates();
    void addCandidate(CardBits cards);
    void sort_candidates_by_deadwood();

    std::vector<CardBits> get_best_combination();
    void build_meld_tree(ListRange list, std::size_t root);
    void build_meld_tree_rec(ListRange list, int node);
    ListRange clean_meld_group(ListRange list, std::size_t laid);
    ListRange noteReach(std::size_t begin);
    bool canBeatBest(int score, std::size_t entry) const;
    int addNode(int meld, int parent);
    std::vector<CardBits> get_meld_set(int node) const;

    void find_merge_sequence(std::vector<CardBits>& melds) const;
    CardList deadwood(CardBits melded, std::string_view sortWord) const;
    static void printMelds(const std::vector<CardBits>& melds);
    static void printAllCards(const std::vector<CardList>& arrangement);
    void deletAllNode();

    // The hand: its distinct card numbers 1-52 as bits, and the cards the search never lays
    // (numbers outside the deck, in number order, then further copies of a number, as given).
    CardBits hand_ = 0;
    CardList unlaid_;
    std::size_t outsideDeck_ = 0;

    std::vector<Candidate> candidates_;
    std::vector<Meld_Node> nodeStore_;
    std::vector<ListEntry> lists_;
    int bestNode_ = NO_NODE;
};
