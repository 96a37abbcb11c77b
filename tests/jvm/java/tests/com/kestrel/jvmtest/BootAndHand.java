package com.kestrel.jvmtest;

import com.kestrel.jvmshell.Recorder;
import com.varnholt.network.Client;
import com.varnholt.network.NetworkChangeReceiver;
import java.util.Arrays;
import java.util.List;

/**
 * The library hosted by Java against the reference server: loading scene, lobby, registration,
 * the socket session through the Java socket client, then one whole hand at a table.
 */
public final class BootAndHand {
    public static void main(String[] arguments) {
        Check check = new Check();
        int[] ports = Native.startServer();
        if (ports == null) {
            check.that(false, "the reference server did not start");
            check.finish("BootAndHand");
        }
        Client.configure("127.0.0.1", ports[0]);
        NetworkChangeReceiver.reportInternetReachable();

        List<String> boot = Arrays.asList(Native.bootToLobby());
        check.that(boot.contains("scene LoadScene"), "no loading scene: " + boot);
        check.that(boot.contains("scene LobbyScene"), "no lobby: " + boot);
        check.that(boot.contains("registration accepted"), "no registration: " + boot);
        check.that(boot.contains("event SOCKETAUTHENTICATED"), "no socket session: " + boot);
        check.equal(1, Recorder.calls("connectSocket").size(), "connections asked for");
        // The session's analytics come from the Java client's reading thread.
        boolean fromReader = Recorder.calls("trackEvent").stream().anyMatch(
                call -> call.arguments.get(0).equals("SocketAuthComplete")
                        && call.thread.equals("kestrel socket reader"));
        check.that(fromReader, "no SocketAuthComplete from the reading thread: " + Recorder.calls("trackEvent"));

        check.none(Native.playOneHand(), "hand");
        check.that(Recorder.calls("writePacket").size() > 3, "moves were not written by the Java client");
        check.that(Client.isSocketConnected(), "the socket went down");
        Native.stopServer();
        check.finish("BootAndHand");
    }
}
