/*
 * Starts the game under the engine and passes platform signals on to it. The launch prepares
 * plug-ins, view and resource path before it runs the load scene, and background and foreground
 * changes go to an AppLifecycle. The exported Java functions have no GameApplication at hand: they
 * reach the game through ConnectionManager, AppEvents or a GameAppServices of their own.
 */
#include "app/GameApplication.h"

#include "core/AppEvents.h"
#include "app/GameLogicMain.h"
#include "app/LoadScene.h"
#include "core/ManagerConstants.h"
#include "app/ShellExports.h"
#include "net/ConnectionManager.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "scenes/table/GameScene.h"
#include "services/LpIosBridge.h"

#include <string_view>

void GameApplication::initGLContextAttrs() {
    engine::GLView::setGLContextAttrs(
        {.redBits = 8, .greenBits = 8, .blueBits = 8, .alphaBits = 8, .depthBits = 24, .stencilBits = 8});
}

bool GameApplication::applicationDidFinishLaunching() {
    // Comes first so that the store and login listeners are installed before any scene runs.
    GameLogicMain::initAll();

    auto* director = engine::Director::getInstance();
    // A view that already exists is kept; otherwise one is created at the design size.
    if (!director->getOpenGLView())
        director->setOpenGLView(engine::GLView::createWithRect(
            std::string(VIEW_NAME), engine::Rect(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT), 1.0f));
    // The design area covers the whole screen; what overflows is cut off.
    director->getOpenGLView()->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT,
                                                       engine::ResolutionPolicy::NO_BORDER);
    director->setDisplayStats(false);
    director->setAnimationInterval(FRAME_SECONDS);
    // Has to be added before the load scene runs, since that scene reads its scene file on
    // entering.
    engine::FileUtils::getInstance()->addSearchPath(RESOURCE_FOLDER);

    // Installed before the first scene, so the packet handler can build a table as soon as it
    // needs one.
    GamePacketHandler::getInstance()->setTableSceneFactory([] { return GameScene::createScene(); });
    director->runWithScene(LoadScene::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    lifecycle_.applicationDidEnterBackground();
}

void GameApplication::applicationWillEnterForeground() {
    lifecycle_.applicationWillEnterForeground();
}

// The exported names carry the main activity's class path; renaming one means renaming the other.
static_assert(std::string_view(LpIosBridge::MAIN_ACTIVITY_CLASS) == "com/varnholt/kestrel/AppActivity");

namespace {

void reportInternet(jboolean connected) {
    auto* connections = ConnectionManager::getInstance();
    if (connected)
        connections->onInternetConnected();
    else
        connections->onNoInternet();
}

} // namespace

extern "C" {

// The flag is true when the connection is lost, the reverse of the two internet checks below.
// AppEvents::dispatch accepts a call from any thread: off the main thread the event is queued for
// the main one.
void Java_com_varnholt_network_NetworkChangeReceiver_connectionState(JNIEnv*, jobject,
                                                                     jboolean disconnected) {
    const auto& names = ManagerConstants::_customListenerNames;
    AppEvents::dispatch(disconnected ? names.INTERNETNOTCONNECTED : names.INTERNETCONNECTED);
}

void Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec(JNIEnv*, jobject, jboolean connected) {
    reportInternet(connected);
}

void Java_com_varnholt_kestrel_AppActivity_checkInternetCall(JNIEnv*, jobject, jboolean connected) {
    reportInternet(connected);
}

// Temporary objects are enough, as neither keeps anything between calls. The click has an effect
// only when the round is over.
void Java_com_varnholt_kestrel_AppActivity_onFbAdsClick(JNIEnv*, jobject) {
    GameAppServices services;
    AppLifecycle(services).onFbAdsClick();
}
}
