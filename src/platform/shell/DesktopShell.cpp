/*
 * Answers static Java calls in place of a phone's shell and keeps a record of them. Installing a
 * method stores its parsed signature and handler here and registers a closure with the JNI
 * registry; a call through that closure reaches answer, which converts the arguments, records the
 * call, picks a preset answer or the handler, and converts the result back. Methods, answers and
 * recorded calls share one mutex, which is released before a handler runs or the registry is
 * called. The registered closures point at the shell, so its destructor unregisters them.
 */
#include "platform/shell/DesktopShell.h"

#include "platform/engine/Log.h"
#include "platform/jni/EngineHelperJni.h"
#include "platform/jni/JniRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <rapidjson/document.h>
#include <type_traits>

namespace shell {
namespace {

constexpr std::string_view stringType = "Ljava/lang/String;";
constexpr std::string_view intArrayType = "[I";

// Types other than boolean, int, float, String and int array become an empty value, so that later
// arguments keep their positions in the recorded call.
ShellValue fromJava(std::string_view type, const jvalue& value) {
    switch (type.front()) {
    case 'Z':
        return value.z != JNI_FALSE;
    case 'I':
        return static_cast<int>(value.i);
    case 'F':
        return value.f;
    }
    if (type == stringType) {
        // The cast yields null for a null reference and for an object of another class; both are
        // recorded as the empty value.
        auto* string = dynamic_cast<jstring>(value.l);
        return string ? ShellValue(engine::JniHelper::jstring2string(string)) : ShellValue();
    }
    if (type == intArrayType) {
        auto* array = dynamic_cast<jintArray>(value.l);
        return array ? ShellValue(std::vector<int>(array->elements.begin(), array->elements.end()))
                     : ShellValue();
    }
    return {};
}

// Reads a boolean, int or float as the wanted number type. Text, arrays and the empty value have
// no number and give nullopt, which toJava turns into zero.
template <class Number> std::optional<Number> number(const ShellValue& value) {
    if (auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (auto* whole = std::get_if<int>(&value))
        return static_cast<Number>(*whole);
    auto* fraction = std::get_if<float>(&value);
    if (!fraction)
        return std::nullopt;
    if constexpr (std::is_integral_v<Number>) {
        // An answer such as 3e9 for an int method saturates instead of overflowing.
        if (std::isnan(*fraction))
            return Number{0};
        // The limits are held as double because float cannot represent the largest int exactly.
        // What lies inside them is cut towards zero by the cast: 2.9 becomes 2.
        constexpr double lowest = std::numeric_limits<Number>::min();
        constexpr double highest = std::numeric_limits<Number>::max();
        return static_cast<Number>(std::clamp<double>(*fraction, lowest, highest));
    }
    return static_cast<Number>(*fraction);
}

// The declared result type decides which member of the union is filled, whatever kind of value the
// answer holds: an int 3 for a float method returns 3.0.
jvalue toJava(JNIEnv* env, std::string_view type, const ShellValue& value) {
    jvalue result{};
    // Clears the wide member, so that an object result reads as null when no conversion below
    // applies, such as a number given for a String method.
    result.j = 0;
    switch (type.front()) {
    case 'Z':
        result.z = number<int>(value).value_or(0) != 0 ? JNI_TRUE : JNI_FALSE;
        return result;
    case 'I':
        result.i = number<jint>(value).value_or(0);
        return result;
    case 'F':
        result.f = number<jfloat>(value).value_or(0);
        return result;
    }
    if (auto* text = std::get_if<std::string>(&value); text && type == stringType)
        result.l = engine::JniHelper::newStringUTF(env, *text);
    if (auto* ints = std::get_if<std::vector<int>>(&value); ints && type == intArrayType) {
        jintArray array = env->NewIntArray(static_cast<jsize>(ints->size()));
        env->SetIntArrayRegion(array, 0, static_cast<jsize>(ints->size()), ints->data());
        result.l = array;
    }
    return result;
}

// Nullopt means a form that cannot be an answer, while JSON null is a valid answer and becomes the
// empty value.
std::optional<ShellValue> fromJson(const rapidjson::Value& json) {
    if (json.IsNull())
        return ShellValue();
    if (json.IsBool())
        return ShellValue(json.GetBool());
    if (json.IsInt())
        return ShellValue(json.GetInt());
    // Reached by fractions and by whole numbers beyond the int range. Such an answer is held as a
    // float, and number brings it back into range for an int method.
    if (json.IsNumber())
        return ShellValue(static_cast<float>(json.GetDouble()));
    if (json.IsString())
        return ShellValue(std::string(json.GetString(), json.GetStringLength()));
    if (!json.IsArray())
        return std::nullopt;
    std::vector<int> ints;
    // One item that is not an int refuses the whole array: [1, 2.5] is unusable, while [] gives an
    // empty int array.
    for (const auto& item : json.GetArray()) {
        if (!item.IsInt())
            return std::nullopt;
        ints.push_back(item.GetInt());
    }
    return ShellValue(std::move(ints));
}

} // namespace

DesktopShell::~DesktopShell() {
    auto& registry = engine::JniRegistry::getInstance();
    // Runs without the mutex, relying on the rule that no call is in progress during destruction.
    for (const auto& [key, method] : methods_)
        registry.removeStaticMethod(std::get<0>(key), std::get<1>(key), method.signature);
}

void DesktopShell::install() {
    installCppHelper(*this);
    installEngineHelper(*this);
}

void DesktopShell::addMethod(std::string_view classPath, std::string_view name, std::string_view signature,
                             ShellValue defaultAnswer) {
    // The handler owns a copy of the value and gives the same one at each call.
    addMethod(classPath, name, signature, [defaultAnswer](const ShellCall&) { return defaultAnswer; });
}

void DesktopShell::addMethod(std::string_view classPath, std::string_view name, std::string_view signature,
                             Handler handler) {
    auto types = engine::JniSignature::parse(signature);
    if (!types) {
        engine::log("DesktopShell: malformed signature " + std::string(signature) + " of " +
                    std::string(name));
        return;
    }
    Key key(classPath, name);
    // The key has no signature, so a name has one method at a time. Adding it again with another
    // signature first unregisters the old one, which would otherwise stay in the registry.
    removeMethod(classPath, name);
    {
        std::lock_guard lock(mutex_);
        methods_[key] = {std::string(signature), std::move(*types), std::move(handler)};
    }
    // The closure holds the key and not the method, so each call looks up what is installed at
    // that moment.
    engine::JniRegistry::getInstance().registerStaticMethod(
        classPath, name, signature,
        [this, key](JNIEnv* env, std::span<const jvalue> arguments) { return answer(env, key, arguments); });
}

void DesktopShell::removeMethod(std::string_view classPath, std::string_view name) {
    std::string signature;
    {
        std::lock_guard lock(mutex_);
        auto found = methods_.find(Key(classPath, name));
        if (found == methods_.end())
            return;
        // The registry needs the signature to find the method, so it is taken out before the entry
        // is erased. A preset answer stays and applies again if the method is added later.
        signature = std::move(found->second.signature);
        methods_.erase(found);
    }
    engine::JniRegistry::getInstance().removeStaticMethod(classPath, name, signature);
}

// The method need not exist yet, since answers are looked up at call time.
void DesktopShell::setAnswer(std::string_view classPath, std::string_view name, ShellValue answer) {
    std::lock_guard lock(mutex_);
    answers_[Key(classPath, name)] = std::move(answer);
}

bool DesktopShell::loadAnswers(std::string_view json) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        engine::log("DesktopShell: shell answers are not a JSON object");
        return false;
    }
    // Answers are collected first and stored only when the whole text has proved usable. With
    // {"a/B": {"f": 1, "g": {}}} the value for f is collected, g is refused and neither is set.
    std::vector<std::pair<Key, ShellValue>> answers;
    const auto& root = document;
    for (const auto& owner : root.GetObject()) {
        if (!owner.value.IsObject()) {
            engine::log("DesktopShell: answers of " + std::string(owner.name.GetString()) +
                        " are not an object");
            return false;
        }
        for (const auto& method : owner.value.GetObject()) {
            auto value = fromJson(method.value);
            if (!value) {
                engine::log("DesktopShell: unusable answer for " + std::string(method.name.GetString()));
                return false;
            }
            answers.emplace_back(Key(owner.name.GetString(), method.name.GetString()), std::move(*value));
        }
    }
    std::lock_guard lock(mutex_);
    // Merges into the answers already set: keys not named keep theirs, and the later of two equal
    // keys wins.
    for (auto& [key, value] : answers)
        answers_[key] = std::move(value);
    return true;
}

jvalue DesktopShell::answer(JNIEnv* env, const Key& key, std::span<const jvalue> arguments) {
    ShellCall call;
    Handler handler;
    std::optional<ShellValue> preset;
    std::string resultType;
    {
        std::lock_guard lock(mutex_);
        auto method = methods_.find(key);
        // A call that finds its method already removed gets a zero or null result and is not
        // recorded.
        if (method == methods_.end())
            return toJava(env, "V", {});
        const auto& types = method->second.types;
        call = {std::get<0>(key), std::get<1>(key), method->second.signature, {}};
        // Stops at the shorter of the two lists, so neither is read past its end.
        for (size_t i = 0; i < arguments.size() && i < types.argumentTypes.size(); ++i)
            call.arguments.push_back(fromJava(types.argumentTypes[i], arguments[i]));
        resultType = types.resultType;
        // Recorded before the handler runs, so a handler that asks for calls() finds its own call
        // there.
        calls_.push_back(call);
        if (calls_.size() > maxRecordedCalls)
            calls_.pop_front();
        if (auto found = answers_.find(key); found != answers_.end())
            preset = found->second;
        // Copied so that it can run unlocked: a handler may use the shell, even remove its own
        // method, without deadlock or destroying the function being executed.
        handler = method->second.handler;
    }
    // A preset answer replaces the handler entirely, including its side effects.
    ShellValue value = preset ? *preset : handler ? handler(call) : ShellValue();
    return toJava(env, resultType, value);
}

std::vector<ShellCall> DesktopShell::calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, oldest call first, which later calls do not change.
    return {calls_.begin(), calls_.end()};
}

std::vector<ShellCall> DesktopShell::callsTo(std::string_view classPath, std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<ShellCall> matching;
    for (const auto& call : calls_)
        if (call.classPath == classPath && call.name == name)
            matching.push_back(call);
    return matching;
}

void DesktopShell::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::vector<std::string> DesktopShell::textArguments(std::string_view classPath,
                                                     std::string_view name) const {
    std::vector<std::string> texts;
    // The lock is taken inside callsTo; holding it here too would deadlock, as the mutex is not
    // recursive. Calls whose first argument is missing, null or not a string are left out.
    for (const auto& call : callsTo(classPath, name))
        if (!call.arguments.empty())
            if (auto* text = std::get_if<std::string>(&call.arguments.front()))
                texts.push_back(*text);
    return texts;
}

std::vector<std::string> DesktopShell::toasts() const {
    return textArguments(cppHelperClassPath, "displayToast");
}

std::vector<std::string> DesktopShell::openedUrls() const {
    return textArguments(engine::engineHelperClassPath, "openURL");
}

void installCppHelper(DesktopShell& shell) {
    // With no default given the answer is the empty value, which suits a void method.
    shell.addMethod(cppHelperClassPath, "displayToast", "(Ljava/lang/String;)V");
}

void installEngineHelper(DesktopShell& shell) {
    shell.addMethod(engine::engineHelperClassPath, "openURL", "(Ljava/lang/String;)Z", true);
}

} // namespace shell
