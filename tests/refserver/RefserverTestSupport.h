#pragma once

#include "refserver/Cards.h"
#include "refserver/Dealer.h"
#include "refserver/TableHost.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <optional>
#include <rapidjson/document.h>
#include <sstream>
#include <string>
#include <vector>

namespace refserver::testing {

// "AS 2S 10H KC" -> card numbers: rank A, 2-10, J, Q, K; suit S, H, D, C.
inline Cards cards(std::string_view names) {
    static constexpr std::string_view kRanks[] = {"A", "2", "3",  "4", "5", "6", "7",
                                                  "8", "9", "10", "J", "Q", "K"};
    static constexpr std::string_view kSuits = "SHDC";
    Cards result;
    std::istringstream words{std::string(names)};
    for (std::string word; words >> word;) {
        const auto rank = std::find(std::begin(kRanks), std::end(kRanks),
                                    std::string_view(word).substr(0, word.size() - 1));
        const auto suit = kSuits.find(word.back());
        EXPECT_TRUE(rank != std::end(kRanks) && suit != std::string_view::npos) << word;
        result.push_back(static_cast<int>(suit) * 13 + static_cast<int>(rank - std::begin(kRanks)) + 1);
    }
    return result;
}

inline int card(std::string_view name) {
    return cards(name).front();
}

// Deals the given cards first (hands, open card, top of the stock, in deal order) and the rest of
// the deck after them in number order; the discard pile is turned over unshuffled.
class StackedDealer final : public Dealer {
public:
    explicit StackedDealer(Cards top = {}) : top_(std::move(top)) {}
    void stack(Cards top) { top_ = std::move(top); }
    Cards freshDeck() override {
        Cards deck = top_;
        for (int card = 1; card <= kDeckSize; ++card)
            if (!contains(deck, card))
                deck.push_back(card);
        return deck;
    }
    void shuffle(Cards&) override {}

private:
    Cards top_;
};

// The scripted hand, for the player on seat 2 (dealt first, plays first) and the one on seat 1:
// seat 2 can spread two melds, hit the ace in front of its run, and go out on its second turn
// with the stock's 10D; seat 1 holds one meld, the 5S for the end of the run and 16 deadwood.
inline Cards scriptedDeck() {
    Cards deck = cards("2S 3S 4S AS 5H 5D 5C 7D 8D 9D");
    for (int c : cards("10H JH QH 5S AC 3C 2D 4D 2H 4H"))
        deck.push_back(c);
    for (int c : cards("KD KC QC 10D")) // the open card, then the top of the stock
        deck.push_back(c);
    return deck;
}

// A parsed message with defaulting readers.
class Message {
public:
    explicit Message(const std::string& line) { document_.Parse(line.c_str()); }
    bool isObject() const { return document_.IsObject(); }
    bool has(const char* key) const { return isObject() && document_.HasMember(key); }
    int number(const char* key) const {
        return has(key) && document_[key].IsInt() ? document_[key].GetInt() : -1;
    }
    bool flag(const char* key) const {
        return has(key) && document_[key].IsBool() && document_[key].GetBool();
    }
    std::string text(const char* key) const {
        return has(key) && document_[key].IsString() ? document_[key].GetString() : std::string("<none>");
    }
    int id() const { return number("PACKET_ID"); }
    int code() const { return number("RESPONSE_CODE"); }
    const rapidjson::Value& operator[](const char* key) const { return document_[key]; }

private:
    rapidjson::Document document_;
};

// Records what a table says to each player and keeps simple balances.
class RecordingHost final : public TableHost {
public:
    std::map<PlayerId, std::vector<std::string>> inbox;
    std::map<PlayerId, int> balance;
    std::vector<PlayerId> releasedPlayers;

    void send(PlayerId player, const std::string& line) override {
        if (player > 0)
            inbox[player].push_back(line);
    }
    bool canPay(PlayerId player, int stake) override { return player < 0 || balance[player] >= stake; }
    bool takeStake(PlayerId player, int stake) override {
        if (!canPay(player, stake))
            return false;
        balance[player] -= player > 0 ? stake : 0;
        return true;
    }
    void settle(PlayerId player, int, int amount) override {
        if (player > 0)
            balance[player] += amount;
    }
    void refund(PlayerId player, int stake) override { balance[player] += stake; }
    void released(PlayerId player) override { releasedPlayers.push_back(player); }

    std::vector<int> ids(PlayerId player) const {
        std::vector<int> result;
        for (const auto& line : inboxOf(player))
            result.push_back(Message(line).id());
        return result;
    }
    // The last message of that id the player got.
    std::optional<Message> last(PlayerId player, int id) const {
        const auto& lines = inboxOf(player);
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (Message(*line).id() == id)
                return Message(*line);
        return std::nullopt;
    }
    int count(PlayerId player, int id) const {
        const auto seen = ids(player);
        return static_cast<int>(std::count(seen.begin(), seen.end(), id));
    }
    void clear() { inbox.clear(); }

private:
    const std::vector<std::string>& inboxOf(PlayerId player) const {
        static const std::vector<std::string> none;
        auto found = inbox.find(player);
        return found == inbox.end() ? none : found->second;
    }
};

} // namespace refserver::testing
