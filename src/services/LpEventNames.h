/*
 * Holds the event texts as views of string literals, so an object of this type allocates nothing
 * and its default names stay valid for the whole run. The names are ordinary members, so a caller
 * needs an object to read them. LPHelper takes std::string, so a name is converted explicitly
 * before it is sent.
 */
#pragma once

#include <array>
#include <string_view>

// Analytics event names. The FIRST_ events double as once-only stored flags under their own name.
struct LpEventNames {
    // The text on the right is what gets sent, and it can't be worked out from the member's name:
    // SMS_SHARE sends "SMSSHARE".
    std::string_view PURCHASE_INITIATED = "PurchaseInitiated";
    std::string_view COLLECT_BONUS = "CollectBonus";
    std::string_view GAME_COMPLETED = "GameCompleted";
    std::string_view LOW_BALANCE_GAME_EVENT = "LowBalanceGameEvent";
    std::string_view LOW_BALANCE_EVENT = "LowBalanceEvent";
    std::string_view LEVEL_COMPLETED = "LevelCompleted";
    std::string_view FB_CONNECT = "FbConnect";
    std::string_view FB_DISCONNECT = "FbDisconnect";
    std::string_view SMS_SHARE = "SMSSHARE";
    std::string_view WA_SHARE = "WASHARE";
    std::string_view MAIL_SHARE = "MAILSHARE";
    std::string_view PLAY = "PLAY";
    std::string_view FREG_COMPLETE = "FregComplete";
    std::string_view SOCKET_AUTH_COMPLETE = "SocketAuthComplete";
    std::string_view CREATE_PLAYER = "CREATE_PLAYER";
    // Changing one of the FIRST_ texts also changes its stored key, so an installation that
    // already sent the event would find no flag and send it again.
    std::string_view FIRST_FREG = "FIRST_FREG";
    std::string_view FIRST_SOCKET_AUTH = "FIRST_SOCKET_AUTH";
    std::string_view FIRST_PLAY = "FIRST_PLAY";
    std::string_view FIRST_GAME_COMPLETE = "FIRST_GAME_COMPLETE";
    std::string_view FIRST_LEVEL_COMPLETE = "FIRST_LEVEL_COMPLETE";
    std::string_view FEEDBACK_TOUCH = "FEEDBACK_TOUCH";
    std::string_view LEADERBOARD_TOUCH = "LEADERBOARD_TOUCH";
    std::string_view RATEUS_SHOW = "RATEUS_SHOW";
    std::string_view RATEUS_CLICK = "RATEUS_CLICK";
    std::string_view PRACTICE_SKIP = "PRACTICE_SKIP";
    std::string_view PRACTICE_DONE = "PRACTICE_DONE";
    std::string_view PRACTICE_START = "PRACTICE_START";
    std::string_view PRACTICE_COMPLETED = "PRACTICE_COMPLETED";
    std::string_view LOBBY_COMPLETED = "LOBBY_COMPLETED";

    // The names come in declaration order. The size is written by hand: one name too many does not
    // compile, but one too few leaves an empty view at the end.
    std::array<std::string_view, 29> all() const {
        return {PURCHASE_INITIATED,  COLLECT_BONUS,
                GAME_COMPLETED,      LOW_BALANCE_GAME_EVENT,
                LOW_BALANCE_EVENT,   LEVEL_COMPLETED,
                FB_CONNECT,          FB_DISCONNECT,
                SMS_SHARE,           WA_SHARE,
                MAIL_SHARE,          PLAY,
                FREG_COMPLETE,       SOCKET_AUTH_COMPLETE,
                CREATE_PLAYER,       FIRST_FREG,
                FIRST_SOCKET_AUTH,   FIRST_PLAY,
                FIRST_GAME_COMPLETE, FIRST_LEVEL_COMPLETE,
                FEEDBACK_TOUCH,      LEADERBOARD_TOUCH,
                RATEUS_SHOW,         RATEUS_CLICK,
                PRACTICE_SKIP,       PRACTICE_DONE,
                PRACTICE_START,      PRACTICE_COMPLETED,
                LOBBY_COMPLETED};
    }
};
