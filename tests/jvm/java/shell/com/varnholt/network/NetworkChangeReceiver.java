package com.varnholt.network;

/**
 * The network-change receiver: a desktop keeps its network, so the shell reports the internet
 * reachable once when it starts, and whatever a test tells it afterwards.
 */
public class NetworkChangeReceiver {
    /** A change of connectivity; the flag means disconnected. */
    public native void connectionState(boolean disconnected);

    /** The result of an internet check. */
    public native void checkInternetRec(boolean connected);

    public static void reportInternetReachable() {
        new NetworkChangeReceiver().checkInternetRec(true);
    }
}
