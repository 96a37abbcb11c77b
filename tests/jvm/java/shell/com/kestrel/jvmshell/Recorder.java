package com.kestrel.jvmshell;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/** What the test shell was asked, what it answers and which methods throw: set by the tests. */
public final class Recorder {
    /** One call of a shell method by the library. */
    public static final class Call {
        public final String method;
        public final List<Object> arguments;
        public final String thread;

        Call(String method, Object[] arguments) {
            this.method = method;
            this.arguments = Arrays.asList(arguments);
            this.thread = Thread.currentThread().getName();
        }

        @Override
        public String toString() {
            return method + arguments + " on " + thread;
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static final Map<String, Object> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();

    private Recorder() {}

    /** Notes a call; throws when a test made the method throw. */
    public static synchronized void record(String method, Object... arguments) {
        calls.add(new Call(method, arguments));
        if (throwing.contains(method)) {
            throw new IllegalStateException("the shell's " + method + " fails on purpose");
        }
    }

    public static synchronized List<Call> calls(String method) {
        List<Call> matching = new ArrayList<>();
        for (Call call : calls) {
            if (call.method.equals(method)) {
                matching.add(call);
            }
        }
        return matching;
    }

    public static synchronized void clear() {
        calls.clear();
    }

    public static synchronized void setAnswer(String method, Object answer) {
        answers.put(method, answer);
    }

    @SuppressWarnings("unchecked")
    public static synchronized <T> T answer(String method, T standard) {
        return answers.containsKey(method) ? (T) answers.get(method) : standard;
    }

    public static synchronized void setThrowing(String method, boolean fails) {
        if (fails) {
            throwing.add(method);
        } else {
            throwing.remove(method);
        }
    }
}
