/*
 * These tests drive a process-wide registry of static Java methods backed by C++ functions, and
 * the JNI environment that calls them. A test registers a function under class, name and
 * signature, looks it up through JniHelper to fill a JniMethodInfo, then calls through the
 * environment and ids found there. Registry, log sink and lookup observer outlive a single test,
 * so whatever a test installs has to be taken out again. The last group checks the conversion
 * between UTF-8 and Java's modified UTF-8, first directly and then through a Java string.
 */
#include "platform/engine/Log.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/JniRegistry.h"
#include "platform/jni/ModifiedUtf8.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using engine::JniHelper;
using engine::JniMethodInfo;
using engine::JniRegistry;

namespace {

constexpr const char* activity = "com/kestrel/test/Activity";

// jvalue is a union, so zeroing its 64-bit member clears the bytes of the narrower ones too.
// Callers then set just the member that matches their return type, and void methods return it as
// it is.
jvalue none() {
    jvalue value{};
    value.j = 0;
    return value;
}

class JniTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The registry is shared by the whole process, so a method left behind would be found by
        // the next test. A test may already have removed a pair itself, so removing an absent
        // method has to be harmless.
        for (const auto& [name, signature] : registered)
            JniRegistry::getInstance().removeStaticMethod(activity, name, signature);
        // Sinks installed by the tests capture locals of the test body, so none may stay in place
        // for the next test.
        engine::setLogSink({});
    }

    void add(const std::string& name, const std::string& signature, engine::JniStaticMethod method) {
        // A failed assertion returns from add alone, not from the calling test, and leaves the
        // pair unrecorded.
        ASSERT_TRUE(
            JniRegistry::getInstance().registerStaticMethod(activity, name, signature, std::move(method)));
        registered.emplace_back(name, signature);
    }

    // Name and signature of each method registered through add, kept for TearDown. The class is
    // not stored because add registers under activity only.
    std::vector<std::pair<std::string, std::string>> registered;
};

TEST_F(JniTest, AMethodIsMissingUntilRegisteredAndAfterRemoval) {
    JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, activity, "getInitBalance", "()I"));

    add("getInitBalance", "()I", [](JNIEnv*, std::span<const jvalue>) {
        jvalue value = none();
        value.i = 2000;
        return value;
    });
    // The signature is part of the key: the same name with another return type is a different
    // method, and so is the same method on another class.
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, activity, "getInitBalance", "()F"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "com/kestrel/test/Other", "getInitBalance", "()I"));
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "getInitBalance", "()I"));
    EXPECT_EQ(info.env, JniHelper::getEnv());
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID), 2000);

    JniRegistry::getInstance().removeStaticMethod(activity, "getInitBalance", "()I");
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, activity, "getInitBalance", "()I"));
    // The class had this one method, so with it gone the class can't be found either. The
    // environment in info has to remain usable after the failed lookup above.
    EXPECT_EQ(info.env->FindClass(activity), nullptr);
    // A method id kept from before the removal stays safe to call.
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID), 0);
}

TEST_F(JniTest, AnObserverSeesEachLookupWithItsOutcomeUntilRemoved) {
    add("getInitBalance", "()I", [](JNIEnv*, std::span<const jvalue>) { return none(); });
    std::vector<std::string> seen;
    // The observer captures seen by reference, so it must be cleared before this test returns.
    JniHelper::setLookupObserver([&](const engine::JniLookup& lookup) {
        seen.push_back(lookup.classPath + " " + lookup.name + lookup.signature +
                       (lookup.found ? " found" : " missing"));
    });
    JniMethodInfo info;
    JniHelper::getStaticMethodInfo(info, activity, "getInitBalance", "()I");
    JniHelper::getStaticMethodInfo(info, activity, "getInitBalance", "()F");
    JniHelper::setLookupObserver({});
    // This third lookup would succeed, but it comes after the observer was cleared, so the list
    // below holds two entries and not three.
    JniHelper::getStaticMethodInfo(info, activity, "getInitBalance", "()I");
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(activity) + " getInitBalance()I found",
                                              std::string(activity) + " getInitBalance()F missing"}));
}

TEST_F(JniTest, MalformedSignaturesAreRefused) {
    auto method = [](JNIEnv*, std::span<const jvalue>) { return none(); };
    // In order: empty, no parentheses, unclosed list, unknown type letter, class type without a
    // name, no return type, text after the return type, and an array without an element type.
    // Registration goes straight to the registry because add would assert success.
    for (const char* signature : {"", "I", "(I", "(Q)V", "(L;)V", "(I)", "(I)VV", "([)V"}) {
        SCOPED_TRACE(signature);
        EXPECT_FALSE(JniRegistry::getInstance().registerStaticMethod(activity, "bad", signature, method));
    }
}

TEST_F(JniTest, TypedStaticCallsPassTheirArgumentsAndResults) {
    std::vector<std::string> seen;
    add("trackRoomIdMismatch", "(Ljava/lang/String;II)V", [&](JNIEnv*, std::span<const jvalue> arguments) {
        // Arguments arrive in signature order, and each must be read through the union member its
        // letter names: l for the string, i for the two ints.
        seen.push_back(JniHelper::jstring2string(static_cast<jstring>(arguments[0].l)) + " " +
                       std::to_string(arguments[1].i) + " " + std::to_string(arguments[2].i));
        return none();
    });
    add("onFbAdComplete", "(Z)V", [&](JNIEnv*, std::span<const jvalue> arguments) {
        seen.push_back(arguments[0].z ? "true" : "false");
        return none();
    });
    add("scale", "(FJ)F", [](JNIEnv*, std::span<const jvalue> arguments) {
        jvalue value = none();
        value.f = arguments[0].f * static_cast<float>(arguments[1].j);
        return value;
    });
    add("isFbAdDisplayed", "()Z", [](JNIEnv*, std::span<const jvalue>) {
        jvalue value = none();
        value.z = JNI_TRUE;
        return value;
    });
    add("getUserAndroidDeviceID", "()Ljava/lang/String;", [](JNIEnv* env, std::span<const jvalue>) {
        jvalue value = none();
        // The local reference made here becomes the result, so the caller has to delete it, as the
        // test does with device below.
        value.l = JniHelper::newStringUTF(env, "device-1");
        return value;
    });
    add("getBuyIn", "()[I", [](JNIEnv* env, std::span<const jvalue>) {
        const jint bets[] = {100, 250, 500};
        jintArray array = env->NewIntArray(3);
        // The region call copies the three values into the Java array, so the local bets may go
        // out of scope on return.
        env->SetIntArrayRegion(array, 0, 3, bets);
        jvalue value = none();
        value.l = array;
        return value;
    });

    JniMethodInfo info;
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_TRUE(
        JniHelper::getStaticMethodInfo(info, activity, "trackRoomIdMismatch", "(Ljava/lang/String;II)V"));
    jstring packet = JniHelper::newStringUTF(env, "{\"ROOM_ID\":7}");
    env->CallStaticVoidMethod(info.classID, info.methodID, packet, 7, 8);
    env->DeleteLocalRef(packet);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "onFbAdComplete", "(Z)V"));
    // C++ widens a boolean to int and a float to double in a variadic call, so the signature has
    // to tell the environment how to read each argument back.
    env->CallStaticVoidMethod(info.classID, info.methodID, JNI_FALSE);
    EXPECT_EQ(seen, (std::vector<std::string>{"{\"ROOM_ID\":7} 7 8", "false"}));

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "scale", "(FJ)F"));
    // The J parameter needs a 64-bit argument, hence jlong{6}, as a plain 6 would be passed as an
    // int. The method returns 0.5 * 6 = 3.
    EXPECT_EQ(env->CallStaticFloatMethod(info.classID, info.methodID, 0.5f, jlong{6}), 3.0f);
    // The form ending in A takes the arguments as an array of unions, where nothing is widened: 2
    // * 4 = 8.
    jvalue arguments[2];
    arguments[0].f = 2.0f;
    arguments[1].j = 4;
    EXPECT_EQ(env->CallStaticFloatMethodA(info.classID, info.methodID, arguments), 8.0f);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "isFbAdDisplayed", "()Z"));
    EXPECT_EQ(env->CallStaticBooleanMethod(info.classID, info.methodID), JNI_TRUE);

    ASSERT_TRUE(
        JniHelper::getStaticMethodInfo(info, activity, "getUserAndroidDeviceID", "()Ljava/lang/String;"));
    auto device = static_cast<jstring>(env->CallStaticObjectMethod(info.classID, info.methodID));
    EXPECT_EQ(JniHelper::jstring2string(device), "device-1");
    env->DeleteLocalRef(device);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "getBuyIn", "()[I"));
    auto bets = static_cast<jintArray>(env->CallStaticObjectMethod(info.classID, info.methodID));
    ASSERT_EQ(env->GetArrayLength(bets), 3);
    jint* elements = env->GetIntArrayElements(bets, nullptr);
    EXPECT_EQ(std::vector<jint>(elements, elements + 3), (std::vector<jint>{100, 250, 500}));
    // JNI_ABORT releases the elements without copying them back, which suits a read-only use. The
    // vector above has already taken its copy.
    env->ReleaseIntArrayElements(bets, elements, JNI_ABORT);
    env->DeleteLocalRef(bets);
    // Packet, device and bets were deleted by hand, so a count of zero also shows that the lookups
    // leave no class reference for the caller to delete.
    EXPECT_EQ(env->localReferenceCount(), 0u);
}

TEST_F(JniTest, ACallOfTheWrongResultTypeIsRefusedWithADiagnostic) {
    int calls = 0;
    add("getFourHourBonus", "()I", [&](JNIEnv*, std::span<const jvalue>) {
        ++calls;
        jvalue value = none();
        value.i = 500;
        return value;
    });
    std::vector<std::string> lines;
    engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity, "getFourHourBonus", "()I"));
    // The method is registered as returning an int but called as returning a float. The call
    // yields zero without running the function, so calls stays 0 and one line is logged.
    EXPECT_EQ(info.env->CallStaticFloatMethod(info.classID, info.methodID), 0.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(JniTest, EachThreadHasItsOwnEnvironmentAndReferences) {
    JNIEnv* mainEnv = JniHelper::getEnv();
    jstring kept = JniHelper::newStringUTF(mainEnv, "kept");
    JNIEnv* otherEnv = nullptr;
    std::thread([&] {
        otherEnv = JniHelper::getEnv();
        // This reference is not deleted here, so the thread still holds it when it ends. The count
        // of 1 also shows that the string kept by the main thread isn't included.
        otherEnv->NewStringUTF("freed when the thread ends");
        EXPECT_EQ(otherEnv->localReferenceCount(), 1u);
    }).join();
    // After the join the pointer may only be compared, since the thread it belonged to is gone.
    EXPECT_NE(otherEnv, mainEnv);
    // The counts are absolute, so earlier tests on this thread must have deleted their own local
    // references.
    EXPECT_EQ(mainEnv->localReferenceCount(), 1u);
    EXPECT_EQ(JniHelper::jstring2string(kept), "kept");
    mainEnv->DeleteLocalRef(kept);
    EXPECT_EQ(mainEnv->localReferenceCount(), 0u);
}

TEST_F(JniTest, MethodsCanBeRegisteredAndRemovedWhileOtherThreadsCallThem) {
    std::atomic<bool> stop = false;
    std::atomic<int> answered = 0;
    auto method = [&](JNIEnv*, std::span<const jvalue>) {
        ++answered;
        return none();
    };
    add("trackEvent", "(Ljava/lang/String;)V", method);
    // The sink can run on several calling threads at once, so it keeps no state.
    engine::setLogSink([](std::string_view) {}); // calls through a just-removed id are reported
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i)
        callers.emplace_back([&] {
            while (!stop) {
                JniMethodInfo info;
                // The lookup fails when it falls between the removal and the new registration
                // below, so the caller just tries again.
                if (!JniHelper::getStaticMethodInfo(info, activity, "trackEvent", "(Ljava/lang/String;)V"))
                    continue;
                jstring name = JniHelper::newStringUTF(info.env, "PLAY");
                info.env->CallStaticVoidMethod(info.classID, info.methodID, name);
                info.env->DeleteLocalRef(name);
            }
        });
    // Each round ends with a registration, so the method is present once the loop is done. The
    // registry is called directly because add would record the same pair 200 times.
    for (int i = 0; i < 200; ++i) {
        JniRegistry::getInstance().removeStaticMethod(activity, "trackEvent", "(Ljava/lang/String;)V");
        JniRegistry::getInstance().registerStaticMethod(activity, "trackEvent", "(Ljava/lang/String;)V",
                                                        method);
    }
    // All 200 rounds may pass before a caller gets to run. Waiting for one answer ensures that at
    // least one call was made, and it ends because the method is registered and the callers loop
    // until stop is set.
    while (answered == 0)
        std::this_thread::yield();
    stop = true;
    // The threads use stop, answered and method by reference, directly or through the registered
    // function, so they must finish before these locals die.
    for (auto& thread : callers)
        thread.join();
}

TEST(ModifiedUtf8, EncodesNulAndSupplementaryCharactersTheJavaWay) {
    const struct {
        const char* label;
        std::string utf8;
        // The NUL row splits its literal because b is a hex digit and would be read as part of the
        // \x80 escape. The emoji is U+1F600: less 0x10000 that leaves 0xF600, which gives the
        // surrogates D83D and DE00, each written as three bytes.
        std::string modified;
    } cases[] = {
        {"ASCII", "PACKET_ID", "PACKET_ID"},
        {"NUL", std::string("a\0b", 3),
         "a\xC0\x80"
         "b"},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
        {"emoji", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
        {"highest character", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(engine::toModifiedUtf8(testCase.utf8), testCase.modified);
        EXPECT_EQ(engine::fromModifiedUtf8(testCase.modified), testCase.utf8);
    }
}

TEST(ModifiedUtf8, MalformedBytesBecomeTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* label;
        std::string input;
        std::string toModified;
        // The two directions differ in the last two rows. A lone surrogate is three bad bytes in
        // UTF-8 but one unpaired unit in the modified form, and C0 80 is a valid NUL only in the
        // modified form.
        std::string fromModified;
    } cases[] = {
        {"stray continuation", "a\x80z", "a" + replacement + "z", "a" + replacement + "z"},
        {"cut sequence", "\xE2\x82", replacement + replacement, replacement + replacement},
        {"overlong slash", "\xC0\xAF", replacement + replacement, replacement + replacement},
        {"encoded surrogate", "\xED\xA0\xBD", replacement + replacement + replacement, replacement},
        {"modified NUL in UTF-8", "\xC0\x80", replacement + replacement, std::string(1, '\0')},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(engine::toModifiedUtf8(testCase.input), testCase.toModified);
        EXPECT_EQ(engine::fromModifiedUtf8(testCase.input), testCase.fromModified);
    }
}

TEST(ModifiedUtf8, TextsCrossAJavaStringUnchanged) {
    // The length is given because the text contains a NUL: 4 + 1 + 4 + 1 bytes, then 4 for the
    // card, a space and 3 for the suit make 18.
    std::string text("nick\0name \xF0\x9F\x83\x8F \xE2\x99\xA0", 18);
    JNIEnv* env = JniHelper::getEnv();
    jstring string = JniHelper::newStringUTF(env, text);
    EXPECT_EQ(std::string(env->GetStringUTFChars(string, nullptr)).find('\0'), std::string::npos);
    EXPECT_EQ(JniHelper::jstring2string(string), text);
    env->DeleteLocalRef(string);
}

} // namespace
