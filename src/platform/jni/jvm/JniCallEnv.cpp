/*
 * Passes calls on to the JVM's own environment and sees to it that a Java exception does not stay
 * pending afterwards, since most JNI functions must not be called while one is. Method calls,
 * object creation and array regions go through threw(), which logs the exception and clears it.
 * Lookups clear theirs without a log line, because a missing class or method is an ordinary answer
 * there. Callers thus see a failure as zero, null or nothing, and have no exception to check for.
 */
#include "platform/jni/JniCallEnv.h"

#include "platform/engine/Log.h"
#include "platform/jni/jvm/JvmMethods.h"

#include <cstdarg>

namespace engine {

bool JniCallEnv::threw(jmethodID method) const {
    // Must run straight after the JNI call it judges, as whatever is pending is put down to
    // `method`.
    if (!env_->ExceptionCheck())
        return false;
    // takeException also clears the exception, so the JVM can be called again from here on. A null
    // `method` is described as just "a JNI call".
    const std::string exception = jvm::takeException(env_);
    log("JNI: " + jvm::describeMethod(method) + " threw " + exception + "; its answer counts as failed");
    return true;
}

// Each call answers zero, or null, when the method threw; an object it did hand back is released.
#define KESTREL_CHECKED_STATIC_CALL(Name, Type)                                                              \
    Type JniCallEnv::CallStatic##Name##Method(jclass clazz, jmethodID method, ...) const {                   \
        va_list list;                                                                                        \
        va_start(list, method);                                                                              \
        Type result = env_->CallStatic##Name##MethodV(clazz, method, list);                                  \
        va_end(list);                                                                                        \
        return threw(method) ? Type{} : result;                                                              \
    }                                                                                                        \
    Type JniCallEnv::CallStatic##Name##MethodA(jclass clazz, jmethodID method, const jvalue* arguments)      \
        const {                                                                                              \
        Type result = env_->CallStatic##Name##MethodA(clazz, method, arguments);                             \
        return threw(method) ? Type{} : result;                                                              \
    }

// Object calls are written out below instead, because Type{} would drop a returned reference
// without releasing it.
KESTREL_CHECKED_STATIC_CALL(Boolean, jboolean)
KESTREL_CHECKED_STATIC_CALL(Int, jint)
KESTREL_CHECKED_STATIC_CALL(Float, jfloat)
#undef KESTREL_CHECKED_STATIC_CALL

jobject JniCallEnv::CallStaticObjectMethod(jclass clazz, jmethodID method, ...) const {
    va_list list;
    va_start(list, method);
    jobject result = env_->CallStaticObjectMethodV(clazz, method, list);
    va_end(list);
    // threw() comes first, so the exception is logged and cleared before the reference is
    // released. Without the release, the reference would stay until the thread returns to Java or
    // detaches.
    if (!threw(method))
        return result;
    DeleteLocalRef(result);
    return nullptr;
}

jobject JniCallEnv::CallStaticObjectMethodA(jclass clazz, jmethodID method, const jvalue* arguments) const {
    jobject result = env_->CallStaticObjectMethodA(clazz, method, arguments);
    // The same order as in the variadic form: check, then release what was handed back.
    if (!threw(method))
        return result;
    DeleteLocalRef(result);
    return nullptr;
}

void JniCallEnv::CallStaticVoidMethod(jclass clazz, jmethodID method, ...) const {
    va_list list;
    va_start(list, method);
    env_->CallStaticVoidMethodV(clazz, method, list);
    va_end(list);
    // The answer is not needed, but the call is: it logs the exception and clears it for the next
    // JNI call.
    threw(method);
}

void JniCallEnv::CallStaticVoidMethodA(jclass clazz, jmethodID method, const jvalue* arguments) const {
    env_->CallStaticVoidMethodA(clazz, method, arguments);
    threw(method);
}

// A class or method that is not there answers null, with the JVM's error cleared.
jclass JniCallEnv::FindClass(const char* name) const {
    jclass clazz = env_->FindClass(name);
    // The check decides, not the pointer: a JVM reports a missing class by an exception, which has
    // to be cleared before further calls.
    if (!env_->ExceptionCheck())
        return clazz;
    env_->ExceptionClear();
    return nullptr;
}

jmethodID JniCallEnv::GetStaticMethodID(jclass clazz, const char* name, const char* signature) const {
    // The JVM does not accept a null class, so it is not asked. The result of a failed FindClass
    // can therefore be passed straight in, and the answer is null.
    jmethodID method = clazz ? env_->GetStaticMethodID(clazz, name, signature) : nullptr;
    if (!env_->ExceptionCheck())
        return method;
    env_->ExceptionClear();
    return nullptr;
}

jstring JniCallEnv::NewStringUTF(const char* modifiedUtf8) const {
    jstring string = env_->NewStringUTF(modifiedUtf8);
    // No method is involved, hence the null id. The usual cause is the JVM running out of memory.
    return threw(nullptr) ? nullptr : string;
}

jintArray JniCallEnv::NewIntArray(jsize length) const {
    jintArray array = env_->NewIntArray(length);
    // A negative length makes the JVM throw, so it too ends as null, besides running out of
    // memory.
    return threw(nullptr) ? nullptr : array;
}

void JniCallEnv::GetIntArrayRegion(jintArray array, jsize start, jsize length, jint* buffer) const {
    env_->GetIntArrayRegion(array, start, length, buffer);
    // A region outside the array makes the JVM throw. The caller gets no sign apart from the log
    // line, so the bounds are the caller's to check, here and when writing.
    threw(nullptr);
}

void JniCallEnv::SetIntArrayRegion(jintArray array, jsize start, jsize length, const jint* buffer) const {
    env_->SetIntArrayRegion(array, start, length, buffer);
    threw(nullptr);
}

} // namespace engine
