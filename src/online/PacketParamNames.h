/*
 * Gives the texts of message members one name each, in one struct for session messages and one for
 * table messages. The members are views of string literals, so copying a struct copies no text and
 * the views stay valid for the whole run. Each struct also lists its members as an array through
 * entries(), in the order of their declaration. That list is written by hand, so a new member has
 * to be added there as well and the array's size raised with it.
 */
#pragma once

#include <array>
#include <string_view>

// Keys and fixed values of the session messages (authentication, game sync, pause and the
// session pushes). "1", "18" and "19" are request-code values, not keys.
struct FrameworkPacketParamNames {
    // The numbers found under this key are listed in PacketId, where 200 is the border: 118 is a
    // session message, 204 a table message.
    std::string_view PACKET_ID = "PACKET_ID";
    std::string_view RESPONSE_CODE = "RESPONSE_CODE";
    std::string_view AUTHKEY = "AUTHKEY";
    std::string_view IS_FIRST_TIME_LOGIN = "IS_FIRST_TIME_LOGIN";
    std::string_view REQCODE = "REQCODE";
    // Session request codes are kept as texts, while RequestCode holds the table requests' codes
    // as integers, apart from the play request's.
    std::string_view AUTH_REQCODE = "1";
    std::string_view ONLINE_PLAYERS = "ONLINE_PLAYERS";
    std::string_view PLAYER_ID = "PLAYER_ID";
    std::string_view RESTORE = "RESTORE";
    std::string_view GAME_SYNC_REQCODE = "18";
    std::string_view PAUSE_REQCODE = "19";
    // The table keys below hold this same text, as they do for other shared members such as
    // "ROOM_ID" and "PLAYER_ID".
    std::string_view POSITION_IDX = "POSITION_IDX";
    std::string_view ROOM_ID = "ROOM_ID";
    std::string_view CODE = "CODE";
    // A different key from "MESSAGE" below. The two are not interchangeable, since a lookup
    // compares the whole text.
    std::string_view MSG = "MSG";
    std::string_view IN_GAME = "IN_GAME";
    std::string_view MESSAGE = "MESSAGE";
    std::string_view V = "V";
    std::string_view OS_PLATFORM = "OS_PLATFORM";

    // The two kinds of text are mixed here: entries 5, 9 and 10, counted from 0, are the
    // request-code values "1", "18" and "19", and the rest are keys. If the list were shorter than
    // the array size, the remaining entries would silently be empty views; a longer list does not
    // compile.
    std::array<std::string_view, 19> entries() const {
        return {PACKET_ID,
                RESPONSE_CODE,
                AUTHKEY,
                IS_FIRST_TIME_LOGIN,
                REQCODE,
                AUTH_REQCODE,
                ONLINE_PLAYERS,
                PLAYER_ID,
                RESTORE,
                GAME_SYNC_REQCODE,
                PAUSE_REQCODE,
                POSITION_IDX,
                ROOM_ID,
                CODE,
                MSG,
                IN_GAME,
                MESSAGE,
                V,
                OS_PLATFORM};
    }
};

// Keys of the table messages. Several texts appear twice under different roles (the seat of a
// player entry of a game sync, of a deal record, of a result object...); a member is always
// looked up by its text, so the entries sharing a text are interchangeable.
struct GamePacketParamNames {
    std::string_view PACKET_ID = "PACKET_ID";
    std::string_view ROOM_ID = "ROOM_ID";
    std::string_view RESPONSE_CODE = "RESPONSE_CODE";
    // The codes for this key are in RequestCode. Play and change-opponent share the code 4, the
    // first as a text and the second as a number.
    std::string_view REQCODE = "REQCODE";
    std::string_view LEVEL = "LEVEL";
    std::string_view BUYIN = "BUYIN";
    std::string_view GAMESYNC = "GAMESYNC";
    // This text occurs five times in the struct: here and in the sync, deal, meld and chat
    // members. Changing the text for one role therefore does not change it for the others.
    std::string_view POSITION_IDX = "POSITION_IDX";
    std::string_view NEXT_POSITION_IDX = "NEXT_POSITION_IDX";
    // DeckType defines the values: 1 is the open deck and any other number the closed one. A
    // missing member reads as 0 through PacketReader and so falls on the closed side.
    std::string_view DECK_TYPE = "DECK_TYPE";
    // Ends in IDX, while the game sync key further down ends in INDEX. They are separate texts,
    // and PacketReader::getInt gives 0 when asked for the one a message does not hold, which looks
    // like a real seat number.
    std::string_view DEALER_POSITION_IDX = "DEALER_POSITION_IDX";

    // Room placement and joining players.
    std::string_view PLAYER_ID = "PLAYER_ID";
    std::string_view BET = "BET";
    std::string_view PRIZE = "PRIZE";
    std::string_view PLAYER_DETAILS = "PLAYER_DETAILS";
    std::string_view PLAYER_NAME = "PLAYER_NAME";
    std::string_view PLAYER_LEVEL = "PLAYER_LEVEL";
    std::string_view PROFILE_PIC = "PROFILE_PIC";

    // Game sync answer.
    std::string_view RESTORE = "RESTORE";
    std::string_view CURRENT_POSITION_INDEX = "CURRENT_POSITION_INDEX";
    std::string_view DEALER_POSITION_INDEX = "DEALER_POSITION_INDEX";
    std::string_view DEFAULT_TURN_TIMER = "DEFAULT_TURN_TIMER";
    std::string_view TURN_TIMER = "TURN_TIMER";
    // RoomState names two of its values, 2 for seated and 3 for a running hand.
    std::string_view ROOM_STATE = "ROOM_STATE";
    std::string_view NEXT_ROUNDSTART_TIME = "NEXT_ROUNDSTART_TIME";
    std::string_view POSITION_LIST = "POSITION_LIST";
    std::string_view SPREADBOXES = "SPREADBOXES";
    // The same text serves as HIT_BOX further down.
    std::string_view BOX = "BOX";
    std::string_view OPEN_DECK_CARDS = "OPEN_DECK_CARDS";
    std::string_view CLOSED_DECK_CARDS = "CLOSED_DECK_CARDS";
    std::string_view HAND_CARD_DETAIL = "HAND_CARD_DETAIL";
    std::string_view FETCH_COMPLETED = "FETCH_COMPLETED";
    std::string_view WAIT = "WAIT";
    std::string_view SHUFFLE_COUNT = "SHUFFLE_COUNT";
    // Members of one player entry of "POSITION_LIST".
    std::string_view SYNC_PLAYER_ID = "PLAYER_ID";
    std::string_view SYNC_POSITION_IDX = "POSITION_IDX";
    std::string_view SYNC_PLAYER_NAME = "PLAYER_NAME";
    std::string_view SYNC_PLAYER_LEVEL = "PLAYER_LEVEL";
    std::string_view SYNC_PROFILE_PIC = "PROFILE_PIC";

    // Deal and turns.
    std::string_view POSITION_DETAIL_LIST = "POSITION_DETAIL_LIST";
    // The four DEAL_ members repeat texts from above, so they differ from those members in role
    // and not in what a lookup finds.
    std::string_view DEAL_POSITION_IDX = "POSITION_IDX";
    std::string_view DEAL_HAND_CARD_DETAIL = "HAND_CARD_DETAIL";
    std::string_view DEAL_OPEN_DECK_CARDS = "OPEN_DECK_CARDS";
    std::string_view DEAL_CLOSED_DECK_CARDS = "CLOSED_DECK_CARDS";
    std::string_view ROUND_ID = "ROUND_ID";
    std::string_view START_COUNTER = "START_COUNTER";

    // Draws and discards.
    std::string_view FETCHED_CARD = "FETCHED_CARD";
    std::string_view TIMED_OUT = "TIMED_OUT";
    // The third member with this text, after CLOSED_DECK_CARDS and DEAL_CLOSED_DECK_CARDS.
    std::string_view FETCH_CLOSED_DECK_CARDS = "CLOSED_DECK_CARDS";
    std::string_view DISCARDED_CARD = "DISCARDED_CARD";

    // Spreads and hits.
    std::string_view CARDS = "CARDS";
    std::string_view HIT_BOX = "BOX";
    // Equal to CARDS two members up.
    std::string_view HIT_CARDS = "CARDS";

    // Knock and the hand result objects.
    std::string_view MELD = "MELD";
    std::string_view DEADWOOD = "DEADWOOD";
    std::string_view POINTS = "POINTS";
    std::string_view MELD_POSITION_IDX = "POSITION_IDX";
    std::string_view WINNER = "WINNER";
    std::string_view LOSER = "LOSER";
    // The "knock" row of the request names gives this argument as true or false.
    std::string_view DRAWN = "DRAWN";

    // Chat.
    std::string_view CODE = "CODE";
    std::string_view CHAT_POSITION_IDX = "POSITION_IDX";
    // Has the same text as MSG of the session keys.
    std::string_view MSG = "MSG";

    // Fourteen of the 63 entries repeat an earlier text, which leaves 49 different ones. Code that
    // builds a map or a set from this array has to accept duplicates and must not expect 63
    // elements in the result.
    std::array<std::string_view, 63> entries() const {
        return {PACKET_ID,
                ROOM_ID,
                RESPONSE_CODE,
                REQCODE,
                LEVEL,
                BUYIN,
                GAMESYNC,
                POSITION_IDX,
                NEXT_POSITION_IDX,
                DECK_TYPE,
                DEALER_POSITION_IDX,
                PLAYER_ID,
                BET,
                PRIZE,
                PLAYER_DETAILS,
                PLAYER_NAME,
                PLAYER_LEVEL,
                PROFILE_PIC,
                RESTORE,
                CURRENT_POSITION_INDEX,
                DEALER_POSITION_INDEX,
                DEFAULT_TURN_TIMER,
                TURN_TIMER,
                ROOM_STATE,
                NEXT_ROUNDSTART_TIME,
                POSITION_LIST,
                SPREADBOXES,
                BOX,
                OPEN_DECK_CARDS,
                CLOSED_DECK_CARDS,
                HAND_CARD_DETAIL,
                FETCH_COMPLETED,
                WAIT,
                SHUFFLE_COUNT,
                SYNC_PLAYER_ID,
                SYNC_POSITION_IDX,
                SYNC_PLAYER_NAME,
                SYNC_PLAYER_LEVEL,
                SYNC_PROFILE_PIC,
                POSITION_DETAIL_LIST,
                DEAL_POSITION_IDX,
                DEAL_HAND_CARD_DETAIL,
                DEAL_OPEN_DECK_CARDS,
                DEAL_CLOSED_DECK_CARDS,
                ROUND_ID,
                START_COUNTER,
                FETCHED_CARD,
                TIMED_OUT,
                FETCH_CLOSED_DECK_CARDS,
                DISCARDED_CARD,
                CARDS,
                HIT_BOX,
                HIT_CARDS,
                MELD,
                DEADWOOD,
                POINTS,
                MELD_POSITION_IDX,
                WINNER,
                LOSER,
                DRAWN,
                CODE,
                CHAT_POSITION_IDX,
                MSG};
    }
};
