#pragma once

// The types of the Java native interface. Under a JVM (KESTREL_JVM) they are the JDK's own;
// otherwise stand-ins with the same names and shapes, so that code written against them builds
// unchanged against the real header. In the stand-in build static methods are answered by
// JniRegistry instead of a JVM.

#if defined(KESTREL_NO_JNI)
#error "built once for the stand-in and the JVM build alike, so JNI types are out of reach here"
#elif defined(KESTREL_JVM)
#include <jni.h>
#else

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using jboolean = std::uint8_t;
using jbyte = std::int8_t;
using jchar = std::uint16_t;
using jshort = std::int16_t;
using jint = std::int32_t;
using jlong = std::int64_t;
using jfloat = float;
using jdouble = double;
using jsize = jint;

constexpr jboolean JNI_FALSE = 0;
constexpr jboolean JNI_TRUE = 1;
constexpr jint JNI_ABORT = 2;

class _jobject {
public:
    virtual ~_jobject() = default;
};
class _jclass : public _jobject {
public:
    explicit _jclass(std::string name) : name(std::move(name)) {}
    const std::string name;
};
// Holds its text as modified UTF-8, as a JVM hands it out.
class _jstring : public _jobject {
public:
    explicit _jstring(std::string modifiedUtf8) : text(std::move(modifiedUtf8)) {}
    const std::string text;
};
class _jarray : public _jobject {};
class _jintArray : public _jarray {
public:
    explicit _jintArray(jsize length) : elements(static_cast<size_t>(length)) {}
    std::vector<jint> elements;
};

using jobject = _jobject*;
using jclass = _jclass*;
using jstring = _jstring*;
using jarray = _jarray*;
using jintArray = _jintArray*;

struct _jmethodID;
using jmethodID = _jmethodID*;

union jvalue {
    jboolean z;
    jbyte b;
    jchar c;
    jshort s;
    jint i;
    jlong j;
    jfloat f;
    jdouble d;
    jobject l;
};

// One environment per thread (JniHelper::getEnv). Objects it creates are local references owned
// by it until DeleteLocalRef or the end of the thread.
struct JNIEnv {
    jclass FindClass(const char* name);
    jmethodID GetStaticMethodID(jclass clazz, const char* name, const char* signature);

    void CallStaticVoidMethod(jclass clazz, jmethodID method, ...);
    jboolean CallStaticBooleanMethod(jclass clazz, jmethodID method, ...);
    jint CallStaticIntMethod(jclass clazz, jmethodID method, ...);
    jfloat CallStaticFloatMethod(jclass clazz, jmethodID method, ...);
    jobject CallStaticObjectMethod(jclass clazz, jmethodID method, ...);

    void CallStaticVoidMethodA(jclass clazz, jmethodID method, const jvalue* arguments);
    jboolean CallStaticBooleanMethodA(jclass clazz, jmethodID method, const jvalue* arguments);
    jint CallStaticIntMethodA(jclass clazz, jmethodID method, const jvalue* arguments);
    jfloat CallStaticFloatMethodA(jclass clazz, jmethodID method, const jvalue* arguments);
    jobject CallStaticObjectMethodA(jclass clazz, jmethodID method, const jvalue* arguments);

    jstring NewStringUTF(const char* modifiedUtf8);
    jsize GetStringUTFLength(jstring string);
    const char* GetStringUTFChars(jstring string, jboolean* isCopy);
    void ReleaseStringUTFChars(jstring string, const char* chars);

    jsize GetArrayLength(jarray array);
    jintArray NewIntArray(jsize length);
    jint* GetIntArrayElements(jintArray array, jboolean* isCopy);
    void ReleaseIntArrayElements(jintArray array, jint* elements, jint mode);
    void GetIntArrayRegion(jintArray array, jsize start, jsize length, jint* buffer);
    void SetIntArrayRegion(jintArray array, jsize start, jsize length, const jint* buffer);

    void DeleteLocalRef(jobject object);

    // Local references alive in this environment; for tests that look for leaks.
    size_t localReferenceCount() const { return localReferences_.size(); }

private:
    template <class Object> Object* own(std::unique_ptr<Object> object);
    jvalue call(jmethodID method, char resultKind, const jvalue* arguments);
    jvalue callWithList(jmethodID method, char resultKind, va_list list);

    std::unordered_map<const _jobject*, std::unique_ptr<_jobject>> localReferences_;
};

#endif // KESTREL_JVM
