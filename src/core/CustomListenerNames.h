/*
 * Gives each application event one shared constant, so that the code raising an event and the code
 * listening for it use the same text. Each member's value equals its own name, and all() returns
 * the values in declaration order. The views point at string literals, so copies of them stay
 * valid for the whole run.
 */
#pragma once

#include <array>
#include <string_view>

// Names of the application events: engine custom events through which subsystems that do not
// know each other announce connectivity, store and social-login results and settings changes.
struct CustomListenerNames {
    // This text is also the beginning of FBLOGINSUCCESSSDK, so event names must be compared whole
    // and not by prefix.
    std::string_view FBLOGINSUCCESS = "FBLOGINSUCCESS";
    std::string_view FBLOGINSUCCESSSDK = "FBLOGINSUCCESSSDK";
    std::string_view FBLOGINFAIL = "FBLOGINFAIL";
    std::string_view FBIMAGESUCCESS = "FBIMAGESUCCESS";
    std::string_view FBLOGOUTSUCCESS = "FBLOGOUTSUCCESS";
    std::string_view FBNAMESUCCESS = "FBNAMESUCCESS";
    std::string_view FBBALANCERESTORE = "FBBALANCERESTORE";
    std::string_view IAPSUCCESS = "IAPSUCCESS";
    std::string_view IAPFAIL = "IAPFAIL";
    std::string_view IAPCANCEL = "IAPCANCEL";
    std::string_view IAPRESTORE = "IAPRESTORE";
    std::string_view IAPUNVERIFIED = "IAPUNVERIFIED";
    std::string_view INTERNETCONNECTED = "INTERNETCONNECTED";
    std::string_view INTERNETNOTCONNECTED = "INTERNETNOTCONNECTED";
    std::string_view SOCKETCONNECTED = "SOCKETCONNECTED";
    std::string_view SOCKETAUTHENTICATED = "SOCKETAUTHENTICATED";
    std::string_view SOCKETNOTCONNECTED = "SOCKETNOTCONNECTED";
    std::string_view RESTOREAVAILABLE = "RESTOREAVAILABLE";
    std::string_view RESTOREUNAVAILABLE = "RESTOREUNAVAILABLE";
    std::string_view SORT_UPDATED = "SORT_UPDATED";
    std::string_view CARD_UPDATED = "CARD_UPDATED";
    std::string_view PAUSE_GAME_FAIL = "PAUSE_GAME_FAIL";
    std::string_view FYBER_VIDEO_AVAILABLE = "FYBER_VIDEO_AVAILABLE";
    std::string_view FYBER_INTERSTITIAL_AVAILABLE = "FYBER_INTERSTITIAL_AVAILABLE";

    // A new member must be added here by hand and the size raised with it. One name too many does
    // not compile, but a size larger than the list compiles and leaves an empty name at the end.
    std::array<std::string_view, 24> all() const {
        return {FBLOGINSUCCESS,
                FBLOGINSUCCESSSDK,
                FBLOGINFAIL,
                FBIMAGESUCCESS,
                FBLOGOUTSUCCESS,
                FBNAMESUCCESS,
                FBBALANCERESTORE,
                IAPSUCCESS,
                IAPFAIL,
                IAPCANCEL,
                IAPRESTORE,
                IAPUNVERIFIED,
                INTERNETCONNECTED,
                INTERNETNOTCONNECTED,
                SOCKETCONNECTED,
                SOCKETAUTHENTICATED,
                SOCKETNOTCONNECTED,
                RESTOREAVAILABLE,
                RESTOREUNAVAILABLE,
                SORT_UPDATED,
                CARD_UPDATED,
                PAUSE_GAME_FAIL,
                FYBER_VIDEO_AVAILABLE,
                FYBER_INTERSTITIAL_AVAILABLE};
    }
};
