/*
 * Turns each operation into a static Java call on the shell's main activity. A public method picks
 * its Method constant, resolve looks that up by name and signature, and a helper suited to the
 * arguments and result makes the call. When the lookup fails, void operations do nothing and the
 * others return their built-in value. No state is kept between calls, and the local references
 * made or received here are released before returning.
 */
#include "services/LpIosBridge.h"

#include "platform/jni/JniHelper.h"

#include <algorithm>

namespace {

// Both pointers refer to string literals, so a Method can be copied freely and never dangles.
struct Method {
    const char* name;
    const char* signature;
};

// A signature lists the argument types in brackets, then the result type, and must match the Java
// declaration exactly or the lookup fails. "(Ljava/lang/String;)V" takes one String and returns
// nothing, so it goes with the one-text callWithTexts. A constant paired with a helper for another
// result type would make the wrong JNI call.
constexpr Method setUserIdMethod{"setUserId", "(Ljava/lang/String;)V"};
constexpr Method trackEventMethod{"trackEvent", "(Ljava/lang/String;)V"};
constexpr Method trackEventWithParamMethod{"trackEventWithParam", "(Ljava/lang/String;Ljava/lang/String;)V"};
constexpr Method trackStateWithParamMethod{"trackStateWithParam", "(Ljava/lang/String;Ljava/lang/String;)V"};
constexpr Method advanceStateMethod{"advanceState", "(Ljava/lang/String;Ljava/lang/String;)V"};
constexpr Method trackRoomIdMismatchMethod{"trackRoomIdMismatch", "(Ljava/lang/String;II)V"};
constexpr Method getBuyInMethod{"getBuyIn", "()[I"};
constexpr Method getUnlockLevelsMethod{"getUnlockLevels", "()[I"};
constexpr Method applyLockLevelsMethod{"applyLockLevels", "()Z"};
constexpr Method getInitBalanceMethod{"getInitBalance", "()I"};
constexpr Method getFourHourBonusMethod{"getFourHourBonus", "()I"};
constexpr Method getBetWeightageMethod{"getBetWeightage", "()F"};
constexpr Method getWinWeightageMethod{"getWinWeightage", "()F"};
constexpr Method getUserAndroidDeviceIDMethod{"getUserAndroidDeviceID", "()Ljava/lang/String;"};
constexpr Method showInterstitialAdMethod{"showInterstitialAd", "()V"};
constexpr Method showInterstitialGameAdMethod{"showInterstitialGameAd", "()V"};
constexpr Method getMinimumLevelAdsMethod{"getMinimumLevelAds", "()I"};
constexpr Method getMinNoOfGameForAdsMethod{"getMinNoOfGameForAds", "()I"};
constexpr Method getInBetweenGameForAdsMethod{"getInBetweenGameForAds", "()I"};
constexpr Method isFbAdDisplayedMethod{"isFbAdDisplayed", "()Z"};
constexpr Method onFbAdCompleteMethod{"onFbAdComplete", "(Z)V"};

// These values answer only when the shell lacks the method. A number the shell does return is
// passed on without a range check.
constexpr bool builtInApplyLockLevels = true;
constexpr int builtInInitBalance = 1500;
constexpr int builtInFourHourBonus = 500;
constexpr float builtInBetWeightage = 0.3f;
constexpr float builtInWinWeightage = 0.3f;
// Zero for the three advertisement limits lets any level and game count from 0 up pass the
// minimums, and as a spacing it means every game.
constexpr int builtInAdsSetting = 0;

// Fills in the environment, class and method id. After false, callers must leave info alone.
bool resolve(engine::JniMethodInfo& info, Method method) {
    return engine::JniHelper::getStaticMethodInfo(info, LpIosBridge::MAIN_ACTIVITY_CLASS, method.name,
                                                  method.signature);
}

// A Java string made for one call and released after it.
class LocalString {
public:
    LocalString(JNIEnv* env, const std::string& text)
        : env(env), string(engine::JniHelper::newStringUTF(env, text)) {}
    // JNI frees local references by itself only when native code returns to Java, so a
    // long-running native loop would pile them up without this.
    ~LocalString() { env->DeleteLocalRef(string); }
    // A copy would release the same reference a second time.
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    operator jstring() const { return string; }

private:
    JNIEnv* env;
    jstring string;
};

void callVoid(Method method) {
    engine::JniMethodInfo info;
    if (resolve(info, method))
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
}

void callWithTexts(Method method, const std::string& first) {
    engine::JniMethodInfo info;
    if (!resolve(info, method))
        return;
    LocalString text(info.env, first);
    // The call takes variable arguments, where the conversion operator is not applied by itself.
    // Without the cast the wrapper object would be passed instead of its jstring.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jstring>(text));
}

void callWithTexts(Method method, const std::string& first, const std::string& second) {
    engine::JniMethodInfo info;
    if (!resolve(info, method))
        return;
    // Both strings must live until the call is over; they are released at the end of the scope.
    LocalString one(info.env, first);
    LocalString two(info.env, second);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jstring>(one),
                                   static_cast<jstring>(two));
}

int callInt(Method method, int builtIn) {
    engine::JniMethodInfo info;
    if (!resolve(info, method))
        return builtIn;
    return info.env->CallStaticIntMethod(info.classID, info.methodID);
}

float callFloat(Method method, float builtIn) {
    engine::JniMethodInfo info;
    if (!resolve(info, method))
        return builtIn;
    return info.env->CallStaticFloatMethod(info.classID, info.methodID);
}

bool callBool(Method method, bool builtIn) {
    engine::JniMethodInfo info;
    if (!resolve(info, method))
        return builtIn;
    // A jboolean is an unsigned byte, so the comparison turns it into a proper bool.
    return info.env->CallStaticBooleanMethod(info.classID, info.methodID) == JNI_TRUE;
}

// The callers need six values: a shorter array keeps the built-in values for the missing tail.
std::array<int, 6> callSixInts(Method method, const std::array<int, 6>& builtIn) {
    engine::JniMethodInfo info;
    if (!resolve(info, method))
        return builtIn;
    // JNI has no typed call for array results. The "()[I" signature is what makes the cast to
    // jintArray valid, so only methods with that result may come here.
    auto array = static_cast<jintArray>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    if (!array)
        return builtIn;
    // Starting from the built-in values fills the tail. If getBuyIn returns {200, 400}, the result
    // is {200, 400, 500, 1000, 2500, 5000}.
    std::array<int, 6> values = builtIn;
    // Capped at six, so a longer Java array can't write past the end of values; its further
    // elements are ignored.
    jsize length = std::min<jsize>(info.env->GetArrayLength(array), static_cast<jsize>(values.size()));
    if (length > 0)
        info.env->GetIntArrayRegion(array, 0, length, values.data());
    info.env->DeleteLocalRef(array);
    return values;
}

} // namespace

void LpIosBridge::setUserId(const std::string& userId) {
    callWithTexts(setUserIdMethod, userId);
}
void LpIosBridge::trackEvent(const std::string& eventName) {
    callWithTexts(trackEventMethod, eventName);
}

void LpIosBridge::trackEventWithParam(const std::string& eventName, const std::string& value) {
    callWithTexts(trackEventWithParamMethod, eventName, value);
}

void LpIosBridge::trackStateWithParam(const std::string& stateName, const std::string& value) {
    callWithTexts(trackStateWithParamMethod, stateName, value);
}

void LpIosBridge::advanceState(const std::string& stateName, const std::string& value) {
    callWithTexts(advanceStateMethod, stateName, value);
}

// Resolves by itself because the helpers pass only texts. The order of text, current id, received
// id must follow the "(Ljava/lang/String;II)V" signature.
void LpIosBridge::trackRoomIdMismatch(const std::string& packet, int currentRoomId, int receivedRoomId) {
    engine::JniMethodInfo info;
    if (!resolve(info, trackRoomIdMismatchMethod))
        return;
    LocalString text(info.env, packet);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jstring>(text),
                                   static_cast<jint>(currentRoomId), static_cast<jint>(receivedRoomId));
}

std::array<int, 6> LpIosBridge::getBuyIn() {
    return callSixInts(getBuyInMethod, buyIn);
}
std::array<int, 6> LpIosBridge::getUnlockLevels() {
    return callSixInts(getUnlockLevelsMethod, unlockLevels);
}
bool LpIosBridge::applyLockLevels() {
    return callBool(applyLockLevelsMethod, builtInApplyLockLevels);
}
int LpIosBridge::getInitBalance() {
    return callInt(getInitBalanceMethod, builtInInitBalance);
}
int LpIosBridge::getFourHourBonus() {
    return callInt(getFourHourBonusMethod, builtInFourHourBonus);
}
float LpIosBridge::getBetWeightage() {
    return callFloat(getBetWeightageMethod, builtInBetWeightage);
}
float LpIosBridge::getWinWeightage() {
    return callFloat(getWinWeightageMethod, builtInWinWeightage);
}

// The result is empty both when the method is missing and when Java returns null, so callers can't
// tell the two apart.
std::string LpIosBridge::getUserAndroidDeviceID() {
    engine::JniMethodInfo info;
    if (!resolve(info, getUserAndroidDeviceIDMethod))
        return {};
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    if (!text)
        return {};
    // The text is converted before its reference is released; after DeleteLocalRef it may no
    // longer be read.
    std::string id = engine::JniHelper::jstring2string(text);
    info.env->DeleteLocalRef(text);
    return id;
}

void LpIosBridge::showInterstitialAd() {
    callVoid(showInterstitialAdMethod);
}
void LpIosBridge::showInterstitialGameAd() {
    callVoid(showInterstitialGameAdMethod);
}
int LpIosBridge::getMinimumLevelAds() {
    return callInt(getMinimumLevelAdsMethod, builtInAdsSetting);
}
int LpIosBridge::getMinNoOfGameForAds() {
    return callInt(getMinNoOfGameForAdsMethod, builtInAdsSetting);
}
int LpIosBridge::getInBetweenGameForAds() {
    return callInt(getInBetweenGameForAdsMethod, builtInAdsSetting);
}
// Without the shell's method, no advertisement counts as displayed.
bool LpIosBridge::isFbAdDisplayed() {
    return callBool(isFbAdDisplayedMethod, false);
}

void LpIosBridge::onFbAdComplete(bool adShown) {
    engine::JniMethodInfo info;
    // The cast gives the argument the JNI type that Z in the signature stands for.
    if (resolve(info, onFbAdCompleteMethod))
        info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jboolean>(adShown));
}
