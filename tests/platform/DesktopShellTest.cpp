/*
 * Checks the DesktopShell, which stands in for the Java side by answering static JNI methods on
 * the desktop. A test adds methods by class, name and signature, and then calls them through
 * JniHelper as the game would. The result comes from a set answer, from a handler or from a
 * default, and the shell records each call with its arguments. Answers can also be loaded from
 * JSON, and the last test goes the other way, from the shell into native functions. Methods last
 * as long as their shell, so the tests make a shell of their own.
 */
#include "platform/shell/DesktopShell.h"

#include "platform/engine/Log.h"
#include "platform/jni/EngineHelperJni.h"
#include "platform/jni/JniHelper.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::JniHelper;
using engine::JniMethodInfo;
using shell::DesktopShell;
using shell::ShellValue;

namespace {

constexpr const char* activity = "com/kestrel/test/Activity";

// What the game side gets back from a shell method, called the JNI way.
int callInt(const char* name) {
    JniMethodInfo info;
    // The lookup fails when no shell offers the method, and -1 reports that, so tests use other
    // numbers as real answers.
    if (!JniHelper::getStaticMethodInfo(info, activity, name, "()I"))
        return -1;
    return info.env->CallStaticIntMethod(info.classID, info.methodID);
}

// Tells a method that does not exist ("missing") from one that answers with a null string
// ("null").
std::string callString(const char* name) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, activity, name, "()Ljava/lang/String;"))
        return "missing";
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    std::string result = text ? JniHelper::jstring2string(text) : "null";
    // The text is copied out first, because the reference may not be used after this. Left
    // undeleted, it would show up in the count of local references that a test checks.
    info.env->DeleteLocalRef(text);
    return result;
}

// The array length sizes the vector before the elements are copied over. A missing method and an
// empty array both come back as an empty vector.
std::vector<int> callInts(const char* name) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, activity, name, "()[I"))
        return {};
    auto array = static_cast<jintArray>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    std::vector<int> result(static_cast<size_t>(info.env->GetArrayLength(array)));
    info.env->GetIntArrayRegion(array, 0, static_cast<jsize>(result.size()), result.data());
    info.env->DeleteLocalRef(array);
    return result;
}

TEST(DesktopShell, AnswersWithItsDefaultUntilAnAnswerIsSet) {
    DesktopShell shell;
    shell.addMethod(activity, "getInitBalance", "()I", 1500);
    shell.addMethod(activity, "getUserAndroidDeviceID", "()Ljava/lang/String;", "device");
    // No default is given, so the signature alone decides the result: an empty array.
    shell.addMethod(activity, "getBuyIn", "()[I");

    EXPECT_EQ(callInt("getInitBalance"), 1500);
    EXPECT_EQ(callString("getUserAndroidDeviceID"), "device");
    EXPECT_TRUE(callInts("getBuyIn").empty());

    shell.setAnswer(activity, "getInitBalance", 2500);
    shell.setAnswer(activity, "getBuyIn", std::vector<int>{10, 20, 30, 40, 50, 60});
    // An empty value counts as an answer of its own. It replaces the default "device" and reaches
    // the caller as a null string.
    shell.setAnswer(activity, "getUserAndroidDeviceID", ShellValue());
    EXPECT_EQ(callInt("getInitBalance"), 2500);
    EXPECT_EQ(callInts("getBuyIn"), (std::vector<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(callString("getUserAndroidDeviceID"), "null");
    EXPECT_EQ(JniHelper::getEnv()->localReferenceCount(), 0u);
}

// JSON does not say whether a number is an int or a float, so the signature of the method decides:
// the 1 for the "()F" method arrives as 1.0f.
TEST(DesktopShell, AnswersFromJsonTakeTheMethodsResultType) {
    DesktopShell shell;
    shell.addMethod(activity, "getInitBalance", "()I", 1500);
    shell.addMethod(activity, "getBetWeightage", "()F", 0.3f);
    shell.addMethod(activity, "applyLockLevels", "()Z", true);
    shell.addMethod(activity, "getUnlockLevels", "()[I");
    ASSERT_TRUE(shell.loadAnswers(R"({"com/kestrel/test/Activity": {
        "getInitBalance": 4000, "getBetWeightage": 1, "applyLockLevels": false,
        "getUnlockLevels": [1, 2, 3, 4, 5, 6], "notYetInstalled": "kept"}})"));

    EXPECT_EQ(callInt("getInitBalance"), 4000);
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "getBetWeightage", "()F"));
    EXPECT_EQ(info.env->CallStaticFloatMethod(info.classID, info.methodID), 1.0f);
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "applyLockLevels", "()Z"));
    EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classID, info.methodID), JNI_FALSE);
    EXPECT_EQ(callInts("getUnlockLevels"), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // The answer was loaded before the method existed. It is kept and applies as soon as the
    // method is added.
    shell.addMethod(activity, "notYetInstalled", "()Ljava/lang/String;");
    EXPECT_EQ(callString("notYetInstalled"), "kept");

    // Numbers beyond an int saturate rather than wrap.
    ASSERT_TRUE(shell.loadAnswers(R"({"com/kestrel/test/Activity": {"getInitBalance": 3000000000}})"));
    EXPECT_EQ(callInt("getInitBalance"), 2147483647);
    ASSERT_TRUE(shell.loadAnswers(R"({"com/kestrel/test/Activity": {"getInitBalance": -1e30}})"));
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would be
    // applied to the literal afterwards.
    EXPECT_EQ(callInt("getInitBalance"), -2147483647 - 1);
}

// One wrong part makes the whole document fail. The last sample begins with a valid answer of 9
// and then breaks off the form with "b", so the default of 1500 at the end shows that the valid
// part was not taken over either.
TEST(DesktopShell, RefusesMalformedAnswersWhole) {
    DesktopShell shell;
    shell.addMethod(activity, "getInitBalance", "()I", 1500);
    // The refusals may log, so messages are dropped meanwhile. The sink does not belong to the
    // shell and has to be replaced again before the test ends.
    engine::setLogSink([](std::string_view) {});
    for (const char* json : {"", "[]", R"({"a": 1})", R"({"a": {"m": {}}})", R"({"a": {"m": [1, "x"]}})",
                             R"({"com/kestrel/test/Activity": {"getInitBalance": 9}, "b": 2})"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(shell.loadAnswers(json));
    }
    engine::setLogSink({});
    EXPECT_EQ(callInt("getInitBalance"), 1500);
}

// Arguments are recorded with the types in the signature. A boolean and an int look alike once
// passed through a variadic call, so it takes the "(Z)V" to record false instead of 0.
TEST(DesktopShell, RecordsEveryCallWithItsArguments) {
    DesktopShell shell;
    shell.addMethod(activity, "trackRoomIdMismatch", "(Ljava/lang/String;II)V");
    shell.addMethod(activity, "onFbAdComplete", "(Z)V");
    JniMethodInfo info;
    ASSERT_TRUE(
        JniHelper::getStaticMethodInfo(info, activity, "trackRoomIdMismatch", "(Ljava/lang/String;II)V"));
    jstring packet = JniHelper::newStringUTF(info.env, "{\"ROOM_ID\":9}");
    info.env->CallStaticVoidMethod(info.classID, info.methodID, packet, 3, 9);
    info.env->DeleteLocalRef(packet);
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "onFbAdComplete", "(Z)V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, JNI_FALSE);

    auto calls = shell.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "trackRoomIdMismatch");
    EXPECT_EQ(calls[0].arguments, (std::vector<ShellValue>{"{\"ROOM_ID\":9}", 3, 9}));
    EXPECT_EQ(calls[1].arguments, (std::vector<ShellValue>{false}));
    EXPECT_EQ(shell.callsTo(activity, "onFbAdComplete").size(), 1u);
    shell.clearCalls();
    EXPECT_TRUE(shell.calls().empty());
}

TEST(DesktopShell, KeepsOnlyTheLatestCallsOfALongRun) {
    DesktopShell shell;
    shell.addMethod(activity, "getMinimumLevelAds", "()I", ShellValue(0));
    // Ten calls more than the limit, so the record has to let some go instead of growing.
    for (size_t i = 0; i < DesktopShell::maxRecordedCalls + 10; ++i)
        callInt("getMinimumLevelAds");
    EXPECT_EQ(shell.calls().size(), DesktopShell::maxRecordedCalls);
}

// The two handlers share the flag by reference: calling connectSocket changes what isConnected
// answers from 0 to 1.
TEST(DesktopShell, AHandlerGivesAMethodBehaviourButASetAnswerWins) {
    DesktopShell shell;
    bool connected = false;
    shell.addMethod(activity, "connectSocket", "(Ljava/lang/String;)V", [&](const shell::ShellCall&) {
        connected = true;
        return ShellValue();
    });
    shell.addMethod(activity, "isConnected", "()I",
                    [&](const shell::ShellCall&) { return ShellValue(connected ? 1 : 0); });
    EXPECT_EQ(callInt("isConnected"), 0);
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "connectSocket", "(Ljava/lang/String;)V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, nullptr);
    EXPECT_EQ(callInt("isConnected"), 1);
    // The flag is still true here, so the 0 can come from the set answer alone.
    shell.setAnswer(activity, "isConnected", 0);
    EXPECT_EQ(callInt("isConnected"), 0);
}

// Removing one method leaves the others of its class in place. The end of the block destroys the
// shell, and after that the remaining method is missing too, which callInt reports as -1.
TEST(DesktopShell, RemovedMethodsAndThoseOfADestroyedShellAreMissing) {
    {
        DesktopShell shell;
        shell.addMethod(activity, "getInitBalance", "()I", 1500);
        shell.addMethod(activity, "getFourHourBonus", "()I", 500);
        shell.removeMethod(activity, "getInitBalance");
        EXPECT_EQ(callInt("getInitBalance"), -1);
        EXPECT_EQ(callInt("getFourHourBonus"), 500);
    }
    EXPECT_EQ(callInt("getFourHourBonus"), -1);
}

TEST(DesktopShell, ToastsAndLinksAreRecordedAndNeverExecuted) {
    // No shell exists yet, so there is nothing to take the link and the call reports failure.
    EXPECT_FALSE(engine::openURL("mailto:support@example.com"));

    DesktopShell shell;
    // Adds the methods of the helper class, which is why displayToast can be looked up without an
    // addMethod here.
    shell.install();
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, shell::cppHelperClassPath, "displayToast",
                                               "(Ljava/lang/String;)V"));
    jstring toast = JniHelper::newStringUTF(info.env, "Please click BACK again to exit");
    info.env->CallStaticVoidMethod(info.classID, info.methodID, toast);
    info.env->DeleteLocalRef(toast);
    EXPECT_TRUE(engine::openURL("whatsapp://send?text=Kestrel%20Cards"));

    EXPECT_EQ(shell.toasts(), std::vector<std::string>{"Please click BACK again to exit"});
    EXPECT_EQ(shell.openedUrls(), std::vector<std::string>{"whatsapp://send?text=Kestrel%20Cards"});
}

// Native exports are plain functions without access to the test, so they leave what they receive
// in variables of this namespace.
std::string received;
extern "C" void Java_com_kestrel_test_Client_receive(JNIEnv*, jclass, jstring message) {
    received = JniHelper::jstring2string(message);
}
bool state = false;
extern "C" void Java_com_kestrel_test_Client_state(JNIEnv*, jclass, jboolean connected) {
    state = connected == JNI_TRUE;
}

// The shell supplies the environment and the class, and turns a C++ string into a Java string and
// a bool into a jboolean.
TEST(DesktopShell, CallsNativeExportsWithAJavaStringMadeFromAText) {
    // The length of 31 bytes is given because the text holds a zero byte, at which a plain C
    // string would end. JNI's modified UTF-8 encodes both that byte and the four-byte character
    // differently from standard UTF-8, so the text survives only if it is converted both ways.
    std::string text("{\"CODE\":\"M1\",\"nick\":\"a\0b \xF0\x9F\x98\x80\"}", 31);
    shell::callNative(&Java_com_kestrel_test_Client_receive, text);
    EXPECT_EQ(received, text);
    // The Java string made for the call must have been released by the time the call returns.
    EXPECT_EQ(JniHelper::getEnv()->localReferenceCount(), 0u);

    shell::callNative(&Java_com_kestrel_test_Client_state, true);
    EXPECT_TRUE(state);
}

} // namespace
