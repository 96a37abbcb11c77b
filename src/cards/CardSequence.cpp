#include "cards/CardSequence.h"

#include "core/GameConstants.h"
#include "services/LPHelper.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace {

using CardBits = std::uint64_t;

constexpr int rankOf(int number) {
    return (number - 1) % Card::RANKS_PER_SUIT + 1;
}

constexpr int suitOf(int number) {
    return (number - 1) / Card::RANKS_PER_SUIT;
}

constexpr CardBits bitOf(int number) {
    return CardBits{1} << number;
}

int lowestNumber(CardBits cards) {
    return std::countr_zero(cards);
}

int highestNumber(CardBits cards) {
    return 63 - std::countl_zero(cards);
}

bool isRun(CardBits cards) {
    const int low = lowestNumber(cards);
    const int high = highestNumber(cards);
    return std::popcount(cards) == high - low + 1 && suitOf(low) == suitOf(high);
}

int rankSum(CardBits cards) {
    int sum = 0;
    for (; cards != 0; cards &= cards - 1)
        sum += rankOf(std::countr_zero(cards));
    return sum;
}

int pointSum(CardBits cards) {
    int sum = 0;
    for (; cards != 0; cards &= cards - 1)
        sum += std::min(rankOf(std::countr_zero(cards)), 10);
    return sum;
}

CardList cardsOf(CardBits cards) {
    CardList list;
    list.reserve(std::popcount(cards));
    for (; cards != 0; cards &= cards - 1)
        list.emplace_back(std::countr_zero(cards));
    return list;
}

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

// The search works on card numbers as bits; the card lists are made once, for the answer.
std::vector<CardList> CardSequence::getSequence(std::span<const Card> cards, std::string_view sortWord) {
    takeDistinctCards(cards);
    candidates_.clear();
    find_set_candidates();
    find_run_candidates();
    sort_candidates_by_deadwood();

    std::vector<CardBits> melds = get_best_combination();
    std::sort(melds.begin(), melds.end(), [](CardBits a, CardBits b) { return lowestNumber(a) < lowestNumber(b); });
    printMelds(melds);
    CardBits melded = 0;
    for (const CardBits meld : melds)
        melded |= meld;
    find_merge_sequence(melds);

    std::vector<CardList> arrangement;
    arrangement.reserve(melds.size() + 1);
    for (const CardBits meld : melds)
        arrangement.push_back(cardsOf(meld));
    CardList rest = deadwood(melded, sortWord);
    if (!rest.empty())
        arrangement.push_back(std::move(rest));

    printAllCards(arrangement);
    deletAllNode();
    return arrangement;
}

// A card number can be laid only once. Further copies, which only a malformed hand holds, stay
// in the deadwood; that also bounds the search by the 52 cards of the deck however long the hand.
void CardSequence::takeDistinctCards(std::span<const Card> cards) {
    hand_ = 0;
    unlaid_.clear();
    CardList copies;
    for (const Card& card : cards) {
        if (!card.isValid()) {
            unlaid_.push_back(card);
            continue;
        }
        const CardBits bit = bitOf(card.getCardNumber());
        if (hand_ & bit)
            copies.push_back(card);
        hand_ |= bit;
    }
    std::sort(unlaid_.begin(), unlaid_.end(), numberOrder);
    outsideDeck_ = unlaid_.size();
    unlaid_.insert(unlaid_.end(), copies.begin(), copies.end());
}

void CardSequence::addCandidate(CardBits cards) {
    candidates_.push_back({cards, rankSum(cards), pointSum(cards)});
}

// Sets in the order a walk through the hand in rank order finds them: first each four of a kind
// with four of its triples, then every three cards of one rank side by side in that walk (a four
// of a kind gives its first three and its last three again).
void CardSequence::find_set_candidates() {
    std::array<CardBits, Card::RANKS_PER_SUIT + 1> ofRank{};
    for (int rank = 1; rank <= Card::RANKS_PER_SUIT; ++rank)
        for (int suit = 0; suit < 4; ++suit)
            ofRank[rank] |= hand_ & bitOf(suit * Card::RANKS_PER_SUIT + rank);

    auto suitsOf = [&](int rank, std::initializer_list<int> suits) {
        CardBits cards = 0;
        for (int suit : suits)
            cards |= bitOf(suit * Card::RANKS_PER_SUIT + rank);
        return cards;
    };
    for (int rank = 1; rank <= Card::RANKS_PER_SUIT; ++rank) {
        if (std::popcount(ofRank[rank]) != 4)
            continue;
        addCandidate(ofRank[rank]);
        addCandidate(suitsOf(rank, {0, 1, 2}));
        addCandidate(suitsOf(rank, {1, 2, 3}));
        addCandidate(suitsOf(rank, {0, 1, 3}));
        addCandidate(suitsOf(rank, {0, 2, 3}));
    }
    for (int rank = 1; rank <= Card::RANKS_PER_SUIT; ++rank) {
        const CardBits cards = ofRank[rank];
        if (std::popcount(cards) == 3) {
            addCandidate(cards);
        } else if (std::popcount(cards) == 4) {
            addCandidate(suitsOf(rank, {0, 1, 2}));
            addCandidate(suitsOf(rank, {1, 2, 3}));
        }
    }
}

// Runs of three to six cards, shorter first, each length from the lowest card number up; longer
// runs are rebuilt by joining runs that continue each other.
void CardSequence::find_run_candidates() {
    for (int length = 3; length <= 6; ++length) {
        const CardBits window = (CardBits{1} << length) - 1;
        for (CardBits starts = hand_; starts != 0; starts &= starts - 1) {
            const int low = std::countr_zero(starts);
            const int high = low + length - 1;
            if (high <= Card::LAST_NUMBER && suitOf(low) == suitOf(high) &&
                (hand_ & (window << low)) == window << low)
                addCandidate(window << low);
        }
    }
}

// Stable, so candidates with equal points keep the order in which they were found.
void CardSequence::sort_candidates_by_deadwood() {
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.points < b.points; });
}

// The search covers every choice of disjoint candidates and keeps the first path, in candidate
// order, whose rank sum is strictly the greatest. A path's rank sum does not depend on the
// order of its melds, so each choice is tried once, in candidate order, and a branch stops as
// soon as all the cards still within its reach could not beat the best sum.
std::vector<CardBits> CardSequence::get_best_combination() {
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
    const CardBits taken = candidates_[lists_[laid].candidate].cards;
    const std::size_t begin = lists_.size();
    for (std::size_t entry = laid + 1; entry < list.end; ++entry) {
        const int candidate = lists_[entry].candidate;
        if ((candidates_[candidate].cards & taken) == 0)
            lists_.push_back({candidate, 0});
    }
    return noteReach(begin);
}

// Notes for each entry from `begin` to the end of the lists the cards of all candidates from it
// to the end, which bound what a search of that part can still lay.
CardSequence::ListRange CardSequence::noteReach(std::size_t begin) {
    CardBits reach = 0;
    for (std::size_t entry = lists_.size(); entry-- > begin;) {
        reach |= candidates_[lists_[entry].candidate].cards;
        lists_[entry].cardsFromHere = reach;
    }
    return {begin, lists_.size()};
}

bool CardSequence::canBeatBest(int score, std::size_t entry) const {
    if (nodeStore_.size() >= MAX_SEARCH_NODES)
        return false;
    if (bestNode_ == NO_NODE)
        return true;
    return score + rankSum(lists_[entry].cardsFromHere) > nodeStore_[bestNode_].score;
}

int CardSequence::addNode(int meld, int parent) {
    const int score = candidates_[meld].score + (parent == NO_NODE ? 0 : nodeStore_[parent].score);
    nodeStore_.push_back({meld, parent, score});
    const int node = static_cast<int>(nodeStore_.size()) - 1;
    if (bestNode_ == NO_NODE || score > nodeStore_[bestNode_].score)
        bestNode_ = node;
    return node;
}

std::vector<CardBits> CardSequence::get_meld_set(int node) const {
    std::vector<CardBits> melds;
    for (; node != NO_NODE; node = nodeStore_[node].parent)
        melds.push_back(candidates_[nodeStore_[node].meld].cards);
    return melds;
}

// Joins runs of the first three melds where one continues the next in the same suit.
void CardSequence::find_merge_sequence(std::vector<CardBits>& melds) const {
    auto continues = [](CardBits a, CardBits b) {
        return isRun(a) && isRun(b) && lowestNumber(b) == highestNumber(a) + 1 &&
               suitOf(lowestNumber(b)) == suitOf(highestNumber(a));
    };
    auto replaceByJoined = [&melds](std::size_t first) {
        const CardBits run = melds[first] | melds[first + 1];
        melds.erase(melds.begin() + first, melds.begin() + first + 2);
        melds.push_back(run);
        std::sort(melds.begin(), melds.end(), [](CardBits a, CardBits b) { return lowestNumber(a) < lowestNumber(b); });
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
        melds[0] |= melds[1] | melds[2];
        melds.erase(melds.begin() + 1, melds.begin() + 3);
    } else if (secondIntoThird) {
        replaceByJoined(1);
    } else if (firstIntoSecond) {
        replaceByJoined(0);
    }
}

// What was not laid, first in card-number order (numbers below the deck, the deck's cards, numbers
// above it), then the copies, and then sorted by the sort word: rank order for "BYRANK", suit
// names for any other word.
CardList CardSequence::deadwood(CardBits melded, std::string_view sortWord) const {
    const auto aboveDeck = std::find_if(unlaid_.begin(), unlaid_.begin() + outsideDeck_,
                                        [](const Card& card) { return card.getCardNumber() > Card::LAST_NUMBER; });
    CardList rest(unlaid_.begin(), aboveDeck);
    const CardList left = cardsOf(hand_ & ~melded);
    rest.insert(rest.end(), left.begin(), left.end());
    rest.insert(rest.end(), aboveDeck, unlaid_.end());
    if (sortWord == GameConstants::_gameSetting.BYRANK)
        std::sort(rest.begin(), rest.end(), rankOrder);
    else
        std::sort(rest.begin(), rest.end(), suitNameOrder);
    return rest;
}

void CardSequence::printMelds(const std::vector<CardBits>& melds) {
    if constexpr (!LPHelper::KEEPS_LOG)
        return;
    std::string line = "Meld:";
    for (const CardBits meld : melds) {
        for (CardBits cards = meld; cards != 0; cards &= cards - 1) {
            line += ' ';
            appendNumber(line, std::countr_zero(cards));
        }
        line += '\n';
    }
    LPHelper().printLog(line);
}

void CardSequence::printAllCards(const std::vector<CardList>& arrangement) {
    if constexpr (!LPHelper::KEEPS_LOG)
        return;
    std::string text = "\n";
    std::size_t cards = 0;
    for (const auto& group : arrangement) {
        text += "Seq Start -- ";
        for (const auto& card : group) {
            appendNumber(text, card.getCardNumber());
            text += '\n';
        }
        cards += group.size();
    }
    text += "\n no of sequece ";
    appendNumber(text, static_cast<int>(arrangement.size()));
    text += "\n noOfCards in Sequence ";
    appendNumber(text, static_cast<int>(cards));
    text += " \n";
    LPHelper().printLog(text);
}

void CardSequence::deletAllNode() {
    nodeStore_ = {};
}
