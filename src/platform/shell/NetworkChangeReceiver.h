#pragma once

namespace shell {

class DesktopShell;

// The desktop stand-in for the phone's network-change receiver. A phone reports each change of
// connectivity; a desktop keeps its network, so the receiver reports the internet reachable once
// when it is installed, and reports whatever a test or the command line tells it afterwards.
class NetworkChangeReceiver {
public:
    // Both reports go to the library's exported receivers, as the phone's receiver calls them.
    // A connectivity change: `connectionState`, whose flag means disconnected.
    static void reportConnectivityChange(bool connected);
    // The result of an internet check: `checkInternetRec`.
    static void reportInternetCheck(bool reachable);
};

void installNetworkChangeReceiver(DesktopShell& shell);

} // namespace shell
