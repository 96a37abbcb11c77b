/*
 * Holds the names and numbers that client and server must agree on. Requests are matched against
 * the request codes, and answers carry a packet id together with a refusal value. The numbers are
 * cast directly to and from the wire, so changing one changes the protocol, while renaming an
 * enumerator does not.
 */
#pragma once

#include <string_view>

// The socket vocabulary as the server speaks it: keys, request codes and packet ids.
namespace refserver::key {

// This key and the next open every message that Packet builds, in this order.
constexpr std::string_view PACKET_ID = "PACKET_ID";
constexpr std::string_view RESPONSE_CODE = "RESPONSE_CODE";
constexpr std::string_view REQCODE = "REQCODE";
constexpr std::string_view AUTHKEY = "AUTHKEY";
constexpr std::string_view PLAYER_ID = "PLAYER_ID";
// True after a login when the player still has a seat at a table that has dealt, false when there
// is nothing to return to.
constexpr std::string_view RESTORE = "RESTORE";
constexpr std::string_view ONLINE_PLAYERS = "ONLINE_PLAYERS";
constexpr std::string_view IN_GAME = "IN_GAME";
// Carries the readable text of a refusal, next to the number in RESPONSE_CODE.
constexpr std::string_view MESSAGE = "MESSAGE";
constexpr std::string_view CODE = "CODE";
constexpr std::string_view ROOM_ID = "ROOM_ID";
constexpr std::string_view LEVEL = "LEVEL";
constexpr std::string_view BUYIN = "BUYIN";
constexpr std::string_view BET = "BET";
constexpr std::string_view PRIZE = "PRIZE";
constexpr std::string_view POSITION_IDX = "POSITION_IDX";
constexpr std::string_view NEXT_POSITION_IDX = "NEXT_POSITION_IDX";
constexpr std::string_view DEALER_POSITION_IDX = "DEALER_POSITION_IDX";
constexpr std::string_view PLAYER_DETAILS = "PLAYER_DETAILS";
constexpr std::string_view PLAYER_NAME = "PLAYER_NAME";
constexpr std::string_view PLAYER_LEVEL = "PLAYER_LEVEL";
constexpr std::string_view PROFILE_PIC = "PROFILE_PIC";
// Sent as 0 in the game sync of a player without a table.
constexpr std::string_view ROOM_STATE = "ROOM_STATE";
constexpr std::string_view ROUND_ID = "ROUND_ID";
constexpr std::string_view SPREADBOXES = "SPREADBOXES";
constexpr std::string_view BOX = "BOX";
constexpr std::string_view CURRENT_POSITION_INDEX = "CURRENT_POSITION_INDEX";
// A different key from DEALER_POSITION_IDX above; the two spellings are not interchangeable on the
// wire.
constexpr std::string_view DEALER_POSITION_INDEX = "DEALER_POSITION_INDEX";
constexpr std::string_view DEFAULT_TURN_TIMER = "DEFAULT_TURN_TIMER";
constexpr std::string_view NEXT_ROUNDSTART_TIME = "NEXT_ROUNDSTART_TIME";
constexpr std::string_view TURN_TIMER = "TURN_TIMER";
constexpr std::string_view SHUFFLE_COUNT = "SHUFFLE_COUNT";
constexpr std::string_view POSITION_LIST = "POSITION_LIST";
constexpr std::string_view POSITION_DETAIL_LIST = "POSITION_DETAIL_LIST";
constexpr std::string_view HAND_CARD_DETAIL = "HAND_CARD_DETAIL";
constexpr std::string_view FETCH_COMPLETED = "FETCH_COMPLETED";
constexpr std::string_view WAIT = "WAIT";
constexpr std::string_view OPEN_DECK_CARDS = "OPEN_DECK_CARDS";
constexpr std::string_view CLOSED_DECK_CARDS = "CLOSED_DECK_CARDS";
constexpr std::string_view DECK_TYPE = "DECK_TYPE";
constexpr std::string_view FETCHED_CARD = "FETCHED_CARD";
constexpr std::string_view DISCARDED_CARD = "DISCARDED_CARD";
constexpr std::string_view TIMED_OUT = "TIMED_OUT";
constexpr std::string_view CARDS = "CARDS";
constexpr std::string_view DRAWN = "DRAWN";
constexpr std::string_view START_COUNTER = "START_COUNTER";

} // namespace refserver::key

namespace refserver {

// Request codes. Authentication, game sync, pause and play travel as texts, the others as numbers;
// the play code as a number with a room is the change of opponent.
enum class RequestCode {
    // A code added here also needs an entry in the hall's answer table, or it is refused as
    // unknown.
    Auth = 1,
    Play = 4,
    Fetch = 5,
    Discard = 6,
    Leave = 11,
    Knock = 16,
    GameSync = 18,
    Pause = 19,
    Spread = 20,
    Hit = 21,
    Chat = 111,
};

enum class PacketId {
    // Refusals travel under the id of the normal answer, so this packet can also report a failed
    // login; only RESPONSE_CODE tells the two apart.
    AuthAccepted = 101,
    // Follows each successful login, right after the acceptance.
    OnlinePlayers = 102,
    Chat = 111,
    Alert = 112,
    // Answers a pause request with 0 while the player is in a running hand and with NoRunningHand
    // otherwise.
    Pause = 118,
    PlayAccepted = 204,
    Placed = 205,
    OwnSeat = 206,
    PlayerJoined = 207,
    GameSync = 208,
    Deal = 211,
    TurnStart = 212,
    OwnFetch = 213,
    OpponentFetch = 214,
    OwnDiscard = 215,
    OpponentDiscard = 216,
    OwnHit = 219,
    OpponentHit = 220,
    OwnSpread = 221,
    OpponentSpread = 222,
    NextHand = 230,
    TableReset = 236,
    Left = 237,
    PlayerReplaced = 240,
    OwnKnock = 270,
    OpponentKnock = 271,
    // Answer to a request whose code the server does not know.
    Unknown = 0,
};

// RESPONSE_CODE values; 0 is success.
enum class Refusal {
    None = 0,
    // Covers an unknown request code as well as a missing or malformed field.
    BadRequest = 1,
    NotAuthenticated = 2,
    // Also the answer to a login without a key.
    UnknownPlayer = 3,
    // Given when the player has no table, or when the request names no room or another one.
    WrongRoom = 4,
    NotYourTurn = 5,
    CardNotInHand = 6,
    AlreadyDrawn = 7,
    NotDrawn = 8,
    NotAMeld = 9,
    DoesNotFit = 10,
    BadBox = 11,
    // A play request gets this too when the player's account cannot be found.
    InsufficientBalance = 12,
    NoRunningHand = 13,
    AlreadySeated = 14,
    EmptyDeck = 15,
    HandNotEmpty = 16,
    OpenCardBack = 17,
    BadChatCode = 18,
};

// A new refusal needs its own case there, otherwise clients get the general text.
std::string_view describe(Refusal refusal);

constexpr int kBoxCount = 9;
constexpr int kOpenDeck = 1;

} // namespace refserver
