/*
 * Turns the server's messages into one line of transcript for each event, as JSON or as plain
 * text. onServerLine() only queues; flush() takes the queue over, describes the messages in order
 * and keeps each seat's hand up to date from them. After a knock it can stop until handResult()
 * has written the result, so that the next deal is not written ahead of it. The count of answers
 * that PlayTable waits on rises here, so a player makes progress only if flush() keeps being
 * called.
 */
#include "PlayTranscript.h"

#include "cards/CardList.h"
#include "cards/CardName.h"
#include "online/GameState.h"
#include "online/MessageJson.h"
#include "online/PacketCodes.h"
#include "online/PacketReader.h"

#include <algorithm>

namespace {

// Card names parted by single spaces, or an empty text for an empty list.
std::string names(std::string_view cardListText) {
    std::string text;
    for (const Card& card : parseCardList(cardListText))
        text += (text.empty() ? "" : " ") + cardName(card.getCardNumber());
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A backslash goes before each quote and backslash, so a"b becomes "a\"b" with its outer
        // quotes.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Field values are held as finished JSON text: numbers and flags go in bare, strings through
// quoted().
std::string number(int value) {
    return std::to_string(value);
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

} // namespace

void PlayTranscript::onServerLine(std::string_view line) {
    // The lock covers pending_ alone, so lines may come in from another thread while flush() is
    // describing earlier ones.
    std::lock_guard guard(mutex_);
    pending_.emplace_back(line);
}

void PlayTranscript::flush(const GameState* table) {
    {
        std::lock_guard guard(mutex_);
        // The lines move to arrived_ under the lock and are described after it is released, so a
        // slow sink does not hold up onServerLine(). arrived_ has no lock of its own and belongs
        // to the thread that calls flush().
        arrived_.insert(arrived_.end(), std::make_move_iterator(pending_.begin()),
                        std::make_move_iterator(pending_.end()));
        pending_.clear();
    }
    // The flag is tested again after every message: with a knock and a deal queued, the knock is
    // written and the deal stays in arrived_ until a flush() after handResult().
    while (!arrived_.empty() && !awaitingResult_) {
        describe(arrived_.front(), table);
        arrived_.pop_front();
    }
}

void PlayTranscript::note(const std::string& event, const std::string& text) {
    write(event, {{"text", quoted(text)}});
}

// Adds up the points of all cards a seat still holds, without looking for melds. Cards worth 10
// and 4 at position 1 give "1:14".
std::string PlayTranscript::deadwood() const {
    std::string text;
    for (const auto& [position, cards] : hands_) {
        int points = 0;
        for (int card : cards)
            points += Card(card).getPointValue();
        text += (text.empty() ? "" : " ") + std::to_string(position) + ":" + std::to_string(points);
    }
    return text;
}

void PlayTranscript::handResult(const GameState& table, int net, int balance, int level) {
    // A win of all three is tested before a tie, and only when neither holds is the winner's table
    // position written.
    const std::string winner = table.allThreeWinGame() ? "all"
                               : table.isTie()         ? "tie"
                                                       : std::to_string(table.getWinnerTblIdx());
    write("result", {{"winner", quoted(winner)},
                     {"playerWon", flag(table.isPlayerWinner())},
                     {"deadwood", quoted(endedDeadwood_)},
                     {"net", number(net)},
                     {"balance", number(balance)},
                     {"level", number(level)}});
    // Lets the next flush() go on with the messages held back since the knock.
    awaitingResult_ = false;
}

// Seats are the table positions the player sees: 1 is the player, 2 and 3 the next seats.
void PlayTranscript::describe(std::string_view line, const GameState* table) {
    const rapidjson::Document message = parseMessage(line);
    const PacketReader packet(message);
    if (!packet.isObject())
        return;
    switch (packet.getInt("PACKET_ID")) {
    // Counted before the response code is looked at, so a refused move also ends the player's
    // wait. Only answers to the player's own moves count, not the pushes about other seats.
    case PacketId::FETCH_RESPONSE:
    case PacketId::DISCARD_RESPONSE:
    case PacketId::SPREAD_RESPONSE:
    case PacketId::HIT_RESPONSE:
    case PacketId::KNOCK_RESPONSE:
        ++answers_;
        break;
    default:
        break;
    }
    if (packet.getInt("RESPONSE_CODE") != 0)
        return;
    auto seat = [&](std::string_view key) {
        const int serverSeat = packet.getInt(key);
        // Without a table the server's own seat number is used as it is.
        return number(table ? table->getTablePosition(serverSeat) : serverSeat);
    };
    auto deck = [&] { return quoted(packet.getInt("DECK_TYPE") == DeckType::OPEN ? "open" : "stock"); };
    auto positionOf = [&](std::string_view key) {
        const int serverSeat = packet.getInt(key);
        return table ? table->getTablePosition(serverSeat) : serverSeat;
    };
    auto take = [&](int position, int card) { hands_[position].push_back(card); };
    auto give = [&](int position, std::string_view cardListText) {
        auto& hand = hands_[position];
        // Takes out one copy for each card listed and passes over a card the hand does not hold.
        for (const Card& card : parseCardList(cardListText))
            if (auto found = std::find(hand.begin(), hand.end(), card.getCardNumber()); found != hand.end())
                hand.erase(found);
    };
    switch (packet.getInt("PACKET_ID")) {
    case PacketId::DEAL_CARDS: {
        ++deals_;
        std::vector<Field> fields{{"dealer", seat("DEALER_POSITION_IDX")}};
        // A deal starts the hands anew, or cards left from the last hand would count in the next
        // deadwood.
        hands_.clear();
        for (const auto& player : packet.getArray("POSITION_DETAIL_LIST")) {
            const int serverSeat = player.getInt("POSITION_IDX");
            const int position = table ? table->getTablePosition(serverSeat) : serverSeat;
            for (const Card& card : parseCardList(player.getString("HAND_CARD_DETAIL")))
                take(position, card.getCardNumber());
            fields.push_back(
                {"hand" + std::to_string(position), quoted(names(player.getString("HAND_CARD_DETAIL")))});
        }
        fields.push_back({"open", quoted(names(packet.getString("OPEN_DECK_CARDS")))});
        // Only the size of the stock is written, not its cards.
        fields.push_back(
            {"stock", number(static_cast<int>(parseCardList(packet.getString("CLOSED_DECK_CARDS")).size()))});
        write("deal", fields);
        return;
    }
    case PacketId::START_ROUND:
        write("turn", {{"seat", seat("POSITION_IDX")}});
        return;
    case PacketId::FETCH_RESPONSE:
        // An answer to the player's own move always concerns position 1, so no seat is read from
        // it.
        take(1, packet.getInt("FETCHED_CARD"));
        write("draw", {{"seat", "1"},
                       {"deck", deck()},
                       {"card", quoted(cardName(packet.getInt("FETCHED_CARD")))},
                       {"timedOut", flag(packet.getBool("TIMED_OUT"))}});
        return;
    case PacketId::FETCH_PUSH: {
        // The open card is known to everybody; a card from the stock only to its drawer.
        const bool open = packet.getInt("DECK_TYPE") == DeckType::OPEN;
        // The number joins the seat's hand for either deck, as deadwood() sums it later; the line
        // written names only an open card.
        take(positionOf("POSITION_IDX"), packet.getInt("FETCHED_CARD"));
        write("draw", {{"seat", seat("POSITION_IDX")},
                       {"deck", deck()},
                       {"card", quoted(open ? cardName(packet.getInt("FETCHED_CARD")) : "")}});
        return;
    }
    case PacketId::DISCARD_RESPONSE:
        // The number is turned into text because give() reads a card list, here a list of one.
        give(1, std::to_string(packet.getInt("DISCARDED_CARD")));
        write("discard", {{"seat", "1"}, {"card", quoted(cardName(packet.getInt("DISCARDED_CARD")))}});
        return;
    case PacketId::DISCARD_PUSH:
        give(positionOf("POSITION_IDX"), std::to_string(packet.getInt("DISCARDED_CARD")));
        write("discard",
              {{"seat", seat("POSITION_IDX")}, {"card", quoted(cardName(packet.getInt("DISCARDED_CARD")))}});
        return;
    case PacketId::SPREAD_RESPONSE:
    case PacketId::SPREAD_PUSH:
    case PacketId::HIT_RESPONSE:
    case PacketId::HIT_PUSH: {
        const int id = packet.getInt("PACKET_ID");
        // Answers and pushes share this branch: the player's own move is seat 1, a push names its
        // seat. The cards leave the hand of the seat that laid them, also when they go on another
        // seat's box.
        const bool own = id == PacketId::SPREAD_RESPONSE || id == PacketId::HIT_RESPONSE;
        const bool spread = id == PacketId::SPREAD_RESPONSE || id == PacketId::SPREAD_PUSH;
        give(own ? 1 : positionOf("POSITION_IDX"), packet.getString("CARDS"));
        write(spread ? "spread" : "hit", {{"seat", own ? "1" : seat("POSITION_IDX")},
                                          {"box", number(packet.getInt("BOX"))},
                                          {"cards", quoted(names(packet.getString("CARDS")))}});
        return;
    }
    case PacketId::KNOCK_RESPONSE:
    case PacketId::KNOCK_PUSH: {
        ++handsEnded_;
        // The next deal may arrive while the table still shows this hand's end.
        endedDeadwood_ = deadwood();
        // Set only when results are to be written, since handResult() is what clears it; otherwise
        // the later messages would stay queued.
        awaitingResult_ = results_ == Results::Written;
        const bool own = packet.getInt("PACKET_ID") == PacketId::KNOCK_RESPONSE;
        const bool drawn = packet.getBool("DRAWN");
        write(drawn ? "drawn" : "knock",
              {{"seat", own ? "1" : seat("POSITION_IDX")}, {"hand", number(handsEnded_)}});
        return;
    }
    case PacketId::RESTART_COUNTDOWN:
        // Whole seconds, rounded down: a counter of 4500 is written as 4.
        write("rematch", {{"seconds", number(packet.getInt("START_COUNTER") / 1000)}});
        return;
    default:
        return;
    }
}

void PlayTranscript::write(const std::string& event, const std::vector<Field>& fields) {
    std::string line;
    if (json_) {
        line = "{\"event\":" + quoted(event);
        for (const auto& field : fields)
            line += ",\"" + field.name + "\":" + field.value;
        line += "}";
    } else {
        line = event;
        for (const auto& field : fields) {
            std::string value = field.value;
            // Plain text drops the outer quotes of a string, and square brackets hold a value with
            // spaces together: "a b" becomes [a b], "a" becomes a, and an empty string leaves
            // nothing after the equals sign.
            if (value.size() >= 2 && value.front() == '"')
                value = value.substr(1, value.size() - 2);
            line +=
                " " + field.name + "=" + (value.find(' ') != std::string::npos ? "[" + value + "]" : value);
        }
    }
    sink_(line);
}
