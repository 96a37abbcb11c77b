package com.varnholt.network;

import com.kestrel.jvmshell.Recorder;

/** Platform helpers the library calls: a toast, recorded and shown nowhere. */
public class CppHelper {
    public static void displayToast(String text) {
        Recorder.record("displayToast", text);
    }
}
