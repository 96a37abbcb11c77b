/*
 * Acts on the choice made in a buy popup: the Java dialog's callback posts the option to the main
 * thread, where onOption opens the buy screen, does nothing for a close, or buys the named
 * product.
 */
#include "services/BuyPopupOption.h"

#include "platform/engine/MainThreadQueue.h"
#include "platform/jni/JniHelper.h"
#include "player/PlayerDataManager.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr std::string_view buyOption = "BUY";
constexpr std::string_view closeOption = "CLOSE";

std::mutex openerLock;
// Built on first use; callers hold openerLock while they touch it.
std::function<void()>& buyScreenOpener() {
    static std::function<void()> opener;
    return opener;
}

} // namespace

void BuyPopupOption::setBuyScreenOpener(std::function<void()> opener) {
    std::lock_guard guard(openerLock);
    buyScreenOpener() = std::move(opener);
}

void BuyPopupOption::onOption(const std::string& option) {
    if (option == buyOption) {
        std::function<void()> open;
        {
            // The opener is copied under the lock and called after it is released, so it may
            // itself call setBuyScreenOpener without a deadlock.
            std::lock_guard guard(openerLock);
            open = buyScreenOpener();
        }
        if (open)
            open();
        return;
    }
    if (option == closeOption)
        return;
    auto* hub = PlayerDataManager::getInstance();
    auto products = hub->getIAPPrdoucts();
    // Any other option must equal a store product's name; an unknown one is ignored.
    bool known =
        std::any_of(products.begin(), products.end(),
                    [&](const PlayerDataManager::StoreProduct& product) { return product.name == option; });
    if (known)
        hub->buyProduct(option);
}

extern "C" void Java_com_leanplum_customtemplates_BaseMessageDialog_sendBuyPopupOption(JNIEnv*, jclass,
                                                                                       jstring option) {
    // Converted before posting, because the jstring is valid only during this call.
    std::string text = engine::JniHelper::jstring2string(option);
    engine::MainThreadQueue::getInstance().post([text] { BuyPopupOption::onOption(text); });
}
