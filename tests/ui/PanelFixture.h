#pragma once

#include "TempDir.h"
#include "core/DeploymentSettings.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/testing/Pump.h"
#include "player/PlayerDataManager.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/bonus/BonusCollectNewReader.h"
#include "ui/buy/BuyScreenController.h"
#include "ui/level/LevelNodeReader.h"
#include "ui/player/PlayerNodeController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A running scene on a 1334 x 750 view with the panels' readers registered, the packaged scene
// files on the search path and a writable folder of the test's own.
class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(writable.str());
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        engine::setLogSink([this](std::string_view line) { diagnostics.emplace_back(line); });
        using engine::SceneReader;
        SceneReader::registerReader(std::string(BuyScreenController::NAME), [] { return BuyScreenController::getInstance(); });
        SceneReader::registerReader(std::string(BonusCollectNewReader::NAME), [] { return BonusCollectNewReader::getInstance(); });
        SceneReader::registerReader(std::string(BalanceNodeReader::NAME), [] { return BalanceNodeReader::getInstance(); });
        SceneReader::registerReader(std::string(PlayerNodeController::NAME), [] { return PlayerNodeController::getInstance(); });
        SceneReader::registerReader(std::string(LevelNodeReader::NAME), [] { return LevelNodeReader::getInstance(); });
        // No game server answers: port 1 on this machine refuses at once.
        DeploymentSettings settings;
        settings.baseAddress = "http://127.0.0.1:1/";
        DeploymentSettings::install(settings);
        // A profile in memory that saves into the writable folder, without the server calls a load starts.
        hub()->getCurrentGameData();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
    }
    void TearDown() override { engine::setLogSink(nullptr); }

    PlayerDataManager* hub() { return PlayerDataManager::getInstance(); }
    Player* player() { return hub()->getCurrentPlayerData(); }

    // The scene file's tree, on stage; null (and a failed check) when it cannot be read.
    template <class T = engine::Node> T* load(const std::string& file) {
        auto node = engine::SceneReader::createNode(file);
        EXPECT_NE(node, nullptr) << file;
        if (!node)
            return nullptr;
        auto* raw = node.get();
        scene->addChild(node);
        auto* typed = dynamic_cast<T*>(raw);
        EXPECT_NE(typed, nullptr) << file;
        return typed;
    }

    template <class T = engine::Node> static T* child(engine::Node* root, std::string_view name) {
        return dynamic_cast<T*>(engine::ui::Helper::seekNodeByName(root, name));
    }

    TempDir writable;
    engine::testing::Pump pump;
    engine::RefPtr<engine::Scene> scene;
    std::vector<std::string> diagnostics;
};
