/*
 * Holds the words exchanged with the game server: script entries, request keys, answer keys and a
 * few fixed values. The tables are plain structs whose members default to string literals, so the
 * views stay valid for the whole run even when a table object is gone. Short keys are reused with
 * different meanings, so a key has to be taken from the table of the message it belongs to. A
 * changed text here changes what is sent or looked up, and must agree with the server.
 */
#pragma once

#include <array>
#include <string_view>

// Script entries of the game server. Each entry is completed at send time with the deployment's
// application id, platform word and version, then "&p=" and the request body.
struct UrlTable {
    std::string_view GET_PLAYER_DATA = "getPlayerData";
    std::string_view SET_PLAYER_DATA = "setPlayerData";
    std::string_view GOOGLE_API = "googleAPI";
    // This and the entries below end in "gID=", so the value that follows has to come directly
    // after the entry, with no separator. The three entries above have no query part.
    std::string_view F_REG = "f_reg.php?gID=";
    std::string_view F_SYNC = "f_sync.php?gID=";
    std::string_view F_FBCONNECT = "f_fbconnect.php?gID=";
    std::string_view F_FBDISCONNECT = "f_fbdisconnect.php?gID=";
    std::string_view F_UPDATE_LOCAL = "f_updateLocal.php?gID=";
    std::string_view F_LEAGUE_LEADERBOARD = "f_getLeagueLeaderboard.php?gID=";
    std::string_view F_GET_PRODUCTS = "f_getProducts-kc.php?gID=";
    std::string_view BANNER_MAN = "banner_man.php?gID=";
    std::string_view F_REGISTER_GCM = "f_register_gcm.php?gID=";
    std::string_view F_CONFIRM_PURCHASE = "f_confirmPurchase-kc.php?gID=";
    std::string_view F_UPDATE = "f_update.php?gID=";

    // Lists the entries in declaration order. A new entry must be added here and the size raised
    // with it: a larger size without a new element leaves an empty view at the end, and an extra
    // element without a larger size does not compile.
    std::array<std::string_view, 14> all() const {
        return {GET_PLAYER_DATA,
                SET_PLAYER_DATA,
                GOOGLE_API,
                F_REG,
                F_SYNC,
                F_FBCONNECT,
                F_FBDISCONNECT,
                F_UPDATE_LOCAL,
                F_LEAGUE_LEADERBOARD,
                F_GET_PRODUCTS,
                BANNER_MAN,
                F_REGISTER_GCM,
                F_CONFIRM_PURCHASE,
                F_UPDATE};
    }
};

// Shared by the requests. The texts, not the member names, go on the wire.
struct RequestParamNames {
    std::string_view GUID = "guid";
    std::string_view SOCIAL_ID = "sid";
    std::string_view NICK_NAME = "n";
    std::string_view FB_TOKEN = "fb";
    std::string_view FIRST_REG = "f";
    std::string_view BALANCE = "b";
    std::string_view LEVEL_SCORE = "s";
    std::string_view LEVEL = "l";

    // The same rule as for UrlTable::all(): size and list change together.
    std::array<std::string_view, 8> all() const {
        return {GUID, SOCIAL_ID, NICK_NAME, FB_TOKEN, FIRST_REG, BALANCE, LEVEL_SCORE, LEVEL};
    }
};

struct ResponseParamNames {
    // The same "r" that ServerAnswer::result() reads. Inside the restored account "r" is a
    // different member, RESTORE_RECORD.
    std::string_view RESULT = "r";
    std::string_view RESTORE = "restore";
};

// These are texts, matching ServerAnswer::result(), which gives nullopt for a numeric "r"; an
// answer with the number 1 therefore does not compare equal to SUCCESS.
struct ResponseDataValues {
    std::string_view SUCCESS = "1";
    std::string_view FAILURE = "-99";
};

// Body keys the scripts take beside the shared parameter names.
struct RequestBodyKeys {
    std::string_view PIC = "pic";
    std::string_view LP_GUID = "lpguid";
    std::string_view FB_ACCESS_TOKEN = "fbtoken";
    std::string_view GAMES_PLAYED = "g";
    std::string_view GAMES_WON = "gw";
    std::string_view TOTAL_BET = "tb";
    std::string_view TOTAL_WIN = "tw";
    std::string_view RESTORE_RECORD = "r";
    std::string_view ID = "id";
    std::string_view PUSH_TOKEN = "t";
    std::string_view VERSION = "v";
    std::string_view NOTIFICATION = "vis";
    std::string_view RECEIPT = "receipt";
    std::string_view RECEIPT_PAYLOAD = "receiptpayload";
    std::string_view PLATFORM = "platform";
    // The purchase confirmation names this platform whatever the device.
    std::string_view PURCHASE_PLATFORM = "iOS";
};

// Answer members beside the result code and the restore object.
struct ResponseKeys {
    std::string_view SERVER = "server";
    // The balance is "eb" at the top level of an answer but "b" inside the restored account, so
    // the two constants are not interchangeable.
    std::string_view BALANCE = "eb";
    std::string_view GUID = "guid";
    std::string_view PRODUCTS = "buy";
    std::string_view SALE = "sale";
    std::string_view SALE_IMAGE_URL = "shopbg_url";
    // A value to compare with, not a key like its neighbours.
    std::string_view SALE_ON = "1";
    // Members of the restored account.
    std::string_view ID = "id";
    std::string_view NICK = "nick";
    std::string_view PIC = "pic";
    std::string_view RESTORE_BALANCE = "b";
    std::string_view LEVEL = "l";
    std::string_view LEVEL_SCORE = "s";
    std::string_view TOTAL_BET = "tb";
    std::string_view TOTAL_WIN = "tw";
    std::string_view GAMES_PLAYED = "g";
    std::string_view GAMES_WON = "gw";
    std::string_view RESTORE_RECORD = "r";
};

// One row of the server's product table, in its JSON keys' order.
struct ServerProductKeys {
    // Letters here have their own meaning: "f" is FREE in a product row but FIRST_REG in a
    // request, and "t" is TAG here but PUSH_TOKEN there.
    std::string_view ID = "id";
    std::string_view CHIPS = "c";
    std::string_view FREE = "f";
    std::string_view PRICE = "p";
    std::string_view TAG = "t";
    std::string_view TOTAL_CHIPS = "tc";
    std::string_view BEST_VALUE = "bv";
    std::string_view MOST_POPULAR = "mp";
};
