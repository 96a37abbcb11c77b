package com.kestrel.jvmtest;

import com.kestrel.jvmshell.Recorder;

/**
 * Threads of the library are attached to the JVM when they first call Java and detached when
 * they end; many calls inside one native frame leave no local reference behind (the JVM's JNI
 * checks, on in every test, report a frame that overflows).
 */
public final class Threads {
    public static void main(String[] arguments) {
        Check check = new Check();
        Recorder.setAnswer("getInitBalance", 2750);
        for (int answer : Native.initBalanceFromThreads(8)) {
            check.equal(2750, answer, "the initial balance read on a thread of the library");
        }
        check.that(Recorder.calls("getInitBalance").stream().allMatch(call -> call.thread.equals("kestrel native")),
                "a call came on a thread that was not attached under the library's name");
        long stillAttached = Thread.getAllStackTraces().keySet().stream()
                .filter(thread -> thread.getName().equals("kestrel native")).count();
        check.equal(0L, stillAttached, "threads still attached after they ended");

        Native.callManyTimes(200);
        check.equal(200, Recorder.calls("trackRoomIdMismatch").size(), "room mismatch reports");
        check.finish("Threads");
    }
}
