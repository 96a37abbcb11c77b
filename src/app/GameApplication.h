/*
 * Ties the engine's launch, background and foreground hooks to the game, and fixes the design
 * size, frame time and names that the launch uses.
 */
#pragma once

#include "app/AppLifecycle.h"
#include "app/GameAppServices.h"
#include "platform/engine/Application.h"

#include <string_view>

// The game as the engine runs it: launch, background and foreground.
class GameApplication : public engine::Application {
public:
    static constexpr std::string_view VIEW_NAME = "KestrelCardsProject";
    // With NO_BORDER the larger of the two scales is used. On a 1024 by 768 screen that is 768 /
    // 750 = 1.024, so the design becomes about 1366 pixels wide and some 342 of them are cut off.
    static constexpr float DESIGN_WIDTH = 1334;
    static constexpr float DESIGN_HEIGHT = 750;
    static constexpr double FRAME_SECONDS = 1.0 / 60;
    static constexpr std::string_view RESOURCE_FOLDER = "res";

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    GameAppServices services_;
    // Keeps a reference to services_, which therefore has to be declared before it.
    AppLifecycle lifecycle_{services_};
};
