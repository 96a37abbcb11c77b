/*
 * Resolves static methods through JniRegistry and converts texts between UTF-8 and Java strings,
 * for the build without a JVM. A lookup finds the class, then the method, tells the observer, and
 * only then fills the caller's info with this thread's environment. The observer is the state
 * shared between threads, guarded by its own mutex.
 */
#include "platform/jni/JniHelper.h"

#include "platform/jni/JniRegistry.h"
#include "platform/jni/ModifiedUtf8.h"

#include <mutex>

namespace engine {
namespace {

struct LookupObserver {
    std::mutex mutex;
    std::function<void(const JniLookup&)> observer;
};

LookupObserver& lookupObserver() {
    static LookupObserver instance;
    return instance;
}

void observe(std::string_view classPath, std::string_view name, std::string_view signature, bool found) {
    auto& observing = lookupObserver();
    // The lock is held while the observer runs, so an observer must not look up a method or
    // replace itself: the mutex is not recursive.
    std::lock_guard lock(observing.mutex);
    if (observing.observer)
        observing.observer({std::string(classPath), std::string(name), std::string(signature), found});
}

} // namespace

JNIEnv* JniHelper::getEnv() {
    // The environment and the local references it owns end with the thread, so the pointer must
    // not outlive it.
    thread_local JNIEnv env;
    return &env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, std::string_view classPath, std::string_view name,
                                    std::string_view signature) {
    auto& registry = JniRegistry::getInstance();
    jclass clazz = registry.findClass(classPath);
    jmethodID method = registry.findStaticMethod(clazz, name, signature);
    // Reported before the early return, so that misses are seen too. On a miss `info` stays as it
    // was.
    observe(classPath, name, signature, method != nullptr);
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
    // Copies the text, so the result no longer depends on the Java string.
    std::string text = fromModifiedUtf8(chars);
    env->ReleaseStringUTFChars(string, chars);
    return text;
}

jstring JniHelper::newStringUTF(JNIEnv* env, std::string_view utf8) {
    // The converted temporary lives until the call returns. An embedded NUL is already C0 80 by
    // then, so c_str() does not cut the text short.
    return env->NewStringUTF(toModifiedUtf8(utf8).c_str());
}

void JniHelper::setLookupObserver(std::function<void(const JniLookup&)> observer) {
    auto& observing = lookupObserver();
    std::lock_guard lock(observing.mutex);
    observing.observer = std::move(observer);
}

} // namespace engine
