package com.varnholt.network;

import com.kestrel.jvmshell.Recorder;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;

/**
 * The test shell's socket client: one TCP connection to the configured endpoint, one message per
 * line. connectSocket opens it and sends the authentication message first; a reading thread hands
 * each inbound line to the library and reports the connection state. It never reconnects by
 * itself: the library retries.
 */
public class Client {
    private static final int CONNECT_TIMEOUT_MS = 10_000;
    private static final int MAX_LINE_BYTES = 1 << 20;

    /** One attempt at a stream; abandoned when a newer one replaces it. */
    private static final class Connection {
        final Socket socket = new Socket();
        volatile boolean abandoned;
        OutputStream out; // guarded by Client.class once connected

        void close() {
            abandoned = true;
            try {
                socket.close();
            } catch (IOException ignored) {
                // closing is all that is left to do
            }
        }
    }

    private static String host = "127.0.0.1";
    private static int port;
    private static Connection current;
    private static volatile boolean connected;

    /** The endpoint of every following connection. */
    public static synchronized void configure(String newHost, int newPort) {
        host = newHost;
        port = newPort;
    }

    /** Replaces any open connection (without reporting its loss) by a new one; returns at once. */
    public static void connectSocket(String authPacket) {
        Recorder.record("connectSocket", authPacket);
        Connection connection = new Connection();
        String toHost;
        int toPort;
        synchronized (Client.class) {
            if (current != null) {
                current.close();
            }
            current = connection;
            connected = false;
            toHost = host;
            toPort = port;
        }
        Thread reader = new Thread(() -> run(connection, toHost, toPort, authPacket), "kestrel socket reader");
        reader.setDaemon(true);
        reader.start();
    }

    /** Sends one message; dropped when there is no connection or the text holds a line feed. */
    public static void writePacket(String packet) {
        Recorder.record("writePacket", packet);
        if (packet.indexOf('\n') >= 0) {
            return;
        }
        synchronized (Client.class) {
            if (current != null && current.out != null) {
                send(current, packet);
            }
        }
    }

    public static boolean isSocketConnected() {
        Recorder.record("isSocketConnected");
        return connected;
    }

    /** Closes the connection without reporting its loss. */
    public static synchronized void close() {
        if (current != null) {
            current.close();
            current = null;
        }
        connected = false;
    }

    private static native void sendPacketFromNative(String packet);

    private static native void socketConnected(boolean connected);

    // Caller holds Client.class. A failed write closes the socket; the reader reports the loss.
    private static boolean send(Connection connection, String message) {
        try {
            connection.out.write((message + "\n").getBytes(StandardCharsets.UTF_8));
            connection.out.flush();
            return true;
        } catch (IOException failed) {
            try {
                connection.socket.close();
            } catch (IOException ignored) {
                // already going down
            }
            return false;
        }
    }

    private static void run(Connection connection, String toHost, int toPort, String authPacket) {
        boolean sent = false;
        try {
            connection.socket.setTcpNoDelay(true);
            connection.socket.connect(new InetSocketAddress(toHost, toPort), CONNECT_TIMEOUT_MS);
            synchronized (Client.class) {
                if (connection.abandoned) {
                    return;
                }
                connection.out = connection.socket.getOutputStream();
                sent = send(connection, authPacket);
                connected = sent;
            }
            if (sent) {
                socketConnected(true);
                readLines(connection, connection.socket.getInputStream());
            }
        } catch (IOException lost) {
            if (!connection.abandoned) {
                System.err.println("socket client: " + lost);
            }
        } finally {
            connection.close();
        }
        synchronized (Client.class) {
            if (current != connection) {
                return; // replaced or closed: its loss is not news
            }
            connected = false;
        }
        socketConnected(false);
    }

    private static void readLines(Connection connection, InputStream in) throws IOException {
        ByteArrayOutputStream line = new ByteArrayOutputStream();
        byte[] chunk = new byte[64 * 1024];
        for (int read; !connection.abandoned && (read = in.read(chunk)) > 0; ) {
            int start = 0;
            for (int i = 0; i < read; ++i) {
                if (chunk[i] != '\n') {
                    continue;
                }
                line.write(chunk, start, i - start);
                deliver(line);
                start = i + 1;
            }
            line.write(chunk, start, read - start);
            if (line.size() > MAX_LINE_BYTES) {
                System.err.println("socket client: inbound line longer than " + MAX_LINE_BYTES + " bytes");
                return;
            }
        }
    }

    private static void deliver(ByteArrayOutputStream line) {
        String text = new String(line.toByteArray(), StandardCharsets.UTF_8);
        line.reset();
        if (text.endsWith("\r")) {
            text = text.substring(0, text.length() - 1);
        }
        if (!text.isEmpty()) {
            sendPacketFromNative(text);
        }
    }
}
