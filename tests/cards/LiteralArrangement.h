/*
 * Finds the best melds of a hand by trying every choice. It lists the candidate melds, grows a
 * tree of choices from each one, keeps the path with the highest sum of ranks, joins runs that
 * follow on from each other and puts the remaining cards last. Ties go to the choice met first, so
 * the order in which candidates are found and sorted is part of the result. The sorts in each step
 * also prepare the hand for the next one.
 */
#pragma once

// The arrangement written step by step as the game's rules state it, without any shortcut:
// every ordered choice of disjoint candidates becomes a node. Slow on dense hands; the tests
// use it as the oracle for CardSequence::getSequence.

#include "cards/CardSequence.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace literal {

class Arrangement {
public:
    std::vector<CardList> getSequence(const CardList& cards, std::string_view sortWord) {
        // A copy, because the hand is sorted twice and then loses the cards of the chosen melds.
        hand_ = cards;
        candidates_.clear();
        const std::size_t n = hand_.size();
        // Brings equal ranks side by side, which the windows for sets in findCandidates rely on.
        std::sort(hand_.begin(), hand_.end(), rankOrder);
        if (n >= 3)
            findCandidates(n);
        // Candidates with fewer points come first. The sort must be stable, so that equal ones
        // keep the order they were found in, sets before runs: 8S 8H 8D and 7S 8S 9S both have 24
        // points, and the set wins.
        std::stable_sort(candidates_.begin(), candidates_.end(), [](const CardList& a, const CardList& b) {
            return CardSequence::count_deadwood(a) < CardSequence::count_deadwood(b);
        });

        std::vector<CardList> melds;
        int bestScore = 0;
        for (const auto& candidate : candidates_) {
            const Node* node = buildMeldTree(candidates_, candidate);
            // Strictly greater, so a later tree with the same score does not replace an earlier
            // one.
            if (node->score > bestScore) {
                bestScore = node->score;
                melds = meldSet(node);
            }
        }
        std::sort(melds.begin(), melds.end(), meldOrder);
        // The chosen melds share no card and were all taken from this hand, so the search finds
        // each card. Erasing at end() would be undefined.
        for (const auto& meld : melds)
            for (const auto& card : meld)
                hand_.erase(
                    std::find_if(hand_.begin(), hand_.end(), [&](const Card& c) { return c.equals(card); }));
        merge(melds);
        if (!hand_.empty()) {
            // Any word but BYRANK sorts the deadwood by suit name.
            if (sortWord == "BYRANK")
                std::sort(hand_.begin(), hand_.end(), rankOrder);
            else
                std::sort(hand_.begin(), hand_.end(), suitNameOrder);
            melds.push_back(hand_);
        }
        // The melds were copied out of the nodes by now, so the nodes can go.
        store_.clear();
        return melds;
    }

private:
    struct Node {
        // The parent's score already holds the whole path above it, so adding it once gives the
        // sum from the root down to this meld.
        Node(const CardList& meld, const Node* parentNode) : cards(meld), parent(parentNode) {
            for (const auto& card : cards)
                score += card.getCardIdx();
            if (parent)
                score += parent->score;
        }
        CardList cards;
        int score = 0;
        const Node* parent;
    };

    void findCandidates(std::size_t n) {
        // The caller makes sure that n is at least 3, so neither n - 3 here nor n - 2 below wraps
        // around.
        if (n > 3)
            for (std::size_t i = 0; i < n - 3; ++i) {
                const CardList w(hand_.begin() + i, hand_.begin() + i + 4);
                if (!CardSequence::is_number_meld(w))
                    continue;
                // Four of a kind also yields its four sets of three, so the fourth card can serve
                // in a run. Two of them are found again by the next loop; the repeats cost time
                // but cannot change the result, as equal scores never replace.
                candidates_.push_back(w);
                candidates_.push_back({w[0], w[1], w[2]});
                candidates_.push_back({w[1], w[2], w[3]});
                candidates_.push_back({w[0], w[1], w[3]});
                candidates_.push_back({w[0], w[2], w[3]});
            }
        for (std::size_t i = 0; i < n - 2; ++i) {
            const CardList w(hand_.begin() + i, hand_.begin() + i + 3);
            if (CardSequence::is_number_meld(w))
                candidates_.push_back(w);
        }
        // Now cards of a run stand side by side. The sets had to be collected before this.
        std::sort(hand_.begin(), hand_.end(), sameSuitOrder);
        // Runs longer than six are made of shorter ones that merge joins later, such as 3 + 4
        // cards for a run of seven.
        for (std::size_t length = 3; length <= 6; ++length) {
            if ((length == 4 && n <= 3) || (length >= 5 && n < length))
                continue;
            for (std::size_t i = 0; i + length <= n; ++i) {
                const CardList w(hand_.begin() + i, hand_.begin() + i + length);
                if (CardSequence::is_suit_meld(w))
                    candidates_.push_back(w);
            }
        }
    }

    static bool shareACard(const CardList& a, const CardList& b) {
        for (const auto& x : a)
            for (const auto& y : b)
                if (x.equals(y))
                    return true;
        return false;
    }

    // Keeps the order of the list, so ties are settled alike at each depth of the tree.
    static std::vector<CardList> clean(const std::vector<CardList>& list, const CardList& meld) {
        std::vector<CardList> rest;
        for (const auto& candidate : list)
            if (!shareACard(candidate, meld))
                rest.push_back(candidate);
        return rest;
    }

    // The store owns the nodes through pointers, so the addresses handed out stay good while it
    // grows.
    const Node* newNode(const CardList& meld, const Node* parent) {
        store_.push_back(std::make_unique<Node>(meld, parent));
        return store_.back().get();
    }

    // The root shares cards with itself, so clean removes it from the list too.
    const Node* buildMeldTree(std::vector<CardList> list, const CardList& root) {
        const Node* node = newNode(root, nullptr);
        return buildMeldTreeRec(clean(list, root), node);
    }

    // Each step drops at least the chosen candidate from the list, so the recursion ends. It
    // returns the best node at or below the given one, and the node itself if nothing scores
    // higher.
    const Node* buildMeldTreeRec(const std::vector<CardList>& list, const Node* node) {
        const Node* best = node;
        for (const auto& candidate : list) {
            const Node* child = newNode(candidate, node);
            const Node* found = buildMeldTreeRec(clean(list, candidate), child);
            if (found->score > best->score)
                best = found;
        }
        return best;
    }

    // Walks from the last meld up to the root, so the result still has to be sorted.
    static std::vector<CardList> meldSet(const Node* node) {
        std::vector<CardList> melds;
        for (; node; node = node->parent)
            melds.push_back(node->cards);
        return melds;
    }

    // The suit check keeps the king of spades, 13, from running on into the ace of hearts, 14.
    static bool continues(const CardList& a, const CardList& b) {
        return CardSequence::is_suit_meld(a) && CardSequence::is_suit_meld(b) &&
               a.back().getCardSuit() == b.front().getCardSuit() &&
               b.front().getCardNumber() == a.back().getCardNumber() + 1;
    }

    static CardList join(CardList a, const CardList& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Expects melds sorted by first card, so a run that continues another comes after it. Joins
    // are tried among the first three melds, and later ones stay as they are.
    static void merge(std::vector<CardList>& m) {
        if (m.size() == 2) {
            if (continues(m[0], m[1]))
                m = {join(m[0], m[1])};
            return;
        }
        if (m.size() < 3)
            return;
        const bool c01 = continues(m[0], m[1]);
        const bool c12 = continues(m[1], m[2]);
        // Must be tested before the single joins, which would otherwise leave a run of three parts
        // in two pieces.
        if (c01 && c12) {
            CardList run = join(join(m[0], m[1]), m[2]);
            m.erase(m.begin(), m.begin() + 3);
            m.insert(m.begin(), run);
        } else if (c12) {
            // The joined run goes to the back, so the melds are sorted again.
            CardList run = join(m[1], m[2]);
            m.erase(m.begin() + 1, m.begin() + 3);
            m.push_back(run);
            std::sort(m.begin(), m.end(), meldOrder);
        } else if (c01) {
            CardList run = join(m[0], m[1]);
            m.erase(m.begin(), m.begin() + 2);
            m.push_back(run);
            std::sort(m.begin(), m.end(), meldOrder);
        }
    }

    // Sorted by rank, then by suit while candidates are collected; after the melds are taken out
    // it holds the deadwood.
    CardList hand_;
    std::vector<CardList> candidates_;
    std::vector<std::unique_ptr<Node>> store_;
};

} // namespace literal
