#pragma once

#include "TempDir.h"
#include "app/SceneReaders.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "ui/PanelKit.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

// A lobby-like running scene on a 1334 x 750 view with the real resources, a fresh writable
// folder and the desktop shell, into which a test loads one panel's scene file.
class LobbyPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Pump::setUpView({1334, 750});
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(writable.str());
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        desktop.install();
        shell::installMainActivity(desktop);
        registerSceneReaders();
        scene = engine::Scene::create();
        scene->setContentSize({1334, 750});
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
    }

    // The panel built from `file`, on stage, one frame after it entered.
    template <class Panel> Panel* load(const std::string& file) {
        auto node = engine::SceneReader::createNode(file);
        auto* panel = dynamic_cast<Panel*>(node.get());
        if (!panel) {
            ADD_FAILURE() << file << " did not make the panel";
            return nullptr;
        }
        node->setPosition(667, 375);
        scene->addChild(node);
        pump.frame();
        return panel;
    }

    template <class T = engine::Node> T* at(engine::Node* root, std::string_view path) {
        auto* node = dynamic_cast<T*>(panelkit::lookup(root, path));
        EXPECT_NE(node, nullptr) << path;
        return node;
    }

    // Counts the application events of a name raised from now on.
    int& countEvents(const std::string& name) {
        auto& count = eventCounts[name];
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [&count](engine::EventCustom*) { ++count; });
        return count;
    }

    std::vector<std::string> trackedEvents() const {
        std::vector<std::string> names;
        for (const auto& call : desktop.callsTo(shell::mainActivityClassPath, "trackEvent"))
            names.push_back(std::get<std::string>(call.arguments.at(0)));
        return names;
    }

    TempDir writable;
    shell::DesktopShell desktop;
    engine::testing::Pump pump;
    engine::RefPtr<engine::Scene> scene;
    std::map<std::string, int> eventCounts;
};
