#include "cards/CardSequence.h"

#include "core/GameConstants.h"
#include "services/LPHelper.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace {

bool allOfFirstRank(std::span<const Card> cards) {
    const int rank = cards.front().getCardIdx();
    return cards.front().isValid() && std::all_of(cards.begin(), cards.end(), [rank](const Card& card) {
               return card.getCardIdx() == rank;
           });
}

void appendNumber(std::string& text, int number) {
    char digits[16];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

std::uint64_t cardBits(std::span<const Card> cards) {
    std::uint64_t bits = 0;
    for (const auto& card : cards)
        bits |= std::uint64_t{1} << card.getCardNumber();
    return bits;
}

CardList joined(const CardList& first, const CardList& second) {
    CardList run = first;
    run.insert(run.end(), second.begin(), second.end());
    return run;
}

} // namespace

bool CardSequence::checkIsSameOfKind(std::span<const Card> cards) {
    return cards.size() > 2 && allOfFirstRank(cards);
}

bool CardSequence::checkIsSequence(std::span<const Card> cards) {
    if (cards.size() <= 2)
        return false;
    CardList sorted(cards.begin(), cards.end());
    std::sort(sorted.begin(), sorted.end(), numberOrder);
    return is_suit_meld(sorted);
}

bool CardSequence::is_number_meld(std::span<const Card> cards) {
    return (cards.size() == 3 || cards.size() == 4) && allOfFirstRank(cards);
}

bool CardSequence::is_suit_meld(std::span<const Card> cards) {
    if (cards.empty() || !cards.front().isValid())
        return false;
    const Card& first = cards.front();
    for (std::size_t i = 1; i < cards.size(); ++i)
        if (!cards[i].hasSameSuit(first) ||
            cards[i].getCardNumber() != first.getCardNumber() + static_cast<int>(i))
            return false;
    return true;
}

int CardSequence::count_deadwood(std::span<const Card> cards) {
    int points = 0;
    for (const auto& card : cards)
        points += card.getPointValue();
    return points;
}

std::vector<CardList> CardSequence::getSequence(std::span<const Card> cards, std::string_view sortWord) {
    const CardList copies = takeDistinctCards(cards);
    candidates_.clear();
    find_set_candidates();
    if (workingHand_.size() >= 3)
        find_run_candidates();
    sort_candidates_by_deadwood();

    std::vector<CardList> melds = get_best_combination();
    std::sort(melds.begin(), melds.end(), meldOrder);
    const std::size_t melded = takeMeldedCards(melds);
    find_merge_sequence(melds);
    workingHand_.insert(workingHand_.end(), copies.begin(), copies.end());
    if (!workingHand_.empty()) {
        sort_deadwood(sortWord);
        melds.push_back(workingHand_);
    }
    if (melded + workingHand_.size() != cards.size())
        LPHelper().printLog(" \n Issue in Size");

    lastArrangement_ = std::move(melds);
    printAllCards();
    deletAllNode();
    return lastArrangement_;
}

// A card number can be laid only once. Further copies, which only a malformed hand holds, stay
// in the deadwood; that also bounds the search by the 52 cards of the deck however long the hand.
CardList CardSequence::takeDistinctCards(std::span<const Card> cards) {
    workingHand_.clear();
    CardList copies;
    std::uint64_t seen = 0;
    for (const Card& card : cards) {
        const std::uint64_t bit = card.isValid() ? std::uint64_t{1} << card.getCardNumber() : 0;
        if (seen & bit) {
            copies.push_back(card);
            continue;
        }
        seen |= bit;
        workingHand_.push_back(card);
    }
    return copies;
}

void CardSequence::sort_by_value() {
    std::sort(workingHand_.begin(), workingHand_.end(), rankOrder);
}

void CardSequence::sort_by_suit() {
    std::sort(workingHand_.begin(), workingHand_.end(), sameSuitOrder);
}

// Sets come from windows of the hand in rank order. A four of a kind adds itself and four of its
// triples; the triples next to each other in the hand are found again by the three-card windows.
void CardSequence::find_set_candidates() {
    sort_by_value();
    const std::span<const Card> hand = workingHand_;
    const std::size_t n = hand.size();
    if (n < 3)
        return;
    for (std::size_t i = 0; i + 4 <= n; ++i) {
        const auto four = hand.subspan(i, 4);
        if (!is_number_meld(four))
            continue;
        candidates_.emplace_back(four.begin(), four.end());
        constexpr std::size_t triples[][3] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 3}, {0, 2, 3}};
        for (const auto& triple : triples)
            candidates_.push_back({four[triple[0]], four[triple[1]], four[triple[2]]});
    }
    for (std::size_t i = 0; i + 3 <= n; ++i) {
        const auto three = hand.subspan(i, 3);
        if (is_number_meld(three))
            candidates_.emplace_back(three.begin(), three.end());
    }
}

// Runs come from windows of three to six cards of the hand in suit order; longer runs are
// rebuilt by joining runs that continue each other.
void CardSequence::find_run_candidates() {
    sort_by_suit();
    const std::span<const Card> hand = workingHand_;
    for (std::size_t length = 3; length <= 6 && length <= hand.size(); ++length)
        for (std::size_t i = 0; i + length <= hand.size(); ++i) {
            const auto window = hand.subspan(i, length);
            if (is_suit_meld(window))
                candidates_.emplace_back(window.begin(), window.end());
        }
}

// Stable, so candidates with equal points keep the order in which they were found.
void CardSequence::sort_candidates_by_deadwood() {
    std::stable_sort(candidates_.begin(), candidates_.end(), [](const CardList& a, const CardList& b) {
        return count_deadwood(a) < count_deadwood(b);
    });
}

// The search covers every choice of disjoint candidates and keeps the first path, in candidate
// order, whose rank sum is strictly the greatest. A path's rank sum does not depend on the
// order of its melds, so each choice is tried once, in candidate order, and a branch stops as
// soon as all the cards still within its reach could not beat the best sum.
std::vector<CardList> CardSequence::get_best_combination() {
    keys_.clear();
    for (const auto& candidate : candidates_) {
        int score = 0;
        for (const auto& card : candidate)
            score += card.getCardIdx();
        keys_.push_back({cardBits(candidate), score});
    }
    rankByNumber_.fill(0);
    for (const auto& card : workingHand_)
        if (card.isValid())
            rankByNumber_[card.getCardNumber()] += card.getCardIdx();
    bestNode_ = NO_NODE;
    lists_.clear();
    for (std::size_t i = 0; i < candidates_.size(); ++i)
        lists_.push_back({static_cast<int>(i), 0});
    const ListRange all = noteReach(0);
    for (std::size_t root = all.begin; root < all.end && canBeatBest(0, root); ++root)
        build_meld_tree(all, root);
    return get_meld_set(bestNode_);
}

void CardSequence::build_meld_tree(ListRange list, std::size_t root) {
    const int node = addNode(lists_[root].candidate, NO_NODE);
    const ListRange rest = clean_meld_group(list, root);
    build_meld_tree_rec(rest, node);
    lists_.resize(rest.begin);
}

void CardSequence::build_meld_tree_rec(ListRange list, int node) {
    for (std::size_t entry = list.begin; entry < list.end && canBeatBest(nodeStore_[node].score, entry);
         ++entry) {
        const int child = addNode(lists_[entry].candidate, node);
        const ListRange rest = clean_meld_group(list, entry);
        build_meld_tree_rec(rest, child);
        lists_.resize(rest.begin);
    }
}

// Appends the list of candidates after the laid one that share no card with it. Earlier ones
// need no second try: the path laying them first, then this one, has been searched already.
CardSequence::ListRange CardSequence::clean_meld_group(ListRange list, std::size_t laid) {
    const std::uint64_t taken = keys_[lists_[laid].candidate].cards;
    const std::size_t begin = lists_.size();
    for (std::size_t entry = laid + 1; entry < list.end; ++entry) {
        const int candidate = lists_[entry].candidate;
        if ((keys_[candidate].cards & taken) == 0)
            lists_.push_back({candidate, 0});
    }
    return noteReach(begin);
}

// Notes for each entry from `begin` to the end of the lists the cards of all candidates from it
// to the end, which bound what a search of that part can still lay.
CardSequence::ListRange CardSequence::noteReach(std::size_t begin) {
    std::uint64_t reach = 0;
    for (std::size_t entry = lists_.size(); entry-- > begin;) {
        reach |= keys_[lists_[entry].candidate].cards;
        lists_[entry].cardsFromHere = reach;
    }
    return {begin, lists_.size()};
}

bool CardSequence::canBeatBest(int score, std::size_t entry) const {
    if (nodeStore_.size() >= MAX_SEARCH_NODES)
        return false;
    if (bestNode_ == NO_NODE)
        return true;
    for (std::uint64_t cards = lists_[entry].cardsFromHere; cards != 0; cards &= cards - 1)
        score += rankByNumber_[std::countr_zero(cards)];
    return score > nodeStore_[bestNode_].score;
}

int CardSequence::addNode(int meld, int parent) {
    const int score = keys_[meld].score + (parent == NO_NODE ? 0 : nodeStore_[parent].score);
    nodeStore_.push_back({meld, parent, score});
    const int node = static_cast<int>(nodeStore_.size()) - 1;
    if (bestNode_ == NO_NODE || score > nodeStore_[bestNode_].score)
        bestNode_ = node;
    return node;
}

std::vector<CardList> CardSequence::get_meld_set(int node) const {
    std::vector<CardList> melds;
    for (; node != NO_NODE; node = nodeStore_[node].parent)
        melds.push_back(candidates_[nodeStore_[node].meld]);
    return melds;
}

// Takes each melded card out of the working hand, which then holds the deadwood, and answers
// how many cards were melded.
std::size_t CardSequence::takeMeldedCards(const std::vector<CardList>& melds) {
    std::string line = "Meld:";
    std::size_t melded = 0;
    for (const auto& meld : melds) {
        for (const auto& card : meld) {
            line += ' ';
            appendNumber(line, card.getCardNumber());
            auto found = std::find(workingHand_.begin(), workingHand_.end(), card);
            if (found != workingHand_.end())
                workingHand_.erase(found);
            ++melded;
        }
        line += '\n';
    }
    LPHelper().printLog(line);
    return melded;
}

// Joins runs of the first three melds where one continues the next in the same suit.
void CardSequence::find_merge_sequence(std::vector<CardList>& melds) const {
    auto continues = [](const CardList& a, const CardList& b) {
        return is_suit_meld(a) && is_suit_meld(b) && a.back().hasSameSuit(b.front()) &&
               b.front().getCardNumber() == a.back().getCardNumber() + 1;
    };
    auto replaceByJoined = [&melds](std::size_t first) {
        CardList run = joined(melds[first], melds[first + 1]);
        melds.erase(melds.begin() + first, melds.begin() + first + 2);
        melds.push_back(std::move(run));
        std::sort(melds.begin(), melds.end(), meldOrder);
    };
    if (melds.size() < 2)
        return;
    const bool firstIntoSecond = continues(melds[0], melds[1]);
    if (melds.size() == 2) {
        if (firstIntoSecond)
            replaceByJoined(0);
        return;
    }
    const bool secondIntoThird = continues(melds[1], melds[2]);
    if (firstIntoSecond && secondIntoThird) {
        melds[0] = joined(joined(melds[0], melds[1]), melds[2]);
        melds.erase(melds.begin() + 1, melds.begin() + 3);
    } else if (secondIntoThird) {
        replaceByJoined(1);
    } else if (firstIntoSecond) {
        replaceByJoined(0);
    }
}

void CardSequence::sort_deadwood(std::string_view sortWord) {
    if (sortWord == GameConstants::_gameSetting.BYRANK)
        std::sort(workingHand_.begin(), workingHand_.end(), rankOrder);
    else
        std::sort(workingHand_.begin(), workingHand_.end(), suitNameOrder);
}

void CardSequence::printAllCards() const {
    std::string text = "\n";
    std::size_t cards = 0;
    for (const auto& group : lastArrangement_) {
        text += "Seq Start -- ";
        for (const auto& card : group) {
            appendNumber(text, card.getCardNumber());
            text += '\n';
        }
        cards += group.size();
    }
    text += "\n no of sequece ";
    appendNumber(text, static_cast<int>(lastArrangement_.size()));
    text += "\n noOfCards in Sequence ";
    appendNumber(text, static_cast<int>(cards));
    text += " \n";
    LPHelper().printLog(text);
}

void CardSequence::deletAllNode() {
    nodeStore_ = {};
}
