#pragma once

#include <string_view>

// Request codes of the table requests ("REQCODE"). The play request carries its code as a text,
// every other table request as a number; the session requests' codes are texts of the session
// key table.
namespace RequestCode {
inline constexpr std::string_view PLAY_TEXT = "4";
inline constexpr int CHANGE_OPPONENT_PLAY = 4;
inline constexpr int FETCH_CARD = 5;
inline constexpr int DISCARD_CARD = 6;
inline constexpr int LEAVE_ROOM = 11;
inline constexpr int KNOCK = 16;
inline constexpr int SPREAD = 20;
inline constexpr int HIT = 21;
inline constexpr int CHAT_MESSAGE = 111;
} // namespace RequestCode

// Message kinds of inbound messages ("PACKET_ID").
namespace PacketId {
// Session messages, read by the socket session.
inline constexpr int AUTHENTICATED = 101;
inline constexpr int ONLINE_PLAYERS = 102;
inline constexpr int CHAT_MESSAGE = 111;
inline constexpr int ALERT_MESSAGE = 112;
inline constexpr int PAUSE_RESPONSE = 118;
// Every kind above this one is a table message for the packet queue.
inline constexpr int LAST_SESSION_MESSAGE = 200;

// Table messages, read by the packet dispatcher.
inline constexpr int PLAY_RESPONSE = 204;
inline constexpr int JOIN_ROOM = 205;
inline constexpr int TABLE_JOIN = 206;
inline constexpr int TABLE_JOIN_PUSH = 207;
inline constexpr int GAME_SYNC = 208;
inline constexpr int DEAL_CARDS = 211;
inline constexpr int START_ROUND = 212;
inline constexpr int FETCH_RESPONSE = 213;
inline constexpr int FETCH_PUSH = 214;
inline constexpr int DISCARD_RESPONSE = 215;
inline constexpr int DISCARD_PUSH = 216;
inline constexpr int HIT_RESPONSE = 219;
inline constexpr int HIT_PUSH = 220;
inline constexpr int SPREAD_RESPONSE = 221;
inline constexpr int SPREAD_PUSH = 222;
inline constexpr int RESTART_COUNTDOWN = 230;
inline constexpr int LEAVE_ROOM_PUSH = 236;
inline constexpr int LEAVE_ROOM_RESPONSE = 237;
inline constexpr int REPLACE_PLAYER_PUSH = 240;
inline constexpr int KNOCK_RESPONSE = 270;
inline constexpr int KNOCK_PUSH = 271;
} // namespace PacketId

// "DECK_TYPE" of draws: 1 is the open deck (discard pile), any other value the closed deck (stock).
namespace DeckType {
inline constexpr int OPEN = 1;
// The value this client sends for a draw from the stock.
inline constexpr int CLOSED = 2;
} // namespace DeckType

// "ROOM_STATE" of a game sync answer.
namespace RoomState {
inline constexpr int SEATED = 2;
inline constexpr int HAND_RUNNING = 3;
} // namespace RoomState
