#pragma once

#include "app/AppServices.h"

// What the app does when it goes to the background, when it comes back, and when the player
// clicks an advertisement: the table flow state decides what happens to a table in progress.
class AppLifecycle {
public:
    explicit AppLifecycle(AppServices& services) : services_(services) {}

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void onFbAdsClick();

private:
    void resumeAfterTable(bool adFlag);
    void endAdFlow(bool adFlag);

    AppServices& services_;
};
