#pragma once

#include <array>
#include <string>

// The analytics, remote-variable and advertising service as the platform shell offers it: static
// methods of the shell's main activity, one JNI call per operation. A method the shell lacks is
// skipped and the built-in result stands in for its answer.
class LpIosBridge {
public:
    static constexpr const char* MAIN_ACTIVITY_CLASS = "com/varnholt/kestrel/AppActivity";

    static constexpr std::array<int, 6> buyIn{100, 250, 500, 1000, 2500, 5000};
    static constexpr std::array<int, 6> unlockLevels{1, 1, 2, 8, 13, 20};

    static void setUserId(const std::string& userId);
    static void trackEvent(const std::string& eventName);
    static void trackEventWithParam(const std::string& eventName, const std::string& value);
    static void trackStateWithParam(const std::string& stateName, const std::string& value);
    static void advanceState(const std::string& stateName, const std::string& value);
    static void trackRoomIdMismatch(const std::string& packet, int currentRoomId, int receivedRoomId);

    static std::array<int, 6> getBuyIn();
    static std::array<int, 6> getUnlockLevels();
    static bool applyLockLevels();
    static int getInitBalance();
    static int getFourHourBonus();
    static float getBetWeightage();
    static float getWinWeightage();
    static std::string getUserAndroidDeviceID();

    static void showInterstitialAd();
    static void showInterstitialGameAd();
    static int getMinimumLevelAds();
    static int getMinNoOfGameForAds();
    static int getInBetweenGameForAds();
    static bool isFbAdDisplayed();
    static void onFbAdComplete(bool adShown);
};
