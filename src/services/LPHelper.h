#pragma once

#include <array>
#include <string>

// Facade over the analytics, remote-variable and advertising service of the platform shell.
// It keeps no state: make one wherever it is needed, on any thread.
class LPHelper {
public:
    void setUserID(const std::string& userId) const;
    void trackEvent(const std::string& eventName) const;
    void trackEventWithParam(const std::string& eventName, const std::string& value) const;
    void trackStateWithParam(const std::string& stateName, const std::string& value) const;
    void advanceState(const std::string& stateName, const std::string& value) const;
    void trackRoomIdMismatch(const std::string& packet, int currentRoomId, int receivedRoomId) const;
    void trackPurchaseonAppFlyer(const std::string& productId, const std::string& type,
                                 const std::string& price, const std::string& currency) const;
    // Sends a FIRST_ event once per installation: its stored flag, named after the event, turns false.
    void trackEventOnce(const std::string& eventName) const;

    std::array<int, 6> buyInValuesFromLP() const;
    std::array<int, 6> getUnlockLevels() const;
    bool applyLockLevels() const;
    int getStartingBlanceLP() const;
    int getBonusValLP() const;
    float getBetWightageLP() const;
    float getWinWeightageLP() const;
    std::string getUserDeviceID() const;
    std::string getLpUserId() const;

    void loadFbAd() const;
    void loadFbGameAd() const;
    int getMinimumLevelAds() const;
    int getMinNoOfGameForAds() const;
    int getInBetweenGameForAds() const;
    bool isBGDueToFbAds() const;
    void enterForegroundAfterFB(bool adShown) const;

    // The advertising rules, from the player's level and finished games.
    // Lobby: due when at least one game was finished since the last lobby advertisement; when it
    // is shown the finished-games mark is stored.
    bool showLobbyAdIfDue(int level, int gamesPlayed) const;
    // Table: due every k-th finished game; k = 0 (the shell gives no spacing) means every game.
    bool showGameAdIfDue(int level, int gamesPlayed) const;

    // Diagnostic hook: the bridge discards the line, so callers that would build a costly text
    // for it check KEEPS_LOG first.
    static constexpr bool KEEPS_LOG = false;
    void printLog(const std::string&) const {}
};
