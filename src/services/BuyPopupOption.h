#pragma once

#include "platform/jni/JniTypes.h"

#include <functional>
#include <string>

// The buy offer the analytics service shows: the option the player took comes back through the
// export below. "BUY" opens the buy screen, "CLOSE" does nothing, any other text names a product.
class BuyPopupOption {
public:
    // The buy screen installs how it is opened; without one "BUY" does nothing.
    static void setBuyScreenOpener(std::function<void()> opener);
    // Runs on the main thread: it opens panels and reads the store's product list.
    static void onOption(const std::string& option);
};

extern "C" void Java_com_leanplum_customtemplates_BaseMessageDialog_sendBuyPopupOption(JNIEnv* env,
                                                                                       jclass clazz,
                                                                                       jstring option);
