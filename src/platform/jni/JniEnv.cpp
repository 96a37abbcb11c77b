/*
 * Answers JNI environment calls in a process without a JVM. Lookups and static calls go on to
 * JniRegistry: the variadic forms first unpack their arguments into jvalues as the method's
 * signature tells, the A forms pass theirs on as they come, and both end in call(). Strings and
 * int arrays are created here and kept in localReferences_. Pointers handed out for their contents
 * lead straight into those objects, so they last no longer than the reference does.
 */
#include "platform/jni/JniRegistry.h"
#include "platform/jni/JniTypes.h"

#include <algorithm>

// The raw pointer is taken before the move empties the unique_ptr. It serves both as the map key
// and as the handle the caller gets.
template <class Object> Object* JNIEnv::own(std::unique_ptr<Object> object) {
    Object* raw = object.get();
    localReferences_.emplace(raw, std::move(object));
    return raw;
}

jclass JNIEnv::FindClass(const char* name) {
    return name ? engine::JniRegistry::getInstance().findClass(name) : nullptr;
}

jmethodID JNIEnv::GetStaticMethodID(jclass clazz, const char* name, const char* signature) {
    if (!name || !signature)
        return nullptr;
    return engine::JniRegistry::getInstance().findStaticMethod(clazz, name, signature);
}

jvalue JNIEnv::call(jmethodID method, char resultKind, const jvalue* arguments) {
    // The count comes from the signature, not from the caller, so `arguments` must hold at least
    // that many values. A null method gives an empty span, and the registry then answers zero.
    size_t count = method ? method->signature.argumentTypes.size() : 0;
    return engine::JniRegistry::getInstance().call(this, method, resultKind, {arguments, count});
}

// Arguments passed through "..." arrive promoted, as in C: small integers as int, float as double.
jvalue JNIEnv::callWithList(jmethodID method, char resultKind, va_list list) {
    std::vector<jvalue> arguments;
    if (method) {
        // A va_list carries neither types nor a count, so the signature decides how each value is
        // read. For "(IF)V" that is an int and then a double; reading with another type or in
        // another order is undefined.
        for (const auto& type : method->signature.argumentTypes) {
            jvalue argument{};
            switch (engine::JniSignature::kindOf(type)) {
            case 'Z':
                argument.z = static_cast<jboolean>(va_arg(list, int));
                break;
            case 'B':
                argument.b = static_cast<jbyte>(va_arg(list, int));
                break;
            case 'C':
                argument.c = static_cast<jchar>(va_arg(list, int));
                break;
            case 'S':
                argument.s = static_cast<jshort>(va_arg(list, int));
                break;
            case 'I':
                argument.i = va_arg(list, jint);
                break;
            case 'J':
                argument.j = va_arg(list, jlong);
                break;
            case 'F':
                argument.f = static_cast<jfloat>(va_arg(list, double));
                break;
            case 'D':
                argument.d = va_arg(list, double);
                break;
            // Objects and arrays both end up here, as kindOf turns '[' into 'L'.
            default:
                argument.l = va_arg(list, jobject);
            }
            arguments.push_back(argument);
        }
    }
    return call(method, resultKind, arguments.data());
}

// `kind` and `member` must stand for the same type: the registry compares `kind` with the
// signature and answers zero when they differ. The class argument goes unused because the method
// id already holds its class path.
#define KESTREL_STATIC_CALL(Name, Type, kind, member)                                                        \
    Type JNIEnv::CallStatic##Name##Method(jclass, jmethodID method, ...) {                                   \
        va_list list;                                                                                        \
        va_start(list, method);                                                                              \
        jvalue result = callWithList(method, kind, list);                                                    \
        va_end(list);                                                                                        \
        return result.member;                                                                                \
    }                                                                                                        \
    Type JNIEnv::CallStatic##Name##MethodA(jclass, jmethodID method, const jvalue* arguments) {              \
        return call(method, kind, arguments).member;                                                         \
    }

KESTREL_STATIC_CALL(Boolean, jboolean, 'Z', z)
KESTREL_STATIC_CALL(Int, jint, 'I', i)
KESTREL_STATIC_CALL(Float, jfloat, 'F', f)
KESTREL_STATIC_CALL(Object, jobject, 'L', l)
#undef KESTREL_STATIC_CALL

void JNIEnv::CallStaticVoidMethod(jclass, jmethodID method, ...) {
    va_list list;
    va_start(list, method);
    // There is no result to read, but 'V' still matters: the registry does not run a method whose
    // signature returns something.
    callWithList(method, 'V', list);
    va_end(list);
}

void JNIEnv::CallStaticVoidMethodA(jclass, jmethodID method, const jvalue* arguments) {
    call(method, 'V', arguments);
}

jstring JNIEnv::NewStringUTF(const char* modifiedUtf8) {
    if (!modifiedUtf8)
        return nullptr;
    // The text is copied up to its first zero byte, so a NUL within it has to arrive as C0 80.
    return own(std::make_unique<_jstring>(modifiedUtf8));
}

jsize JNIEnv::GetStringUTFLength(jstring string) {
    // Counts bytes of modified UTF-8, not characters: "é" counts as 2.
    return string ? static_cast<jsize>(string->text.size()) : 0;
}

const char* JNIEnv::GetStringUTFChars(jstring string, jboolean* isCopy) {
    // The pointer leads to the string's own text, so no copy is reported and the release has
    // nothing to free.
    if (isCopy)
        *isCopy = JNI_FALSE;
    return string ? string->text.c_str() : nullptr;
}

void JNIEnv::ReleaseStringUTFChars(jstring, const char*) {}

jsize JNIEnv::GetArrayLength(jarray array) {
    // Null, or an array that is not an int array, counts as length 0.
    auto* ints = dynamic_cast<_jintArray*>(array);
    return ints ? static_cast<jsize>(ints->elements.size()) : 0;
}

jintArray JNIEnv::NewIntArray(jsize length) {
    // A negative length would become a huge size_t in the array's constructor.
    if (length < 0)
        return nullptr;
    return own(std::make_unique<_jintArray>(length));
}

jint* JNIEnv::GetIntArrayElements(jintArray array, jboolean* isCopy) {
    // Writes through this pointer reach the array at once, so the release has nothing to write
    // back, whatever its mode.
    if (isCopy)
        *isCopy = JNI_FALSE;
    return array ? array->elements.data() : nullptr;
}

void JNIEnv::ReleaseIntArrayElements(jintArray, jint*, jint) {}

namespace {

// A region inside the array, or nothing (a JVM would throw an index exception).
bool validRegion(jintArray array, jsize start, jsize length) {
    // The sum is taken in size_t because two large jsize values would overflow. With 5 elements,
    // start 3 and length 2 pass (5 <= 5), length 3 does not, and start 5 with length 0 is a valid
    // empty region.
    return array && start >= 0 && length >= 0 &&
           static_cast<size_t>(start) + static_cast<size_t>(length) <= array->elements.size();
}

} // namespace

void JNIEnv::GetIntArrayRegion(jintArray array, jsize start, jsize length, jint* buffer) {
    // An invalid region or a null buffer copies nothing, and the caller gets no sign of it.
    if (validRegion(array, start, length) && buffer)
        std::copy_n(array->elements.begin() + start, length, buffer);
}

void JNIEnv::SetIntArrayRegion(jintArray array, jsize start, jsize length, const jint* buffer) {
    if (validRegion(array, start, length) && buffer)
        std::copy_n(buffer, length, array->elements.begin() + start);
}

void JNIEnv::DeleteLocalRef(jobject object) {
    // Destroys the object, and with it the text or elements that pointers may still lead to. Null
    // and the registry's class objects are not in this map, so for them nothing happens.
    localReferences_.erase(object);
}
