#pragma once

#include "platform/jni/JniTypes.h"

#ifdef KESTREL_JVM
#include "platform/jni/JniCallEnv.h"
#endif

#include <functional>
#include <string>
#include <string_view>

namespace engine {

#ifdef KESTREL_JVM
using JniMethodEnv = JniCallEnv;
#else
using JniMethodEnv = JNIEnv*;
#endif

struct JniMethodInfo {
    JniMethodEnv env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// One static method lookup, as a test follows them.
struct JniLookup {
    std::string classPath;
    std::string name;
    std::string signature;
    bool found = false;
};

// How game code reaches the platform shell's Java side.
class JniHelper {
public:
    // The calling thread's environment; any thread is attached on first use (under a JVM, until
    // the thread ends). Null only under a JVM that is not there or refuses the thread.
    static JNIEnv* getEnv();

    // Fills `info` and returns true when the static method exists; false when it is missing (the
    // caller skips the call or uses its built-in result).
    static bool getStaticMethodInfo(JniMethodInfo& info, std::string_view classPath, std::string_view name,
                                    std::string_view signature);

    // Texts in this library are UTF-8; on the Java side they are modified UTF-8.
    static std::string jstring2string(jstring string);
    static jstring newStringUTF(JNIEnv* env, std::string_view utf8);

    // Sees every lookup from now on, on the thread that makes it; empty stops. For tests that
    // check the methods the game resolves.
    static void setLookupObserver(std::function<void(const JniLookup&)> observer);

#ifdef KESTREL_JVM
    // The JVM that loaded the library (JNI_OnLoad); threads are attached to it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
#endif
};

} // namespace engine
