// The JNI seam under a real JVM: FindClass and GetStaticMethodID in place of the registry, the
// JVM's own string functions, threads attached on first use and detached when they end.

#include "platform/engine/Log.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/ModifiedUtf8.h"
#include "platform/jni/jvm/JvmMethods.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace engine {
namespace {

constexpr jint jniVersion = JNI_VERSION_1_6;
// The name a thread of this library carries on the Java side while it is attached.
char attachedThreadName[] = "kestrel native";

std::atomic<JavaVM*> javaVm{nullptr};

// Detaches, when its thread ends, a thread that this library attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm)
            vm->DetachCurrentThread();
    }
};

thread_local AttachedThread attachedThread;

// What lookups learnt. Classes are held as global references: a local one would outlive its use
// on a thread that never returns to Java, and a thread the library attached finds classes only
// through the system class loader, so the class found once is the one to keep.
struct Lookups {
    std::mutex mutex;
    std::map<std::string, jclass, std::less<>> classes;
    std::set<std::string, std::less<>> reportedMissing;
    std::unordered_map<jmethodID, std::string> methods;
    std::function<void(const JniLookup&)> observer;
};

Lookups& lookups() {
    static Lookups instance;
    return instance;
}

std::string describe(std::string_view classPath, std::string_view name, std::string_view signature) {
    return std::string(classPath) + "." + std::string(name) + std::string(signature);
}

void reportMissingOnce(const std::string& method, std::string_view why) {
    {
        auto& known = lookups();
        std::lock_guard lock(known.mutex);
        if (!known.reportedMissing.insert(method).second)
            return;
    }
    log("JNI: " + method + " is missing on the Java side (" + std::string(why) +
        "); the built-in result stands in");
}

// Clears an exception some earlier call left behind, so that the lookup may call the JVM.
void clearStrayException(JNIEnv* env) {
    if (env->ExceptionCheck())
        log("JNI: an exception was left pending before a lookup: " + jvm::takeException(env));
}

jclass findClass(JNIEnv* env, std::string_view classPath) {
    auto& known = lookups();
    {
        std::lock_guard lock(known.mutex);
        if (auto found = known.classes.find(classPath); found != known.classes.end())
            return found->second;
    }
    jclass local = env->FindClass(std::string(classPath).c_str());
    if (env->ExceptionCheck()) {
        env->ExceptionClear(); // NoClassDefFoundError: the class is missing
        local = nullptr;
    }
    if (!local)
        return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global)
        return nullptr;
    std::lock_guard lock(known.mutex);
    auto [entry, added] = known.classes.emplace(std::string(classPath), global);
    if (!added)
        env->DeleteGlobalRef(global);
    return entry->second;
}

void observe(std::string_view classPath, std::string_view name, std::string_view signature, bool found) {
    auto& known = lookups();
    std::lock_guard lock(known.mutex);
    if (known.observer)
        known.observer({std::string(classPath), std::string(name), std::string(signature), found});
}

} // namespace

namespace jvm {

std::string describeMethod(jmethodID method) {
    if (!method)
        return "a JNI call";
    auto& known = lookups();
    std::lock_guard lock(known.mutex);
    auto found = known.methods.find(method);
    return found == known.methods.end() ? "a Java method" : found->second;
}

std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!thrown)
        return "nothing";
    std::string text = "an exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString =
        throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    auto described = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear(); // a toString that throws too
        described = nullptr;
    }
    if (described) {
        text = JniHelper::jstring2string(described);
        env->DeleteLocalRef(described);
    }
    if (throwable)
        env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(thrown);
    return text;
}

} // namespace jvm

void JniHelper::setJavaVM(JavaVM* vm) {
    javaVm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return javaVm;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = javaVm;
    if (!vm)
        return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, jniVersion);
    if (state == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED)
        return nullptr;
    // Daemon: a thread of the library never keeps the JVM from ending.
    JavaVMAttachArgs arguments{jniVersion, attachedThreadName, nullptr};
    if (vm->AttachCurrentThreadAsDaemon(&env, &arguments) != JNI_OK) {
        log("JNI: the Java VM refused to attach a thread");
        return nullptr;
    }
    attachedThread.vm = vm;
    return static_cast<JNIEnv*>(env);
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, std::string_view classPath, std::string_view name,
                                    std::string_view signature) {
    const std::string method = describe(classPath, name, signature);
    JNIEnv* env = getEnv();
    if (!env) {
        observe(classPath, name, signature, false);
        reportMissingOnce(method, "no Java VM");
        return false;
    }
    clearStrayException(env);
    jclass clazz = findClass(env, classPath);
    jmethodID id = nullptr;
    if (clazz) {
        id = env->GetStaticMethodID(clazz, std::string(name).c_str(), std::string(signature).c_str());
        if (env->ExceptionCheck()) {
            env->ExceptionClear(); // NoSuchMethodError: no static method of that name and signature
            id = nullptr;
        }
    }
    observe(classPath, name, signature, id != nullptr);
    if (!id) {
        reportMissingOnce(method, clazz ? "no such static method" : "no such class");
        return false;
    }
    {
        auto& known = lookups();
        std::lock_guard lock(known.mutex);
        known.methods.try_emplace(id, method);
    }
    info = {env, clazz, id};
    return true;
}

std::string JniHelper::jstring2string(jstring string) {
    JNIEnv* env = string ? getEnv() : nullptr;
    if (!env)
        return {};
    const char* chars = env->GetStringUTFChars(string, nullptr);
    if (!chars) {
        env->ExceptionClear(); // out of memory
        return {};
    }
    std::string text = fromModifiedUtf8({chars, static_cast<size_t>(env->GetStringUTFLength(string))});
    env->ReleaseStringUTFChars(string, chars);
    return text;
}

jstring JniHelper::newStringUTF(JNIEnv* env, std::string_view utf8) {
    if (!env)
        return nullptr;
    jstring string = env->NewStringUTF(toModifiedUtf8(utf8).c_str());
    if (env->ExceptionCheck()) {
        env->ExceptionClear(); // out of memory
        return nullptr;
    }
    return string;
}

void JniHelper::setLookupObserver(std::function<void(const JniLookup&)> observer) {
    auto& known = lookups();
    std::lock_guard lock(known.mutex);
    known.observer = std::move(observer);
}

} // namespace engine

// The JVM calls this once when `System.loadLibrary` loads the library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
