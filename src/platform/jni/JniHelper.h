#pragma once

#include "platform/jni/JniTypes.h"

#include <string>
#include <string_view>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// How game code reaches the platform shell's Java side.
class JniHelper {
public:
    // The calling thread's environment; any thread is attached on first use.
    static JNIEnv* getEnv();

    // Fills `info` and returns true when the static method exists; false when it is missing (the
    // caller skips the call or uses its built-in result).
    static bool getStaticMethodInfo(JniMethodInfo& info, std::string_view classPath, std::string_view name,
                                    std::string_view signature);

    // Texts in this library are UTF-8; on the Java side they are modified UTF-8.
    static std::string jstring2string(jstring string);
    static jstring newStringUTF(JNIEnv* env, std::string_view utf8);
};

} // namespace engine
