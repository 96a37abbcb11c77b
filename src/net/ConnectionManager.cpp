#include "net/ConnectionManager.h"

#include "core/AppEvents.h"
#include "core/ManagerConstants.h"
#include "platform/jni/JniHelper.h"
#include "player/PlayerDataManager.h"
#include "services/LpIosBridge.h"

#include <thread>

namespace {

const auto& events = ManagerConstants::_customListenerNames;

// The retry ends when the app leaves the foreground; a shell that cannot tell counts as foreground.
bool isAppForeground() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, LpIosBridge::MAIN_ACTIVITY_CLASS, "isAppForeground",
                                                "()Z"))
        return true;
    return info.env->CallStaticBooleanMethod(info.classID, info.methodID) != JNI_FALSE;
}

ConnectionManager::RetryHooks gameRetryHooks() {
    return {[] { PlayerDataManager::getInstance()->startF_Reg(); },
            [](std::chrono::seconds interval) { std::this_thread::sleep_for(interval); }};
}

} // namespace

ConnectionManager* ConnectionManager::getInstance() {
    // Never destroyed: a detached retry thread may still use it while the process exits.
    static auto* instance = new ConnectionManager;
    return instance;
}

ConnectionManager::ConnectionManager() : retryHooks(gameRetryHooks()) {}

void ConnectionManager::onInternetConnected() {
    internetConnected = true;
    AppEvents::dispatch(events.INTERNETCONNECTED);
    // The first report comes at start-up, while the first registration is still under way.
    if (!socketConnected && !firstInternetReport)
        doRetry();
    firstInternetReport = false;
}

void ConnectionManager::onNoInternet() {
    internetConnected = false;
    firstInternetReport = false;
    AppEvents::dispatch(events.INTERNETNOTCONNECTED);
    PlayerDataManager::getInstance()->setPlayerAuthentication(false);
}

void ConnectionManager::onSocketConnected() {
    socketConnected = true;
    AppEvents::dispatch(events.SOCKETCONNECTED);
}

void ConnectionManager::onNoSocketConnect() {
    socketConnected = false;
    PlayerDataManager::getInstance()->setPlayerAuthentication(false);
    if (!internetConnected)
        return;
    AppEvents::dispatch(events.SOCKETNOTCONNECTED);
    doRetry();
}

void ConnectionManager::doRetry() {
    std::lock_guard lock(retryLock);
    if (!internetConnected || socketConnected || retrying)
        return;
    retrying = true;
    std::thread(&ConnectionManager::retryLoop, this, retryHooks).detach();
}

void ConnectionManager::setRetryHooks(RetryHooks hooks) {
    std::lock_guard lock(retryLock);
    retryHooks = std::move(hooks);
}

void ConnectionManager::retryLoop(RetryHooks hooks) {
    do {
        hooks.registration();
        hooks.sleep(retryInterval);
    } while (!shouldStopRetrying());
}

// Decided under the retry lock: a socket lost just after the decision then finds `retrying`
// cleared and starts a new thread, instead of being missed by this one.
bool ConnectionManager::shouldStopRetrying() {
    std::lock_guard lock(retryLock);
    if (!socketConnected && isAppForeground())
        return false;
    retrying = false;
    return true;
}
