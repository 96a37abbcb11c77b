/*
 * Picks moves for a hand by greedy search. findMeld compares the longest run with the largest set,
 * and matchedCards repeats it, taking each meld out, to learn which cards are in use.
 * completesMeld and chooseDiscard rest on that split, while findHit tries single cards against the
 * boxes.
 */
#include "refserver/Bot.h"

#include <algorithm>
#include <map>

namespace refserver::bot {
namespace {

// Grows a run over the sorted cards and restarts at a gap, a duplicate or a change of suit. In one
// suit, 5, 6, 7, 9 gives 5, 6, 7; of equally long runs the first is kept.
std::optional<Cards> longestRun(const Cards& hand) {
    Cards sorted = hand;
    std::sort(sorted.begin(), sorted.end());
    Cards best, current;
    for (int card : sorted) {
        if (current.empty() || card != current.back() + 1 || suitOf(card) != suitOf(current.back()))
            current.clear();
        current.push_back(card);
        if (current.size() > best.size())
            best = current;
    }
    if (best.size() < 3)
        return std::nullopt;
    return best;
}

std::optional<Cards> largestSet(const Cards& hand) {
    std::map<int, Cards> byRank;
    for (int card : hand)
        byRank[rankOf(card)].push_back(card);
    std::optional<Cards> best;
    // Ranks come in ascending order, so >= gives a tie to the higher rank.
    for (auto& [rank, cards] : byRank)
        if (cards.size() >= 3 && (!best || cards.size() >= best->size()))
            best = cards;
    return best;
}

// Works on its own copy of the hand; each pass removes at least three cards, so the loop ends.
Cards matchedCards(Cards hand) {
    Cards matched;
    while (auto meld = findMeld(hand)) {
        for (int card : *meld) {
            matched.push_back(card);
            removeCard(hand, card);
        }
    }
    return matched;
}

} // namespace

std::optional<Cards> findMeld(const Cards& hand) {
    auto run = longestRun(hand);
    auto set = largestSet(hand);
    // A run wins a tie, but a set of four beats a run of three.
    if (run && (!set || run->size() >= set->size()))
        return run;
    return set;
}

bool completesMeld(const Cards& hand, int openCard) {
    Cards with = hand;
    with.push_back(openCard);
    return contains(matchedCards(with), openCard);
}

bool fits(const Cards& box, int card) {
    if (box.empty())
        return false;
    Cards with = box;
    with.push_back(card);
    return isMeld(with);
}

std::optional<HitMove> findHit(const Cards& hand, std::span<const Cards> boxes) {
    for (int card : hand)
        for (size_t box = 0; box < boxes.size(); ++box)
            if (fits(boxes[box], card))
                return HitMove{card, static_cast<int>(box) + 1};
    return std::nullopt;
}

// A single card is returned even when it equals keep, and an empty hand gives 0.
int chooseDiscard(const Cards& hand, std::optional<int> keep) {
    if (hand.size() == 1)
        return hand.front();
    const Cards matched = matchedCards(hand);
    // True when b is the better discard: unmatched before matched, then more points, then the
    // higher rank.
    auto worse = [&](int a, int b) {
        const bool aMatched = contains(matched, a);
        const bool bMatched = contains(matched, b);
        if (aMatched != bMatched)
            return aMatched;
        return pointsOf(a) != pointsOf(b) ? pointsOf(a) < pointsOf(b) : rankOf(a) < rankOf(b);
    };
    int choice = 0;
    for (int card : hand)
        if (card != keep && (choice == 0 || worse(choice, card)))
            choice = card;
    return choice;
}

} // namespace refserver::bot
