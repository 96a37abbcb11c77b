package com.kestrel.jvmtest;

import java.util.Arrays;
import java.util.List;

/**
 * An older shell: a main activity with only some of the methods (one under an older signature),
 * and no socket client, engine helper or toast class at all. Each missing method is reported once
 * and the game's built-in result stands in.
 */
public final class OlderShell {
    public static void main(String[] arguments) throws Exception {
        Check check = new Check();
        Native.captureLog();
        List<String> builtIn = Arrays.asList(
                "getBuyIn=100,250,500,1000,2500,5000",
                "getUnlockLevels=1,1,2,8,13,20",
                "applyLockLevels=true",
                "getInitBalance=1500",
                "getFourHourBonus=500",
                "getBetWeightage=0.30",
                "getWinWeightage=0.30",
                "getUserAndroidDeviceID=",
                "getMinimumLevelAds=0",
                "isFbAdDisplayed=false",
                "guidLength=36",
                "isSocketConnected=false",
                "openURL=false");
        check.equal(builtIn, Arrays.asList(Native.answers()), "the built-in results");
        check.equal(builtIn, Arrays.asList(Native.answers()), "the built-in results, asked again");
        Native.reportEvents();
        Native.reportEvents();
        int events = Class.forName("com.varnholt.kestrel.AppActivity").getField("events").getInt(null);
        check.equal(2, events, "events the older activity took (trackEvent only)");

        String[] lines = Native.logLines();
        for (String missing : new String[] {
                 "com/varnholt/kestrel/AppActivity.getInitBalance()I is missing on the Java side (no such static method)",
                 "com/varnholt/kestrel/AppActivity.trackStateWithParam(Ljava/lang/String;Ljava/lang/String;)V is missing",
                 "com/varnholt/network/Client.isSocketConnected()Z is missing on the Java side (no such class)",
                 "com/kestrel/engine/EngineHelper.openURL(Ljava/lang/String;)Z is missing"}) {
            long reported = Arrays.stream(lines).filter(line -> line.contains(missing)).count();
            check.equal(1L, reported, "reports of " + missing);
        }
        check.finish("OlderShell");
    }
}
