/*
 * Names the keys under which player data and settings are stored, the values a new record starts
 * from, and the texts of the rating choice. Every storage key has the same text as its member
 * name. Renaming a text makes values saved under the former key unreachable, so a member can be
 * renamed freely but its text cannot. The structs hold views of string literals and own no memory.
 */
#pragma once

#include <array>
#include <string_view>

// Keys of the stored player record and its settings.
struct StorageNames {
    std::string_view GUID = "GUID";
    std::string_view SERVER_PLAYER_ID = "SERVER_PLAYER_ID";
    std::string_view NICK_NAME = "NICK_NAME";
    std::string_view PIC_NAME = "PIC_NAME";
    std::string_view LEVEL_NUMBER = "LEVEL_NUMBER";
    std::string_view LEVEL_SCORE = "LEVEL_SCORE";
    std::string_view CURR_PERCENT = "CURR_PERCENT";
    // The stored key has a "P_" that the matching default, DefaultPlayerData::BALANCE, lacks.
    std::string_view P_BALANCE = "P_BALANCE";
    std::string_view PLAYER_REGISTERED = "PLAYER_REGISTERED";
    std::string_view FB_PIC = "FB_PIC";
    std::string_view FB_PIC_NAME = "FB_PIC_NAME";
    std::string_view FB_SOCIAL_ID = "FB_SOCIAL_ID";
    // Holds a credential; TokenCipher can seal such a value into text that starts with "sb1:", and
    // reads older plain values as they are.
    std::string_view FB_ACCESS_TOKEN = "FB_ACCESS_TOKEN";
    std::string_view NOTIFICATION_FLAG = "NOTIFICATION_FLAG";
    std::string_view OS_PLATFORM = "OS_PLATFORM";
    std::string_view FRIENDCODE = "FRIENDCODE";
    std::string_view AFF_JSON = "AFF_JSON";
    std::string_view BIGGEST_WIN = "BIGGEST_WIN";
    std::string_view LAST_BONUS_TIME = "LAST_BONUS_TIME";
    std::string_view GAMES_PLAYED = "GAMES_PLAYED";
    std::string_view TOTAL_BET = "TOTAL_BET";
    std::string_view TOTAL_WIN = "TOTAL_WIN";
    // Spelled GAMES_WIN here, while the server tables call the matching count GAMES_WON.
    std::string_view GAMES_WIN = "GAMES_WIN";
    std::string_view RESTORE_DATA = "RESTORE_DATA";
    std::string_view GAME_JSON = "GAME_JSON";
    std::string_view SOUND_FLAG = "SOUND_FLAG";
    std::string_view APP_OPEN_COUNT = "APP_OPEN_COUNT";
    std::string_view RATE_US = "RATE_US";
    std::string_view RATE_US_FLAG = "RATE_US_FLAG";
    std::string_view SORT_BY_DET = "SORT_BY_DET";
    std::string_view CARD_FACE_DET = "CARD_FACE_DET";
    std::string_view CURRENT_PURCHASE_ID = "CURRENT_PURCHASE_ID";
    std::string_view CURRENT_PURCHASE_REC = "CURRENT_PURCHASE_REC";
    std::string_view CURRENT_PURCHASE_VERIFIED = "CURRENT_PURCHASE_VERIFIED";
    std::string_view PLAY_CLICK_FIRST_TIME = "PLAY_CLICK_FIRST_TIME";
    std::string_view SOCKET_AUTH_FIRST_TIME = "SOCKET_AUTH_FIRST_TIME";
    std::string_view TAP_TO_HIT = "TAP_TO_HIT";
    std::string_view TAP_TO_DISCARD = "TAP_TO_DISCARD";

    // Lists all 38 keys in declaration order. A key added above but not here is missed by code
    // that walks this list; raising the size without adding the key leaves an empty view at the
    // end.
    std::array<std::string_view, 38> all() const {
        return {GUID,
                SERVER_PLAYER_ID,
                NICK_NAME,
                PIC_NAME,
                LEVEL_NUMBER,
                LEVEL_SCORE,
                CURR_PERCENT,
                P_BALANCE,
                PLAYER_REGISTERED,
                FB_PIC,
                FB_PIC_NAME,
                FB_SOCIAL_ID,
                FB_ACCESS_TOKEN,
                NOTIFICATION_FLAG,
                OS_PLATFORM,
                FRIENDCODE,
                AFF_JSON,
                BIGGEST_WIN,
                LAST_BONUS_TIME,
                GAMES_PLAYED,
                TOTAL_BET,
                TOTAL_WIN,
                GAMES_WIN,
                RESTORE_DATA,
                GAME_JSON,
                SOUND_FLAG,
                APP_OPEN_COUNT,
                RATE_US,
                RATE_US_FLAG,
                SORT_BY_DET,
                CARD_FACE_DET,
                CURRENT_PURCHASE_ID,
                CURRENT_PURCHASE_REC,
                CURRENT_PURCHASE_VERIFIED,
                PLAY_CLICK_FIRST_TIME,
                SOCKET_AUTH_FIRST_TIME,
                TAP_TO_HIT,
                TAP_TO_DISCARD};
    }
};

// First-run values of the player record. The guid is made fresh and the balance comes from the
// remote starting balance, so BALANCE is never used for a new player.
struct DefaultPlayerData {
    int SERVER_PLAYER_ID = -1;
    std::string_view NICK_NAME = "Guest";
    // A path, so its spelling has to stay as it is: a corrected one would name another file.
    std::string_view PIC_NAME = "Avatar/Avtatar2/Graphics And Particles/f1.png";
    // With the built-in unlock levels of BetTable (1, 1, 3, 8, 13, 20), level 1 leaves only bets 0
    // and 1 open while lock levels apply.
    int LEVEL_NUMBER = 1;
    // The one float among the numbers; the level itself and CURR_PERCENT are int.
    float LEVEL_SCORE = 40.0f;
    int CURR_PERCENT = 0;
    int BALANCE = 4000;
    int PLAYER_REGISTERED = 1;
    std::string_view FB_PIC = "";
    std::string_view FB_PIC_NAME = "";
    std::string_view FB_SOCIAL_ID = "";
    // Empty stands for no token: TokenCipher::seal leaves it empty, and open gives empty for a
    // sealed token it cannot read.
    std::string_view FB_ACCESS_TOKEN = "";
    int NOTIFICATION_FLAG = 1;
    std::string_view OS_PLATFORM = "iOS";
    std::string_view FRIENDCODE = "ABC";
    std::string_view AFF_JSON = "";
    int BIGGEST_WIN = 0;
    bool SOUND_FLAG = true;
    std::string_view SORT_BY_DET = "BYRANK";
    std::string_view CARD_FACE_DET = "BIGFACE";
    int GAMES_PLAYED = 0;
    int TOTAL_BET = 0;
    int TOTAL_WIN = 0;
    int GAMES_WIN = 0;
    std::string_view RESTORE_DATA = "";
};

// The three texts of the rating choice. They are compared and listed as texts, so changing one
// also affects values already stored.
struct RateOptions {
    std::string_view NEVER_RATED = "NEVER_RATED";
    std::string_view RATE_DONE = "RATE_DONE";
    std::string_view NEVER_REMIND = "NEVER_REMIND";

    std::array<std::string_view, 3> all() const { return {NEVER_RATED, RATE_DONE, NEVER_REMIND}; }
};
