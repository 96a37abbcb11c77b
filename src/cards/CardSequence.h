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

    // A candidate reduced to what the search compares: its card numbers as bits, its rank sum.
    struct CandidateKey {
        std::uint64_t cards;
        int score;
    };
    // An entry of a search list, with the cards of all the candidates from it to the list's end.
    struct ListEntry {
        int candidate;
        std::uint64_t cardsFromHere;
    };
    struct ListRange {
        std::size_t begin;
        std::size_t end;
    };

    CardList takeDistinctCards(std::span<const Card> cards);
    void sort_by_value();
    void sort_by_suit();
    void find_set_candidates();
    void find_run_candidates();
    void sort_candidates_by_deadwood();

    std::vector<CardList> get_best_combination();
    void build_meld_tree(ListRange list, std::size_t root);
    void build_meld_tree_rec(ListRange list, int node);
    ListRange clean_meld_group(ListRange list, std::size_t laid);
    ListRange noteReach(std::size_t begin);
    bool canBeatBest(int score, std::size_t entry) const;
    int addNode(int meld, int parent);
    std::vector<CardList> get_meld_set(int node) const;

    std::size_t takeMeldedCards(const std::vector<CardList>& melds);
    void find_merge_sequence(std::vector<CardList>& melds) const;
    void sort_deadwood(std::string_view sortWord);
    void printAllCards() const;
    void deletAllNode();

    CardList workingHand_;
    std::vector<CardList> candidates_;
    std::vector<CardList> lastArrangement_;
    std::vector<Meld_Node> nodeStore_;

    std::vector<CandidateKey> keys_;
    std::vector<ListEntry> lists_;
    std::array<int, 64> rankByNumber_{};
    int bestNode_ = NO_NODE;
};
