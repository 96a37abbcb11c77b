// The game in a desktop window under an X display (a virtual one in CI): input through the
// window's own event queue, the picture read back from the window. Skipped without a display.

#include "platform/shell/DesktopWindow.h"

#include "TempDir.h"
#include "app/BootRun.h"
#include "app/GameApplication.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Helper.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Widget.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/NetworkChangeReceiver.h"
#include "platform/shell/SocketClient.h"
#include "refserver/RefServer.h"
#include "scenes/lobby/LobbyNames.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/table/GameScene.h"

#include <SDL.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr float FRAME = 1.0f / 60;

// What the window's user does: SDL events in the window's queue, as the X server would send them.
void pushMouse(Uint32 type, engine::Vec2 at) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<int>(at.x);
        event.motion.y = static_cast<int>(at.y);
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<int>(at.x);
        event.button.y = static_cast<int>(at.y);
    }
    SDL_PushEvent(&event);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void click(shell::DesktopWindow& window, engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 at = window.toWindow(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    pushMouse(SDL_MOUSEBUTTONUP, at);
}

bool shown(const engine::Node* node) {
    for (const engine::Node* up = node; up; up = up->getParent())
        if (!up->isVisible())
            return false;
    const auto* widget = dynamic_cast<const engine::ui::Widget*>(node);
    return node && (!widget || (widget->isEnabled() && widget->isTouchEnabled()));
}

// Frames of the window until `done`, bounded in real time; the other threads' work is waited for
// a moment a frame, so the library's clock runs ahead of real time only as far as they allow.
bool frameUntil(shell::DesktopWindow& window, const std::function<bool()>& done,
                std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto* director = engine::Director::getInstance();
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline || !window.pollEvents())
            return false;
        director->mainLoop(FRAME);
        auto& queue = engine::MainThreadQueue::getInstance();
        if (queue.waitForWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(1)))
            queue.drain();
    }
    return true;
}

LobbyScene* lobbyShown() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running)
        for (const auto& child : running->getChildren())
            if (auto* lobby = dynamic_cast<LobbyScene*>(child.get()))
                return lobby;
    return nullptr;
}

TEST(DesktopWindow, TheMouseIsATouchEscapeTheBackKeyAndTheWindowsSizeTheViews) {
    shell::DesktopWindow window("test", 1334, 750);
    if (!window.isOpen())
        GTEST_SKIP() << window.error();
    window.attach();
    auto* director = engine::Director::getInstance();
    std::vector<std::string> heard;
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
        heard.push_back("began " + std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
                        std::to_string(static_cast<int>(touch->getLocation().y)));
        return true;
    };
    touches->onTouchMoved = [&](engine::Touch* touch, engine::Event*) {
        heard.push_back("moved " + std::to_string(static_cast<int>(touch->getLocation().x)));
    };
    touches->onTouchEnded = [&](engine::Touch* touch, engine::Event*) {
        heard.push_back("ended " + std::to_string(touch->getID()));
    };
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](engine::EventKeyboard::KeyCode key, engine::Event*) {
        heard.push_back("pressed " + std::to_string(static_cast<int>(key)));
    };
    keys->onKeyReleased = [&](engine::EventKeyboard::KeyCode key, engine::Event*) {
        heard.push_back("released " + std::to_string(static_cast<int>(key)));
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);

    // 1334x750 shows the design as it is: a window pixel is a point, y counted from the bottom.
    pushMouse(SDL_MOUSEBUTTONDOWN, {100, 700});
    pushMouse(SDL_MOUSEMOTION, {200, 700});
    pushMouse(SDL_MOUSEBUTTONUP, {200, 700});
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_TRUE(window.pollEvents());
    EXPECT_EQ(heard,
              (std::vector<std::string>{"began 100,49", "moved 200", "ended 0", "pressed 6", "released 6"}));

    // A 4:3 window shows the tablet's visible area.
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1000;
    resized.window.data2 = 750;
    SDL_PushEvent(&resized);
    EXPECT_TRUE(window.pollEvents());
    EXPECT_EQ(director->getOpenGLView()->getFrameSize().width, 1000);
    EXPECT_EQ(director->getVisibleSize().width, 1000);
    EXPECT_EQ(window.renderer().getWidth(), 1000);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.pollEvents()) << "closing the window ends the game";
    director->getEventDispatcher()->removeEventListener(touches.get());
    director->getEventDispatcher()->removeEventListener(keys.get());
}

// The whole game in the window against the reference server in this process: the loading scene,
// then clicks on "PlayNow" and the lowest bet reach the table, and what the window shows is the
// renderer's frame, pixel for pixel.
TEST(DesktopWindow, ClicksInTheLobbyReachTheTableAndTheWindowShowsTheRenderersFrame) {
    shell::DesktopWindow window("test", 1334, 750);
    if (!window.isOpen())
        GTEST_SKIP() << window.error();
    refserver::RefServer server(refserver::withQuickBots(), nullptr,
                                std::make_unique<refserver::RandomDealer>(7));
    ASSERT_TRUE(server.start());
    TempDir data;
    std::string rejected;
    auto run = BootRun::fromArguments({}, rejected);
    ASSERT_TRUE(run);
    run->settings.useLocalServer(server.socketPort(), server.httpPort());
    run->settingsFolder = data.str();
    run->resourceRoot = KESTREL_SOURCE_DIR;
    run->applySettings();
    shell::DesktopShell shell;
    shell.install();
    shell::installMainActivity(shell);
    shell::installSocketClient(shell, "127.0.0.1", static_cast<uint16_t>(server.socketPort()));
    shell::installNetworkChangeReceiver(shell);
    window.attach();
    GameApplication application;
    ASSERT_TRUE(application.launch());

    const auto& names = LobbyScene::_names;
    auto lobbyNode = [&](std::string_view name) -> engine::Node* {
        LobbyScene* lobby = lobbyShown();
        engine::Node* node = lobby ? engine::ui::Helper::seekNodeByName(lobby, name) : nullptr;
        return shown(node) ? node : nullptr;
    };
    ASSERT_TRUE(frameUntil(window, [&] { return lobbyNode(names.playNow) != nullptr; })) << "the lobby";
    // A click the lobby was not ready for is made again, as a person would.
    auto* director = engine::Director::getInstance();
    ASSERT_TRUE(frameUntil(window, [&] {
        if (engine::Node* bet = lobbyNode(names.betButtons[0]))
            return click(window, bet), true;
        if (director->getTotalFrames() % 30 == 0)
            if (engine::Node* playNow = lobbyNode(names.playNow))
                click(window, playNow);
        return false;
    })) << "the bets";
    ASSERT_TRUE(frameUntil(window, [&] {
        if (dynamic_cast<GameScene*>(director->getRunningScene()))
            return true;
        if (director->getTotalFrames() % 30 == 0)
            if (engine::Node* bet = lobbyNode(names.betButtons[0]))
                click(window, bet);
        return false;
    })) << "the table";
    ASSERT_TRUE(frameUntil(
        window, [&, until = director->getTotalTime() + 1] { return director->getTotalTime() >= until; }));

    const auto shownPixels = window.screenshot();
    const auto frame = window.rendererFrame();
    ASSERT_EQ(shownPixels.size(), 1334u * 750u);
    EXPECT_TRUE(shownPixels == frame) << "the window shows the renderer's frame";
    // Not a blank frame: the table's felt is there.
    EXPECT_GT(std::count_if(frame.begin(), frame.end(),
                            [](std::uint32_t pixel) { return (pixel & 0xffffff) != 0; }),
              1334 * 750 / 2);

    shell::NetworkChangeReceiver::reportInternetCheck(false);
    server.stop();
}

} // namespace
