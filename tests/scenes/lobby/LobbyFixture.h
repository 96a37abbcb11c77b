#pragma once

#include "../../net/NetTestSupport.h"
#include "core/ManagerConstants.h"
#include "net/ConnectionManager.h"
#include "net/SocketNetworkBridge.h"
#include "net/SocketNetworkUtil.h"
#include "online/FrameworkPacket.h"
#include "online/GamePacket.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/Widget.h"
#include "platform/engine/testing/Pump.h"
#include "platform/jni/EngineHelperJni.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using Texts = std::vector<std::string>;

inline PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

// The real lobby on the virtual clock, with the real player hub and socket session over a
// recorded platform client: the test plays the client's reading thread and the network receiver.
class LobbyTest : public ::testing::Test {
protected:
    static constexpr const char* AUTHENTICATED =
        R"({"PACKET_ID":101,"RESPONSE_CODE":0,"RESTORE":false,"PLAYER_ID":7})";
    static constexpr const char* RESTORE =
        R"({"PACKET_ID":101,"RESPONSE_CODE":0,"RESTORE":true,"PLAYER_ID":7})";
    static constexpr float ENTRANCE_SECONDS = 0.05f + 40.0f / 60 + 0.05f;

    void SetUp() override {
        engine::testing::Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        shell::installMainActivity(shell);
        shell::installCppHelper(shell);
        shell::installEngineHelper(shell);
        shell.addMethod(shell::socketClientClassPath, "connectSocket", "(Ljava/lang/String;)V");
        shell.addMethod(shell::socketClientClassPath, "writePacket", "(Ljava/lang/String;)V");
        shell.addMethod(shell::socketClientClassPath, "isSocketConnected", "()Z", shell::ShellValue{false});
        // The unlock levels of the lobby's own table, whatever the shell's defaults.
        shell.setAnswer(shell::mainActivityClassPath, "getUnlockLevels",
                        std::vector<int>{1, 1, 3, 8, 13, 20});
        // The watch starts no registration retry thread: it takes the socket for connected. The
        // lobby asks the session, which asks the platform client, for that.
        ConnectionManager::getInstance()->setRetryHooks({[] {}, [](std::chrono::seconds) {}});
        ConnectionManager::getInstance()->onSocketConnected();
        players().getCurrentGameData();
        players().getCurrentPlayerData()->setBalance(100000);
        players().getCurrentSocketNetworkUtil()->connectSocket("any host");
        store().setBoolForKey("bonusButton", true);
    }

    static engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

    // One inbound message, through the export the platform client calls.
    void receive(std::string_view message) {
        shell::callNative(&Java_com_varnholt_network_Client_sendPacketFromNative, message);
        pump.drain();
    }
    void internet(bool up) {
        if (up)
            ConnectionManager::getInstance()->onInternetConnected();
        else
            ConnectionManager::getInstance()->onNoInternet();
        pump.drain();
    }

    // Runs a fresh lobby as if the player came from `origin`; one frame later it has entered.
    void enter(std::string_view origin) {
        players().setFromSceneToLobby(std::string(origin));
        auto scene = LobbyScene::createScene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
        ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
    }
    // The loader's full entrance, or a return's end pose, up to the ready check.
    void enterAndSettle(std::string_view origin) {
        enter(origin);
        pump.advance(ENTRANCE_SECONDS);
    }

    LobbyScene& lobby() { return *LobbyScene::getRunningLobby(); }
    engine::Node* node(std::initializer_list<std::string_view> path) {
        engine::Node* at = lobby().getLobbyNode();
        for (auto name : path)
            at = at ? at->getChildByName(name) : nullptr;
        return at;
    }
    bool visible(std::initializer_list<std::string_view> path) {
        auto* at = node(path);
        return at && at->isVisible();
    }
    void tap(std::initializer_list<std::string_view> path) {
        auto* at = node(path);
        ASSERT_NE(at, nullptr) << "no node to tap";
        pump.tap(at);
        pump.drain();
    }
    // Play, then the bet selection's own entrance.
    void openBets() {
        tap({"MidSection", "PlayNow"});
        pump.advance(1.0);
        ASSERT_TRUE(lobby().isBetSelectionOpen());
    }

    Texts textsSentTo(std::string_view classPath, std::string_view method) const {
        Texts texts;
        for (const auto& call : shell.callsTo(classPath, method))
            texts.push_back(std::get<std::string>(call.arguments.at(0)));
        return texts;
    }
    Texts sent() const { return textsSentTo(shell::socketClientClassPath, "writePacket"); }
    size_t sentCount(const std::string& packet) const {
        size_t count = 0;
        for (const auto& text : sent())
            count += text == packet;
        return count;
    }
    Texts tracked() const { return textsSentTo(shell::mainActivityClassPath, "trackEvent"); }

    void TearDown() override {
        pump.waitFor([] { return !ConnectionManager::getInstance()->isRetrying(); });
        engine::setLogSink({});
    }

    // The diagnostic lines so far that contain `part`.
    Texts diagnostics(std::string_view part = "") const {
        Texts found;
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

    WritableFolder folder;
    shell::DesktopShell shell;
    engine::testing::Pump pump;
    Texts lines;
    bool capture = [this] {
        engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
        return true;
    }();
};
