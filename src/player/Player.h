/*
 * Holds the profile fields in memory between loading and saving, with no checks, no locking and no
 * notification on change. PlayerDataManager fills the fields from the store or from defaults,
 * changes them as server answers, logins and purchases come in, and writes them back. A setter
 * alone makes nothing durable: a change lasts beyond the run once the caller has stored it.
 */
#pragma once

#include <string>

// The local player's stored profile. Plain data: PlayerDataManager loads and saves it.
class Player {
public:
    // Text getters return references into this object. PlayerDataManager::loadPlayerData replaces
    // the whole object, so a caller that keeps a text across a load needs its own copy.
    const std::string& getGuid() const { return guid; }
    int getServerplayerId() const { return serverPlayerId; }
    const std::string& getNickName() const { return nickName; }
    const std::string& getPic() const { return pic; }
    int getLevelNumber() const { return levelNumber; }
    float getLevelScore() const { return levelScore; }
    int getCurrentPercent() const { return currentPercent; }
    int getBalance() const { return balance; }
    // An int rather than a bool because the value is stored and sent to the server as a number;
    // nonzero means registration is still open, the reverse of what a truth test on the name
    // suggests.
    int isPlayerReg() const { return playerRegistered; }
    const std::string& getFbPic() const { return fbPic; }
    const std::string& getFbPicName() const { return fbPicName; }
    const std::string& getFbSocialId() const { return fbSocialId; }
    // Plain text here; PlayerDataManager seals it on the way to the store and opens it on the way
    // back.
    const std::string& getFbAccessToken() const { return fbAccessToken; }
    int getNotificationFlag() const { return notificationFlag; }
    const std::string& getOsPlatform() const { return osPlatform; }
    const std::string& getFriendCode() const { return friendCode; }
    const std::string& getAffiliateJson() const { return affiliateJson; }
    int getBiggestWin() const { return biggestWin; }
    bool getSoundPlay() const { return soundPlay; }
    const std::string& getSortDetails() const { return sortDetails; }
    const std::string& getCardFace() const { return cardFace; }

    void setGuid(std::string value) { guid = std::move(value); }
    void setServerPlayerId(int value) { serverPlayerId = value; }
    void setNickName(std::string value) { nickName = std::move(value); }
    void setPic(std::string value) { pic = std::move(value); }
    void setLevelNumber(int value) { levelNumber = value; }
    void setLevelScore(float value) { levelScore = value; }
    void setCurrentPercent(int value) { currentPercent = value; }
    // Takes the value as given, so callers that add or subtract must keep the result in range
    // first.
    void setBalance(int value) { balance = value; }
    // 1 until the game server has accepted the player, then 0.
    void setPlayerRegistered(int value) { playerRegistered = value; }
    void setFbPic(std::string value) { fbPic = std::move(value); }
    void setFbPicName(std::string value) { fbPicName = std::move(value); }
    void setFbSocialId(std::string value) { fbSocialId = std::move(value); }
    void setFbAccessToken(std::string value) { fbAccessToken = std::move(value); }
    void setNotificationFlag(int value) { notificationFlag = value; }
    void setOsPlatform(std::string value) { osPlatform = std::move(value); }
    void setFriendCode(std::string value) { friendCode = std::move(value); }
    void setAffiliateJson(std::string value) { affiliateJson = std::move(value); }
    void setBiggestWin(int value) { biggestWin = value; }
    void setSoundPlay(bool value) { soundPlay = value; }
    void setSortDetails(std::string value) { sortDetails = std::move(value); }
    void setCardFace(std::string value) { cardFace = std::move(value); }

private:
    std::string guid;
    int serverPlayerId = 0;
    std::string nickName;
    std::string pic;
    // Zero lies below the lowest playable level; LevelManager::setLevel raises it to 1 in its own
    // copy.
    int levelNumber = 0;
    float levelScore = 0;
    int currentPercent = 0;
    int balance = 0;
    int playerRegistered = 0;
    std::string fbPic;
    std::string fbPicName;
    std::string fbSocialId;
    std::string fbAccessToken;
    int notificationFlag = 0;
    std::string osPlatform;
    std::string friendCode;
    std::string affiliateJson;
    int biggestWin = 0;
    // Sound starts on, matching the fallback used when the store has no sound entry.
    bool soundPlay = true;
    std::string sortDetails;
    std::string cardFace;
};
