/*
 * Passes calls through to the static bridge, where an operation becomes a JNI call, and adds the
 * rules the shell does not keep: once-only events and the pacing of advertisements. The once-only
 * flags and the lobby mark live in the engine's UserDefault store, so they outlast any helper
 * object. The advertisement rules ask the shell for their limits on each call and compare them
 * with the level and finished games the caller passes in.
 */
#include "services/LPHelper.h"

#include "platform/engine/UserDefault.h"
#include "services/LpIosBridge.h"

namespace {

// Finished games at the last lobby advertisement.
constexpr std::string_view adsShownGamesKey = "ADS_SHOWN_GAMES";

} // namespace

void LPHelper::setUserID(const std::string& userId) const {
    LpIosBridge::setUserId(userId);
}
void LPHelper::trackEvent(const std::string& eventName) const {
    LpIosBridge::trackEvent(eventName);
}

void LPHelper::trackEventWithParam(const std::string& eventName, const std::string& value) const {
    LpIosBridge::trackEventWithParam(eventName, value);
}

void LPHelper::trackStateWithParam(const std::string& stateName, const std::string& value) const {
    LpIosBridge::trackStateWithParam(stateName, value);
}

void LPHelper::advanceState(const std::string& stateName, const std::string& value) const {
    LpIosBridge::advanceState(stateName, value);
}

void LPHelper::trackRoomIdMismatch(const std::string& packet, int currentRoomId, int receivedRoomId) const {
    LpIosBridge::trackRoomIdMismatch(packet, currentRoomId, receivedRoomId);
}

void LPHelper::trackPurchaseonAppFlyer(const std::string&, const std::string&, const std::string&,
                                       const std::string&) const {}

void LPHelper::trackEventOnce(const std::string& eventName) const {
    auto* store = engine::UserDefault::getInstance();
    // A key never written reads as true, meaning not sent yet. The first call for FIRST_PLAY sends
    // it and stores false; the second reads false and stops here.
    if (!store->getBoolForKey(eventName, true))
        return;
    // Sending comes before clearing the flag, so a crash between the two repeats the event instead
    // of losing it.
    trackEvent(eventName);
    store->setBoolForKey(eventName, false);
    // Once per installation: a crash before the next profile save must not send it again.
    store->flush();
}

std::array<int, 6> LPHelper::buyInValuesFromLP() const {
    return LpIosBridge::getBuyIn();
}
std::array<int, 6> LPHelper::getUnlockLevels() const {
    return LpIosBridge::getUnlockLevels();
}
bool LPHelper::applyLockLevels() const {
    return LpIosBridge::applyLockLevels();
}
int LPHelper::getStartingBlanceLP() const {
    return LpIosBridge::getInitBalance();
}
int LPHelper::getBonusValLP() const {
    return LpIosBridge::getFourHourBonus();
}
float LPHelper::getBetWightageLP() const {
    return LpIosBridge::getBetWeightage();
}
float LPHelper::getWinWeightageLP() const {
    return LpIosBridge::getWinWeightage();
}
std::string LPHelper::getUserDeviceID() const {
    return LpIosBridge::getUserAndroidDeviceID();
}
// Gives the same value as getUserDeviceID: the shell's device id, or an empty string when it has
// none.
std::string LPHelper::getLpUserId() const {
    return LpIosBridge::getUserAndroidDeviceID();
}

void LPHelper::loadFbAd() const {
    LpIosBridge::showInterstitialAd();
}
void LPHelper::loadFbGameAd() const {
    LpIosBridge::showInterstitialGameAd();
}
int LPHelper::getMinimumLevelAds() const {
    return LpIosBridge::getMinimumLevelAds();
}
int LPHelper::getMinNoOfGameForAds() const {
    return LpIosBridge::getMinNoOfGameForAds();
}
int LPHelper::getInBetweenGameForAds() const {
    return LpIosBridge::getInBetweenGameForAds();
}
bool LPHelper::isBGDueToFbAds() const {
    return LpIosBridge::isFbAdDisplayed();
}
void LPHelper::enterForegroundAfterFB(bool adShown) const {
    LpIosBridge::onFbAdComplete(adShown);
}

bool LPHelper::showLobbyAdIfDue(int level, int gamesPlayed) const {
    // Both minimums are inclusive: with limits of 3 and 5, level 3 with 5 finished games passes.
    if (level < getMinimumLevelAds() || gamesPlayed < getMinNoOfGameForAds())
        return false;
    auto* store = engine::UserDefault::getInstance();
    // Due when G - S > 0, compared without the subtraction so no stored value can overflow it.
    if (gamesPlayed <= store->getIntegerForKey(adsShownGamesKey, 0))
        return false;
    loadFbAd();
    // The mark is the count itself. After an advertisement at 7 games, another visit at 7 is
    // refused because 7 <= 7, and 8 is due again.
    store->setIntegerForKey(adsShownGamesKey, gamesPlayed);
    return true;
}

bool LPHelper::showGameAdIfDue(int level, int gamesPlayed) const {
    if (level < getMinimumLevelAds() || gamesPlayed < getMinNoOfGameForAds())
        return false;
    // With a spacing of 3, games 6 and 9 qualify, while 7 leaves a remainder of 1 and does not. No
    // mark is stored, so asking twice at the same count shows twice.
    int spacing = getInBetweenGameForAds();
    // A spacing of 0 (or a nonsensical negative one) cannot divide: every game qualifies, as the
    // lobby rule does with the built-in zeros.
    if (spacing > 0 && gamesPlayed % spacing != 0)
        return false;
    loadFbGameAd();
    return true;
}
