package com.varnholt.kestrel;

import com.kestrel.jvmshell.Recorder;
import java.util.UUID;

/**
 * The test shell's main activity: analytics, remote variables, advertising, the foreground query
 * and the device's identifiers as static methods, with the natives the library exports for it.
 * Events are recorded; remote variables answer the service's usual values unless a test says.
 */
public class AppActivity {
    public static void setUserId(String userId) {
        Recorder.record("setUserId", userId);
    }

    public static void trackEvent(String event) {
        Recorder.record("trackEvent", event);
    }

    public static void trackEventWithParam(String event, String value) {
        Recorder.record("trackEventWithParam", event, value);
    }

    public static void trackStateWithParam(String state, String value) {
        Recorder.record("trackStateWithParam", state, value);
    }

    public static void advanceState(String state, String value) {
        Recorder.record("advanceState", state, value);
    }

    public static void trackRoomIdMismatch(String packet, int currentRoomId, int receivedRoomId) {
        Recorder.record("trackRoomIdMismatch", packet, currentRoomId, receivedRoomId);
    }

    public static int[] getBuyIn() {
        Recorder.record("getBuyIn");
        return Recorder.answer("getBuyIn", new int[] {100, 250, 500, 1000, 2500, 5000});
    }

    public static int[] getUnlockLevels() {
        Recorder.record("getUnlockLevels");
        return Recorder.answer("getUnlockLevels", new int[] {1, 1, 2, 8, 13, 20});
    }

    public static boolean applyLockLevels() {
        Recorder.record("applyLockLevels");
        return Recorder.answer("applyLockLevels", true);
    }

    public static int getInitBalance() {
        Recorder.record("getInitBalance");
        return Recorder.answer("getInitBalance", 1500);
    }

    public static int getFourHourBonus() {
        Recorder.record("getFourHourBonus");
        return Recorder.answer("getFourHourBonus", 500);
    }

    public static float getBetWeightage() {
        Recorder.record("getBetWeightage");
        return Recorder.answer("getBetWeightage", 0.3f);
    }

    public static float getWinWeightage() {
        Recorder.record("getWinWeightage");
        return Recorder.answer("getWinWeightage", 0.5f);
    }

    public static String getUserAndroidDeviceID() {
        Recorder.record("getUserAndroidDeviceID");
        return Recorder.answer("getUserAndroidDeviceID", "jvm-device");
    }

    public static void showInterstitialAd() {
        Recorder.record("showInterstitialAd");
    }

    public static void showInterstitialGameAd() {
        Recorder.record("showInterstitialGameAd");
    }

    public static int getMinimumLevelAds() {
        Recorder.record("getMinimumLevelAds");
        return Recorder.answer("getMinimumLevelAds", 0);
    }

    public static int getMinNoOfGameForAds() {
        Recorder.record("getMinNoOfGameForAds");
        return Recorder.answer("getMinNoOfGameForAds", 0);
    }

    public static int getInBetweenGameForAds() {
        Recorder.record("getInBetweenGameForAds");
        return Recorder.answer("getInBetweenGameForAds", 0);
    }

    public static boolean isFbAdDisplayed() {
        Recorder.record("isFbAdDisplayed");
        return Recorder.answer("isFbAdDisplayed", false);
    }

    public static void onFbAdComplete(boolean adShown) {
        Recorder.record("onFbAdComplete", adShown);
    }

    public static boolean isAppForeground() {
        Recorder.record("isAppForeground");
        return Recorder.answer("isAppForeground", true);
    }

    /** An install-bound identifier: here a fresh random UUID of the platform on each call. */
    public static String getNativeGuid() {
        Recorder.record("getNativeGuid");
        return Recorder.answer("getNativeGuid", UUID.randomUUID().toString());
    }

    /** The library's receivers of the activity's reports. */
    public native void checkInternetCall(boolean connected);

    public native void onFbAdsClick();
}
