package com.kestrel.jvmtest;

import com.kestrel.jvmshell.Recorder;
import com.varnholt.kestrel.AppActivity;
import com.varnholt.network.Client;
import com.varnholt.network.NetworkChangeReceiver;
import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;

/**
 * Every static Java method the library resolves, with the signature text the game documents give
 * it. Each must exist in the Java test shell with exactly that signature (by reflection), and the
 * game's own calls, made once each, must resolve exactly these and nothing else.
 */
public final class ShellSignatures {
    private static final String CLIENT = "com/varnholt/network/Client";
    private static final String ACTIVITY = "com/varnholt/kestrel/AppActivity";
    private static final String ENGINE_HELPER = "com/kestrel/engine/EngineHelper";
    private static final String CPP_HELPER = "com/varnholt/network/CppHelper";
    private static final String TEXT = "(Ljava/lang/String;)V";
    private static final String TWO_TEXTS = "(Ljava/lang/String;Ljava/lang/String;)V";

    private static final String[][] METHODS = {
        {CLIENT, "connectSocket", TEXT},
        {CLIENT, "writePacket", TEXT},
        {CLIENT, "isSocketConnected", "()Z"},
        {ACTIVITY, "setUserId", TEXT},
        {ACTIVITY, "trackEvent", TEXT},
        {ACTIVITY, "trackEventWithParam", TWO_TEXTS},
        {ACTIVITY, "trackStateWithParam", TWO_TEXTS},
        {ACTIVITY, "advanceState", TWO_TEXTS},
        {ACTIVITY, "trackRoomIdMismatch", "(Ljava/lang/String;II)V"},
        {ACTIVITY, "getBuyIn", "()[I"},
        {ACTIVITY, "getUnlockLevels", "()[I"},
        {ACTIVITY, "applyLockLevels", "()Z"},
        {ACTIVITY, "getInitBalance", "()I"},
        {ACTIVITY, "getFourHourBonus", "()I"},
        {ACTIVITY, "getBetWeightage", "()F"},
        {ACTIVITY, "getWinWeightage", "()F"},
        {ACTIVITY, "getUserAndroidDeviceID", "()Ljava/lang/String;"},
        {ACTIVITY, "showInterstitialAd", "()V"},
        {ACTIVITY, "showInterstitialGameAd", "()V"},
        {ACTIVITY, "getMinimumLevelAds", "()I"},
        {ACTIVITY, "getMinNoOfGameForAds", "()I"},
        {ACTIVITY, "getInBetweenGameForAds", "()I"},
        {ACTIVITY, "isFbAdDisplayed", "()Z"},
        {ACTIVITY, "onFbAdComplete", "(Z)V"},
        {ACTIVITY, "isAppForeground", "()Z"},
        {ACTIVITY, "getNativeGuid", "()Ljava/lang/String;"},
        {ENGINE_HELPER, "openURL", "(Ljava/lang/String;)Z"},
    };

    // Offered by the platform for the game; no flow of the game calls it yet.
    private static final String[][] OFFERED = {
        {CPP_HELPER, "displayToast", TEXT},
    };

    public static void main(String[] arguments) throws IOException {
        Check check = new Check();
        for (String[][] table : new String[][][] {METHODS, OFFERED}) {
            for (String[] method : table) {
                String found = staticDescriptor(method[0], method[1]);
                check.equal(method[2], found, method[0] + "." + method[1]);
            }
        }
        // The check tells a wrong signature text from the right one.
        check.that(!"()F".equals(staticDescriptor(ACTIVITY, "getInitBalance")), "a wrong signature passes");

        Set<String> expected = new TreeSet<>();
        for (String[] method : METHODS) {
            expected.add(String.join("|", method));
        }
        Set<String> resolved = new TreeSet<>();
        try (ServerSocket listener = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            Client.configure("127.0.0.1", listener.getLocalPort());
            Recorder.setAnswer("isAppForeground", false);
            for (String lookup : Native.exerciseEveryCall()) {
                check.that(lookup.endsWith("|found"), "the game's lookup failed: " + lookup);
                resolved.add(lookup.substring(0, lookup.lastIndexOf('|')));
            }
            try (Socket accepted = listener.accept()) {
                check.that(accepted.isConnected(), "the socket client did not connect");
            }
        }
        Set<String> unexpected = new TreeSet<>(resolved);
        unexpected.removeAll(expected);
        Set<String> unresolved = new TreeSet<>(expected);
        unresolved.removeAll(resolved);
        check.that(unexpected.isEmpty(), "the game resolves methods the list lacks: " + unexpected);
        check.that(unresolved.isEmpty(), "listed methods the game never resolved: " + unresolved);
        // The connection watch's retry thread is the library's own, attached to ask.
        check.that(Recorder.calls("isAppForeground").stream().anyMatch(call -> call.thread.equals("kestrel native")),
                "isAppForeground was not asked from an attached thread: " + Recorder.calls("isAppForeground"));

        // The natives the shell declares are exported under the names Java links them by.
        NetworkChangeReceiver receiver = new NetworkChangeReceiver();
        receiver.connectionState(false);
        receiver.checkInternetRec(true);
        AppActivity activity = new AppActivity();
        activity.checkInternetCall(true);
        activity.onFbAdsClick();
        check.finish("ShellSignatures");
    }

    /** The JNI signature of the class's one static method of that name; what is wrong otherwise. */
    static String staticDescriptor(String classPath, String name) {
        Class<?> owner;
        try {
            owner = Class.forName(classPath.replace('/', '.'));
        } catch (ClassNotFoundException missing) {
            return "no class " + classPath;
        }
        List<String> found = new ArrayList<>();
        for (Method method : owner.getDeclaredMethods()) {
            if (method.getName().equals(name) && Modifier.isStatic(method.getModifiers())
                    && Modifier.isPublic(method.getModifiers())) {
                StringBuilder text = new StringBuilder("(");
                for (Class<?> parameter : method.getParameterTypes()) {
                    text.append(descriptor(parameter));
                }
                found.add(text.append(')').append(descriptor(method.getReturnType())).toString());
            }
        }
        return found.size() == 1 ? found.get(0) : found.isEmpty() ? "no public static method" : "overloads " + found;
    }

    static String descriptor(Class<?> type) {
        if (type.isArray()) {
            return "[" + descriptor(type.getComponentType());
        }
        if (type.isPrimitive()) {
            String[][] letters = {{"void", "V"}, {"boolean", "Z"}, {"byte", "B"}, {"char", "C"}, {"short", "S"},
                {"int", "I"}, {"long", "J"}, {"float", "F"}, {"double", "D"}};
            for (String[] letter : letters) {
                if (type.getName().equals(letter[0])) {
                    return letter[1];
                }
            }
        }
        return "L" + type.getName().replace('.', '/') + ";";
    }
}
