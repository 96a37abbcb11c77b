/*
 * Passes a link to the shell's static Java method; a method that cannot be found gives false, as
 * does one that throws.
 */
#include "platform/jni/EngineHelperJni.h"

#include "platform/jni/JniHelper.h"

namespace engine {

bool openURL(std::string_view url) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, engineHelperClassPath, "openURL", "(Ljava/lang/String;)Z"))
        return false;
    jstring text = JniHelper::newStringUTF(info.env, url);
    jboolean opened = info.env->CallStaticBooleanMethod(info.classID, info.methodID, text);
    // Released at once, since a native thread that stays attached would otherwise pile up local
    // references.
    info.env->DeleteLocalRef(text);
    return opened == JNI_TRUE;
}

} // namespace engine
