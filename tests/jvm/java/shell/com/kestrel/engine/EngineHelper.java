package com.kestrel.engine;

import com.kestrel.jvmshell.Recorder;

/** What the engine asks of the platform: links are recorded and answered opened, never opened. */
public class EngineHelper {
    public static boolean openURL(String url) {
        Recorder.record("openURL", url);
        return Recorder.answer("openURL", true);
    }
}
