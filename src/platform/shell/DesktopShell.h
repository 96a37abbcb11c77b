#pragma once

#include "platform/jni/JniHelper.h"
#include "platform/jni/JniSignature.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace shell {

// A value crossing into or out of the shell: none (void or null), a Java boolean, int, float,
// string or int array.
using ShellValue = std::variant<std::monostate, bool, int, float, std::string, std::vector<int>>;

// One call of a shell method by the library, with its arguments.
struct ShellCall {
    std::string classPath;
    std::string name;
    std::string signature;
    std::vector<ShellValue> arguments;
};

// The desktop stand-in for the phone's platform shell. Each feature installs its static methods
// into the JNI registry through an install function (installCppHelper below, installMainActivity,
// ...). Every call is recorded (the latest maxRecordedCalls, so a long run does not grow); what a method returns is its handler's answer unless a test or a
// settings file has set one. Methods are removed again when the shell is destroyed, which must
// not happen while a call is running on another thread.
class DesktopShell {
public:
    using Handler = std::function<ShellValue(const ShellCall&)>;
    static constexpr size_t maxRecordedCalls = 4096;

    DesktopShell() = default;
    ~DesktopShell();
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // Installs every feature of the shell.
    void install();

    // A method that returns `defaultAnswer` (converted to its result type) unless told otherwise.
    void addMethod(std::string_view classPath, std::string_view name, std::string_view signature,
                   ShellValue defaultAnswer = {});
    // A method with behaviour of its own; a set answer still takes precedence.
    void addMethod(std::string_view classPath, std::string_view name, std::string_view signature,
                   Handler handler);
    // Plays an older shell that lacks the method.
    void removeMethod(std::string_view classPath, std::string_view name);

    void setAnswer(std::string_view classPath, std::string_view name, ShellValue answer);
    // Answers from JSON: {"<class path>": {"<method>": true | 3 | 0.5 | "text" | [1, 2] | null}}.
    // False (and nothing set) when the text is not of that form.
    bool loadAnswers(std::string_view json);

    std::vector<ShellCall> calls() const;
    std::vector<ShellCall> callsTo(std::string_view classPath, std::string_view name) const;
    void clearCalls();

    std::vector<std::string> toasts() const;
    // Links the library asked to open; nothing is ever opened on the desktop.
    std::vector<std::string> openedUrls() const;

private:
    struct Method {
        std::string signature;
        engine::JniSignature types;
        Handler handler;
    };
    using Key = std::tuple<std::string, std::string>;

    jvalue answer(JNIEnv* env, const Key& key, std::span<const jvalue> arguments);
    std::vector<std::string> textArguments(std::string_view classPath, std::string_view name) const;

    mutable std::mutex mutex_;
    std::map<Key, Method, std::less<>> methods_;
    std::map<Key, ShellValue, std::less<>> answers_;
    std::deque<ShellCall> calls_;
};

inline constexpr std::string_view cppHelperClassPath = "com/varnholt/network/CppHelper";

// "displayToast" of the helper class: recorded, shown nowhere.
void installCppHelper(DesktopShell& shell);
// The engine's "openURL": recorded and answered true, never executed.
void installEngineHelper(DesktopShell& shell);

// Calls an exported native function the way the Java side does, on the calling thread, with the
// text made into a Java string (released afterwards).
template <class Receiver> void callNative(void (*native)(JNIEnv*, Receiver, jstring), std::string_view text) {
    JNIEnv* env = engine::JniHelper::getEnv();
    jstring string = engine::JniHelper::newStringUTF(env, text);
    native(env, nullptr, string);
    env->DeleteLocalRef(string);
}

template <class Receiver> void callNative(void (*native)(JNIEnv*, Receiver, jboolean), bool value) {
    native(engine::JniHelper::getEnv(), nullptr, value ? JNI_TRUE : JNI_FALSE);
}

template <class Receiver> void callNative(void (*native)(JNIEnv*, Receiver)) {
    native(engine::JniHelper::getEnv(), nullptr);
}

} // namespace shell
