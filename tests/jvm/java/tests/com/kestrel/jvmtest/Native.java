package com.kestrel.jvmtest;

/** The library and the tests' native side, loaded as a phone's shell loads the library. */
final class Native {
    static {
        System.loadLibrary("kestrel_jvm");
        System.loadLibrary("kestrel_jvm_harness");
    }

    private Native() {}

    /** Starts the reference server on free loopback ports: {socket port, HTTP port}; null on failure. */
    static native int[] startServer();

    static native void stopServer();

    /** Launches the game and runs it to the lobby and the socket session's answer; the run's lines. */
    static native String[] bootToLobby();

    /** One whole hand at the table; the failures. */
    static native String[] playOneHand();

    /** Every static method lookup the game makes, as "class|name|signature|found or missing". */
    static native String[] exerciseEveryCall();

    static native String echo(String text);

    static native byte[] utf8Of(String text);

    static native byte[] deviceIdUtf8();

    static native void trackEventUtf8(byte[] utf8);

    /** The remote variables and identifiers as the game reads them, "name=value" each. */
    static native String[] answers();

    static native void reportEvents();

    static native int[] initBalanceFromThreads(int count);

    static native void callManyTimes(int times);

    static native void captureLog();

    static native String[] logLines();
}
