#pragma once

#include "platform/jni/JniSignature.h"
#include "platform/jni/JniTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

using JniStaticMethod = std::function<jvalue(JNIEnv*, std::span<const jvalue>)>;

// The static Java methods this process offers, in place of a JVM. The shell registers what it
// implements; tests remove methods to play an older shell. Safe from any thread.
class JniRegistry {
public:
    static JniRegistry& getInstance();

    // Replaces a method of the same class, name and signature. False for a malformed signature.
    bool registerStaticMethod(std::string_view classPath, std::string_view name, std::string_view signature,
                              JniStaticMethod method);
    void removeStaticMethod(std::string_view classPath, std::string_view name, std::string_view signature);

    // Null when no method of that class is registered.
    jclass findClass(std::string_view classPath) const;
    jmethodID findStaticMethod(jclass clazz, std::string_view name, std::string_view signature) const;

    // Calls the method when it is still registered and returns kind `resultKind` as its
    // signature says; otherwise logs and returns zero.
    jvalue call(JNIEnv* env, jmethodID method, char resultKind, std::span<const jvalue> arguments) const;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Class {
        std::unique_ptr<_jclass> object;
        int liveMethods = 0;
    };

    mutable std::shared_mutex mutex_;
    // Entries are never freed, so a method id held by a caller stays a valid pointer; removing
    // a method only empties its function.
    std::map<Key, std::unique_ptr<_jmethodID>, std::less<>> methods_;
    std::map<std::string, Class, std::less<>> classes_;
};

} // namespace engine

struct _jmethodID {
    std::string classPath;
    std::string name;
    std::string signatureText;
    engine::JniSignature signature;
    engine::JniStaticMethod function; // empty once removed; guarded by the registry
};
