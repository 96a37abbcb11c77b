// Inbound socket messages are outside input: parse any text with both layers' parsers, read the
// members of every message kind through the forgiving reader, and apply the values to a table
// state the way the controller does. Nothing may crash, whatever the server sends.
#include "core/GameConstants.h"
#include "core/UtilConstants.h"
#include "online/FrameworkPacket.h"
#include "online/GamePacket.h"
#include "online/GameState.h"
#include "online/PacketReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Parses one input twice, as a session message and as a table message. Session values are only
// read, while table values build a fresh GameState that passes through joinTable, dealCards and
// playTurn in that order, so one JSON object can seat players, deal hands and play out a turn. The
// three steps look up their members in the same object, and none range-checks a number before
// passing it on. The state ends with the run; only sink carries over to the next input.
const FrameworkPacketParamNames& session = UtilConstants::_frameworkPacketParamName;
const GamePacketParamNames& keys = GameConstants::_gamePacketParamName;

constexpr std::size_t MAX_HAND = 11;

// Volatile makes each write observable, so the compiler cannot drop the reads whose results end up
// here.
volatile std::size_t sink;

// Negative results wrap: they convert to unsigned, so keep(-1) on a sink of 5 leaves 4.
void keep(std::size_t value) {
    sink = sink + value;
}

void readSessionMessage(const PacketReader& message) {
    keep(message.getInt(session.PACKET_ID) + message.getInt(session.RESPONSE_CODE));
    keep(message.getBool(session.RESTORE) + message.getInt(session.PLAYER_ID));
    keep(message.getInt(session.ONLINE_PLAYERS));
    keep(message.getInt(session.ROOM_ID) + message.getInt(session.POSITION_IDX));
    keep(message.getString(session.CODE).size() + message.getString(session.MESSAGE).size());
}

// The list and member names are parameters because a deal and a sync answer use separate keys.
// Hands keep the order of the list, and two entries for one seat give two hands. The hand text is
// copied into an owned string, so the result does not depend on the document.
std::vector<_playerCardStruct> readHands(const PacketReader& message, std::string_view list,
                                         std::string_view seat, std::string_view hand) {
    std::vector<_playerCardStruct> hands;
    for (const PacketReader& entry : message.getArray(list))
        hands.push_back({entry.getInt(seat), std::string(entry.getString(hand))});
    return hands;
}

// Room placement, own seat, joining players and the game sync answer.
GameState joinTable(const PacketReader& message) {
    GameState state;
    state.currentGameCashDetails(message.getInt(keys.ROOM_ID), message.getInt(keys.BET),
                                 message.getInt(keys.PRIZE));
    state.setRoundId(message.getInt(keys.ROUND_ID));
    const PacketReader details = message.getObject(keys.PLAYER_DETAILS);
    state.opponentProfileDetails(message.getInt(keys.POSITION_IDX),
                                 std::string(details.getString(keys.PLAYER_NAME)),
                                 details.getInt(keys.PLAYER_LEVEL), details.getInt(keys.PLAYER_ID),
                                 std::string(details.getString(keys.PROFILE_PIC)));
    // These entries come after the single joining player, so a seat named in both places goes
    // through opponentProfileDetails twice. The wait and fetch calls take no seat: with three
    // entries they run three times on the same state.
    for (const PacketReader& player : message.getArray(keys.POSITION_LIST)) {
        state.opponentProfileDetails(
            player.getInt(keys.SYNC_POSITION_IDX), std::string(player.getString(keys.SYNC_PLAYER_NAME)),
            player.getInt(keys.SYNC_PLAYER_LEVEL), player.getInt(keys.SYNC_PLAYER_ID),
            std::string(player.getString(keys.SYNC_PROFILE_PIC)));
        state.restoreWait(player.getInt(keys.WAIT));
        state.setFetchCompleted(player.getBool(keys.FETCH_COMPLETED));
    }
    // Integer division cuts the turn timer toward zero: 15999 becomes 15 and 999 becomes 0.
    // playTurn hands the same member on undivided.
    state.onGameSyncPositionDetails(
        message.getInt(keys.CURRENT_POSITION_INDEX), message.getInt(keys.DEALER_POSITION_INDEX),
        message.getInt(keys.DEFAULT_TURN_TIMER), message.getInt(keys.NEXT_ROUNDSTART_TIME),
        message.getInt(keys.TURN_TIMER) / 1000, message.getInt(keys.SHUFFLE_COUNT));
    state.setPlayerPosition(message.getInt(keys.DEALER_POSITION_IDX));
    keep(message.getBool(keys.RESTORE) + message.getInt(keys.ROOM_STATE));
    return state;
}

// The deal or the restored hand: hands from either list, the boxes, both decks.
void dealCards(GameState& state, const PacketReader& message) {
    std::vector<_playerCardStruct> hands =
        readHands(message, keys.POSITION_DETAIL_LIST, keys.DEAL_POSITION_IDX, keys.DEAL_HAND_CARD_DETAIL);
    // A message carrying both lists gives one combined vector, in which a seat may appear twice.
    // The non-const reference lets each hand be moved out of the temporary vector, which lives
    // until the loop ends.
    for (_playerCardStruct& hand :
         readHands(message, keys.POSITION_LIST, keys.SYNC_POSITION_IDX, keys.HAND_CARD_DETAIL))
        hands.push_back(std::move(hand));
    std::vector<std::string> boxTexts;
    const PacketReader boxes = message.getObject(keys.SPREADBOXES);
    // Each box adds an entry even when its text is empty, so boxTexts has nine elements and a box
    // sits one below its number: box 4 is element 3.
    for (int box = 1; box <= 9; ++box)
        boxTexts.emplace_back(boxes.getString(GamePacket::spreadBoxKey(box)));
    state.currentGameCards(message.getString(keys.OPEN_DECK_CARDS), message.getString(keys.CLOSED_DECK_CARDS),
                           hands, boxTexts);
}

// Turns, draws, discards, spreads, hits and the end of the hand, for the player and for the seat
// the message names.
void playTurn(GameState& state, const PacketReader& message) {
    const int seat = message.getInt(keys.POSITION_IDX);
    // The raw seat goes to the turn start, the position derived from it to the later calls that
    // name a player.
    const int position = state.getTablePosition(seat);
    const int deck = message.getInt(keys.DECK_TYPE);
    const int fetched = message.getInt(keys.FETCHED_CARD);
    const int discarded = message.getInt(keys.DISCARDED_CARD);
    const int box = message.getInt(keys.HIT_BOX);
    const std::string_view cards = message.getString(keys.CARDS);
    const std::string_view reshuffled = message.getString(keys.FETCH_CLOSED_DECK_CARDS);

    keep(state.startRoundTurnStart(seat, message.getInt(keys.TURN_TIMER)));
    // A reshuffle comes before the draw, so the fetch works on the decks it leaves. Without
    // reshuffle text the call is skipped.
    if (!reshuffled.empty())
        state.transferOpenDeckCards(reshuffled);
    // One card number is fetched twice, first for the player and then for the opponent, so the
    // second call runs on the state the first left.
    keep(state.fetchCardByPlayer(deck, fetched).getCardNumber() + message.getBool(keys.TIMED_OUT));
    state.onOpponentFetch(position, deck, fetched);
    // The meld finder's search is exhaustive and sized for a real hand (at most eleven cards);
    // it has a fuzz target of its own.
    if (state.getPlayerCards().size() <= MAX_HAND)
        state.getPlayerSortedCard();
    keep(state.isKnockEnabled() + state.isGinEnabled() + state.isBigGinEnabled());
    keep(state.isHitAllowed(box, fetched) + state.isHitCardFront(box, cards) + state.getAvailableSpreadbox());
    // The player's own call and the pushed one run back to back with the same box and cards, and
    // the hits follow the spreads to that very box. The box number comes straight from the message
    // and may lie outside 1 to 9.
    state.spread(box, cards);
    state.spreadPush(position, cards, box);
    state.hit(box, cards);
    keep(state.hitPush(position, box, cards));
    state.discardCard(discarded);
    state.discardCardPush(position, discarded);
    keep(message.getInt(keys.NEXT_POSITION_IDX) + message.getInt(keys.START_COUNTER));

    keep(message.getBool(keys.DRAWN) + state.startKnockProcess(true, position));
    keep(state.getWinAmount() + state.getOpponentTonkIdx() + state.getOpponentProfile(position).name.size());
    // The profile is read before this replacement, and the lookups below run on the table after
    // it. Clearing comes last, so the calls before it see the table as played.
    state.onReplacePlayerPush(position);
    keep(state.getAllOpponent().size() + state.getPlayerCardLayoutName(position).size());
    state.clearPlayerData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fuzzer bytes carry no terminating zero, so the view takes its length from size.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const rapidjson::Document sessionDocument = FrameworkPacket::parsePacket(text);
    readSessionMessage(PacketReader(sessionDocument));

    // The document is a named local so that it outlives message and the string views the three
    // steps take from it.
    const rapidjson::Document tableDocument = GamePacket::parsePacket(text);
    const PacketReader message(tableDocument);
    GameState state = joinTable(message);
    dealCards(state, message);
    playTurn(state, message);
    return 0;
}
