package com.kestrel.jvmtest;

import java.util.ArrayList;
import java.util.List;

/** Collects the failures of one test run and ends the run with its verdict. */
final class Check {
    private final List<String> failures = new ArrayList<>();

    void that(boolean holds, String failure) {
        if (!holds) {
            failures.add(failure);
        }
    }

    void equal(Object expected, Object actual, String what) {
        that(expected.equals(actual), what + ": expected " + expected + ", got " + actual);
    }

    void none(String[] found, String what) {
        for (String failure : found) {
            failures.add(what + ": " + failure);
        }
    }

    /** Exits 0 when nothing failed, 1 after listing the failures. */
    void finish(String test) {
        System.out.flush();
        for (String failure : failures) {
            System.err.println(test + ": " + failure);
        }
        System.err.println(test + ": " + (failures.isEmpty() ? "passed" : failures.size() + " failures"));
        System.err.flush();
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
