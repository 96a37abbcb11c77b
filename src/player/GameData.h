#pragma once

#include "platform/engine/Value.h"

#include <algorithm>
#include <limits>
#include <rapidjson/document.h>
#include <string>
#include <string_view>

// The player's play statistics. The first four counters are stored with the profile; the win
// kinds live in the statistics file and travel as the restore record.
class GameData {
public:
    static constexpr std::string_view BIGGIN_KEY = "BIGGIN_KEY";
    static constexpr std::string_view GIN_KEY = "GIN_KEY";
    static constexpr std::string_view UNDERCUT_KEY = "UNDERCUT_KEY";
    static constexpr std::string_view FILE_NAME = "gData";

    int getGamesPlayed() const { return gamesPlayed; }
    int getTotalBet() const { return totalBet; }
    int getTotalWin() const { return totalWin; }
    int getGamesWon() const { return gamesWon; }
    int getBigGinWon() const { return bigGinWon; }
    int getGinWon() const { return ginWon; }
    int getUndercuts() const { return undercuts; }

    void setGamesPlayed(int value) { gamesPlayed = value; }
    void setTotalBet(int value) { totalBet = value; }
    void setTotalWin(int value) { totalWin = value; }
    void setGamesWon(int value) { gamesWon = value; }
    void setBigGinWon(int value) { bigGinWon = value; }
    void setGinWon(int value) { ginWon = value; }
    void setUndercuts(int value) { undercuts = value; }

    void incrementGamePlay() { add(gamesPlayed, 1); }
    void addToTotalBet(int amount) { add(totalBet, amount); }
    void addToTotalWin(int amount) { add(totalWin, amount); }
    void incrementGamesWon() { add(gamesWon, 1); }
    void incrementBigGinWon() { add(bigGinWon, 1); }
    void incrementGinWon() { add(ginWon, 1); }
    void incrementUnderCuts() { add(undercuts, 1); }

    // The restore record {"BIGGIN_KEY":n,"GIN_KEY":n,"UNDERCUT_KEY":n}, kept as the restore text.
    std::string getRestoreData();
    rapidjson::Document getRestoreJSONObject() const;
    // Stores the text; once a restore text is held, a record in it also sets the counters.
    void setRestoreData(const std::string& text);

    void writeJSONToFile();
    void readJSONFromFile();

    engine::ValueMap getGameJSON() const { return gameMap; }
    void addKeyToGameJSON(const std::string& key, int value) { gameMap[key] = engine::Value(value); }

private:
    // Career totals (a server restore may start them anywhere) stop at the limits of their type
    // instead of wrapping around.
    static void add(int& counter, int amount) {
        counter = static_cast<int>(std::clamp<long long>(static_cast<long long>(counter) + amount,
                                                         std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    }
    std::string filePath() const;

    int gamesPlayed = 0;
    int totalBet = 0;
    int totalWin = 0;
    int gamesWon = 0;
    int bigGinWon = 0;
    int ginWon = 0;
    int undercuts = 0;
    std::string restoreText;
    engine::ValueMap gameMap;
};
