#pragma once

// Under a JVM only: the environment a method info hands out.

#include <jni.h>

namespace engine {

// Points at the calling thread's JNIEnv and offers the calls game code makes through a method
// info. A static call that leaves a Java exception pending reports it in one diagnostic line,
// clears it and answers zero (null for objects): a shell method that throws reads as an answer
// that failed, and the thread can go on calling Java. Converts to JNIEnv* for everything else.
class JniCallEnv {
public:
    JniCallEnv(JNIEnv* env = nullptr) : env_(env) {}

    operator JNIEnv*() const { return env_; }
    const JniCallEnv* operator->() const { return this; }

    // The calls of the stand-in environment, so that what builds against one builds against both.
    jclass FindClass(const char* name) const;
    jmethodID GetStaticMethodID(jclass clazz, const char* name, const char* signature) const;

    void CallStaticVoidMethod(jclass clazz, jmethodID method, ...) const;
    jboolean CallStaticBooleanMethod(jclass clazz, jmethodID method, ...) const;
    jint CallStaticIntMethod(jclass clazz, jmethodID method, ...) const;
    jfloat CallStaticFloatMethod(jclass clazz, jmethodID method, ...) const;
    jobject CallStaticObjectMethod(jclass clazz, jmethodID method, ...) const;

    void CallStaticVoidMethodA(jclass clazz, jmethodID method, const jvalue* arguments) const;
    jboolean CallStaticBooleanMethodA(jclass clazz, jmethodID method, const jvalue* arguments) const;
    jint CallStaticIntMethodA(jclass clazz, jmethodID method, const jvalue* arguments) const;
    jfloat CallStaticFloatMethodA(jclass clazz, jmethodID method, const jvalue* arguments) const;
    jobject CallStaticObjectMethodA(jclass clazz, jmethodID method, const jvalue* arguments) const;

    jstring NewStringUTF(const char* modifiedUtf8) const;
    jsize GetStringUTFLength(jstring string) const { return env_->GetStringUTFLength(string); }
    const char* GetStringUTFChars(jstring string, jboolean* isCopy) const {
        return env_->GetStringUTFChars(string, isCopy);
    }
    void ReleaseStringUTFChars(jstring string, const char* chars) const {
        env_->ReleaseStringUTFChars(string, chars);
    }

    jsize GetArrayLength(jarray array) const { return array ? env_->GetArrayLength(array) : 0; }
    jintArray NewIntArray(jsize length) const;
    jint* GetIntArrayElements(jintArray array, jboolean* isCopy) const {
        return env_->GetIntArrayElements(array, isCopy);
    }
    void ReleaseIntArrayElements(jintArray array, jint* elements, jint mode) const {
        env_->ReleaseIntArrayElements(array, elements, mode);
    }
    void GetIntArrayRegion(jintArray array, jsize start, jsize length, jint* buffer) const;
    void SetIntArrayRegion(jintArray array, jsize start, jsize length, const jint* buffer) const;

    void DeleteLocalRef(jobject object) const {
        if (object)
            env_->DeleteLocalRef(object);
    }

private:
    // True when the last call threw; the exception is then reported and cleared.
    bool threw(jmethodID method) const;

    JNIEnv* env_;
};

} // namespace engine
