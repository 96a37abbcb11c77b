#include "platform/shell/NetworkChangeReceiver.h"

#include "platform/shell/DesktopShell.h"

// The library's receivers, found by name at call time; weak, so that the shell still links into
// programs without the library, and a missing receiver is skipped.
extern "C" {
__attribute__((weak)) void Java_com_varnholt_network_NetworkChangeReceiver_connectionState(JNIEnv*, jobject,
                                                                                           jboolean);
__attribute__((weak)) void Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec(JNIEnv*, jobject,
                                                                                            jboolean);
}

namespace shell {

void NetworkChangeReceiver::reportConnectivityChange(bool connected) {
    if (Java_com_varnholt_network_NetworkChangeReceiver_connectionState)
        callNative(&Java_com_varnholt_network_NetworkChangeReceiver_connectionState, !connected);
}

void NetworkChangeReceiver::reportInternetCheck(bool reachable) {
    if (Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec)
        callNative(&Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec, reachable);
}

void installNetworkChangeReceiver(DesktopShell&) {
    NetworkChangeReceiver::reportInternetCheck(true);
}

} // namespace shell
