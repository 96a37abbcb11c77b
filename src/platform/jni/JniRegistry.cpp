/*
 * Keeps a table of static methods by class path, name and signature, and runs them in place of a
 * JVM. Registering creates or refills an entry, lookups hand out pointers to it, and call() checks
 * the result kind before running its function. A shared mutex lets lookups run side by side, while
 * registering and removing take it alone.
 */
#include "platform/jni/JniRegistry.h"

#include "platform/engine/Log.h"

#include <mutex>

namespace engine {

JniRegistry& JniRegistry::getInstance() {
    static JniRegistry registry;
    return registry;
}

bool JniRegistry::registerStaticMethod(std::string_view classPath, std::string_view name,
                                       std::string_view signature, JniStaticMethod method) {
    auto parsed = JniSignature::parse(signature);
    if (!parsed || !method) {
        log("JNI: not registering " + std::string(classPath) + "." + std::string(name) + " with signature " +
            std::string(signature));
        return false;
    }
    std::unique_lock lock(mutex_);
    // An entry that exists already is reused, so ids handed out earlier lead to the new function.
    auto& entry = methods_[Key(classPath, name, signature)];
    if (!entry)
        entry.reset(new _jmethodID{std::string(classPath), std::string(name), std::string(signature),
                                   std::move(*parsed), nullptr});
    auto& owner = classes_[std::string(classPath)];
    if (!owner.object)
        owner.object = std::make_unique<_jclass>(std::string(classPath));
    // Only a new or emptied entry adds to the count, so this must come before the function is set.
    // Registering twice gives 1, removing gives 0, registering again gives 1.
    if (!entry->function)
        ++owner.liveMethods;
    entry->function = std::move(method);
    return true;
}

void JniRegistry::removeStaticMethod(std::string_view classPath, std::string_view name,
                                     std::string_view signature) {
    std::unique_lock lock(mutex_);
    auto found = methods_.find(Key(classPath, name, signature));
    // A second removal stops here, which keeps the count from dropping twice.
    if (found == methods_.end() || !found->second->function)
        return;
    found->second->function = nullptr;
    // The class is sure to be found, since registering creates it along with the method and it is
    // never erased.
    --classes_.find(classPath)->second.liveMethods;
}

jclass JniRegistry::findClass(std::string_view classPath) const {
    std::shared_lock lock(mutex_);
    auto found = classes_.find(classPath);
    // The class object stays after its last method is removed, but is then no longer handed out.
    if (found == classes_.end() || found->second.liveMethods == 0)
        return nullptr;
    return found->second.object.get();
}

jmethodID JniRegistry::findStaticMethod(jclass clazz, std::string_view name,
                                        std::string_view signature) const {
    if (!clazz)
        return nullptr;
    std::shared_lock lock(mutex_);
    auto found = methods_.find(Key(clazz->name, name, signature));
    if (found == methods_.end() || !found->second->function)
        return nullptr;
    return found->second.get();
}

jvalue JniRegistry::call(JNIEnv* env, jmethodID method, char resultKind,
                         std::span<const jvalue> arguments) const {
    jvalue zero{};
    // The braces need only set the first, one-byte member; writing the 64-bit j makes the others
    // read as zero or null too.
    zero.j = 0;
    if (!method)
        return zero;
    // Read without the lock, as only `function` changes once an entry exists.
    if (method->signature.resultKind() != resultKind) {
        log("JNI: " + method->classPath + "." + method->name + method->signatureText +
            " called as returning '" + std::string(1, resultKind) + "'");
        return zero;
    }
    // Copied under the lock and run outside it, so the method may itself register or remove
    // methods, and a removal meanwhile does not destroy the function being run.
    JniStaticMethod function;
    {
        std::shared_lock lock(mutex_);
        function = method->function;
    }
    if (!function) {
        log("JNI: " + method->classPath + "." + method->name + " is no longer registered");
        return zero;
    }
    return function(env, arguments);
}

} // namespace engine
