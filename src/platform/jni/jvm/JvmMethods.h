#pragma once

// Under a JVM only: what the helper and the calling environment share about resolved methods.

#include <jni.h>
#include <string>

namespace engine::jvm {

// "class.name(signature)" of a method the helper resolved, for diagnostics; "a Java method"
// for one it never handed out.
std::string describeMethod(jmethodID method);

// Takes the pending exception off the thread and answers its text ("java.lang.Error: ...").
std::string takeException(JNIEnv* env);

} // namespace engine::jvm
