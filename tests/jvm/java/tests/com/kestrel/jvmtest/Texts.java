package com.kestrel.jvmtest;

import com.kestrel.jvmshell.Recorder;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * Texts cross the seam both ways intact: characters beyond the Basic Multilingual Plane (which
 * Java holds as surrogate pairs and JNI hands out as modified UTF-8), the NUL character (which
 * modified UTF-8 writes as two bytes), and the rest of Unicode, through the game's own calls.
 */
public final class Texts {
    private static final String[] TEXTS = {
        "plain",
        "",
        "nul\u0000inside",
        "\u0000",
        "k\u00f6nig \u20ac \u4e2d",
        "\uD83C\uDCA1 ace of spades \uD83C\uDCA1",
        "\uD83D\uDE00\u0000\uD83D\uDE00",
        "\uDBFF\uDFFF last plane",
        "{\"CODE\":\"\uD83D\uDC4D\"}",
    };

    public static void main(String[] arguments) {
        Check check = new Check();
        for (String text : TEXTS) {
            byte[] utf8 = text.getBytes(StandardCharsets.UTF_8);
            check.equal(text, Native.echo(text), "Java to the library and back");
            check.that(Arrays.equals(utf8, Native.utf8Of(text)), "the library holds other bytes for " + text);

            // Java to the library through the game's device identifier.
            Recorder.setAnswer("getUserAndroidDeviceID", text);
            check.that(Arrays.equals(utf8, Native.deviceIdUtf8()), "the device identifier " + text + " changed");

            // The library to Java through the game's analytics event.
            Recorder.clear();
            Native.trackEventUtf8(utf8);
            check.equal(1, Recorder.calls("trackEvent").size(), "events reported");
            if (Recorder.calls("trackEvent").size() == 1) {
                check.equal(text, Recorder.calls("trackEvent").get(0).arguments.get(0), "the event reaching Java");
            }
        }
        // A lone surrogate is no character: the library holds U+FFFD in its place, as a JVM decodes it.
        String lone = "a\uD800b\uDC00";
        check.that(Arrays.equals("a\uFFFDb\uFFFD".getBytes(StandardCharsets.UTF_8), Native.utf8Of(lone)),
                "a lone surrogate did not become U+FFFD");
        check.equal("a\uFFFDb\uFFFD", Native.echo(lone), "a lone surrogate and back");
        check.finish("Texts");
    }
}
