package com.kestrel.jvmtest;

import com.kestrel.jvmshell.Recorder;
import java.util.Arrays;
import java.util.List;

/**
 * Shell methods that throw: the library reports each exception in one diagnostic line, clears
 * it, takes the answer as failed and goes on calling Java.
 */
public final class ThrowingShell {
    private static final String[] FAILING = {
        "getBuyIn", "getUnlockLevels", "applyLockLevels", "getInitBalance", "getFourHourBonus", "getBetWeightage",
        "getWinWeightage", "getUserAndroidDeviceID", "getMinimumLevelAds", "isFbAdDisplayed", "getNativeGuid",
        "isSocketConnected", "openURL", "trackEvent", "trackStateWithParam", "setUserId", "showInterstitialAd",
    };

    public static void main(String[] arguments) {
        Check check = new Check();
        Native.captureLog();
        for (String method : FAILING) {
            Recorder.setThrowing(method, true);
        }
        List<String> failed = Arrays.asList(Native.answers());
        Native.reportEvents();
        // Null arrays and texts, and zero answers: the built-in tables, empty texts and a guid of
        // the library's own making.
        check.equal(Arrays.asList(
                "getBuyIn=100,250,500,1000,2500,5000",
                "getUnlockLevels=1,1,2,8,13,20",
                "applyLockLevels=false",
                "getInitBalance=0",
                "getFourHourBonus=0",
                "getBetWeightage=0.00",
                "getWinWeightage=0.00",
                "getUserAndroidDeviceID=",
                "getMinimumLevelAds=0",
                "isFbAdDisplayed=false",
                "guidLength=36",
                "isSocketConnected=false",
                "openURL=false"), failed, "answers of throwing methods");
        long reported = Arrays.stream(Native.logLines())
                .filter(line -> line.contains("threw java.lang.IllegalStateException: the shell's")).count();
        check.that(reported >= FAILING.length, "only " + reported + " exceptions reported");

        for (String method : FAILING) {
            Recorder.setThrowing(method, false);
        }
        Recorder.setAnswer("getUserAndroidDeviceID", "device-after");
        List<String> recovered = Arrays.asList(Native.answers());
        check.that(recovered.contains("getInitBalance=1500"), "no answer after the exceptions: " + recovered);
        check.that(recovered.contains("getUserAndroidDeviceID=device-after"), "no text after the exceptions");
        check.that(recovered.contains("openURL=true"), "no link opened after the exceptions");
        check.finish("ThrowingShell");
    }
}
