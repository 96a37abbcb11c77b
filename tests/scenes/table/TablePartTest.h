#pragma once

#include "RecordingController.h"
#include "online/GameState.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/testing/Pump.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A table part on a small node tree: a running scene holding `root`, the game's scene files on
// the search path, diagnostics captured, a recording controller over a table model.
class TablePartTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        files->setWritablePath(folder.str());
        engine::setLogSink([this](std::string_view line) { diagnostics.emplace_back(line); });
        scene = engine::Scene::create();
        root = engine::Node::create();
        root->setName("Table");
        scene->addChild(root);
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
        recorder.table = &table;
    }
    void TearDown() override { engine::setLogSink(nullptr); }

    // A child of `parent` made from a scene file (or an empty node), named and placed.
    engine::Node* add(engine::Node* parent, const std::string& name, engine::Vec2 position = {},
                      const std::string& file = "") {
        auto node = file.empty() ? engine::Node::create() : engine::SceneReader::createNode(file);
        EXPECT_TRUE(node) << file;
        node->setName(name);
        node->setPosition(position);
        parent->addChild(node);
        return node.get();
    }

    TempDir folder;
    engine::testing::Pump pump;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> root;
    GameState table;
    RecordingController recorder;
    std::vector<std::string> diagnostics;
};
