package com.varnholt.kestrel;

/**
 * An older main activity: analytics events only, none of the remote variables, the advertising,
 * the foreground query or the identifiers, and one method under an older signature.
 */
public class AppActivity {
    public static int events;

    public static void trackEvent(String event) {
        ++events;
    }

    /** Took the level as a number before it became a text. */
    public static void trackStateWithParam(String state, int value) {
        ++events;
    }
}
