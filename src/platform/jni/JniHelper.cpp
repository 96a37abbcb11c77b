#include "platform/jni/JniHelper.h"

#include "platform/jni/JniRegistry.h"
#include "platform/jni/ModifiedUtf8.h"

namespace engine {

JNIEnv* JniHelper::getEnv() {
    thread_local JNIEnv env;
    return &env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, std::string_view classPath, std::string_view name,
                                    std::string_view signature) {
    auto& registry = JniRegistry::getInstance();
    jclass clazz = registry.findClass(classPath);
    jmethodID method = registry.findStaticMethod(clazz, name, signature);
    if (!method)
        return false;
    info = {getEnv(), clazz, method};
    return true;
}

std::string JniHelper::jstring2string(jstring string) {
    if (!string)
        return {};
    JNIEnv* env = getEnv();
    const char* chars = env->GetStringUTFChars(string, nullptr);
    std::string text = fromModifiedUtf8(chars);
    env->ReleaseStringUTFChars(string, chars);
    return text;
}

jstring JniHelper::newStringUTF(JNIEnv* env, std::string_view utf8) {
    return env->NewStringUTF(toModifiedUtf8(utf8).c_str());
}

} // namespace engine
