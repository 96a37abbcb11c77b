/*
 * Runs the practice scene inside a test and lets the test look at it by node name. SetUp() points
 * the engine at the resources and starts collecting log lines and analytics events. start() then
 * sets the view, runs the scene and stores the pointer that root(), node() and the queries built
 * on them dereference, so it has to come before them. A test with its own scene file calls
 * writeScene() before start(), so that the scene is built from that file.
 */
#pragma once

#include "TempDir.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Text.h"
#include "platform/engine/Widget.h"
#include "platform/engine/testing/Pump.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/JniRegistry.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/practice/PracticeScene.h"
#include "scenes/practice/PracticeScript.h"
#include "services/LpIosBridge.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The practice table running from the scene files in res/ on a view of the given size, with the
// player's balance at 1000 and the analytics events of the shell recorded.
class PracticeSceneFixture : public ::testing::Test {
protected:
    static constexpr int START_BALANCE = 1000;

    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(writable.str());
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        engine::setLogSink([this](std::string_view line) { diagnostics.emplace_back(line); });
        engine::JniRegistry::getInstance().registerStaticMethod(
            LpIosBridge::MAIN_ACTIVITY_CLASS, "trackEvent", "(Ljava/lang/String;)V",
            [this](JNIEnv*, std::span<const jvalue> arguments) {
                events.push_back(engine::JniHelper::jstring2string(static_cast<jstring>(arguments[0].l)));
                return jvalue{};
            });
        // The player data is a singleton shared by the tests of the process, so the balance is set
        // again for each test.
        players()->getCurrentPlayerData()->setBalance(START_BALANCE);
    }
    void TearDown() override {
        // Both callbacks capture this fixture, which is destroyed after the test, so they are
        // taken out first; a later event or log line would otherwise write into a vector that is
        // gone.
        engine::JniRegistry::getInstance().removeStaticMethod(LpIosBridge::MAIN_ACTIVITY_CLASS, "trackEvent",
                                                              "(Ljava/lang/String;)V");
        engine::setLogSink(nullptr);
    }

    static PlayerDataManager* players() { return PlayerDataManager::getInstance(); }
    static int balance() { return players()->getCurrentPlayerData()->getBalance(); }

    // Scene files written by the test are found before those of res/.
    void writeScene(const std::string& file, const std::string& content) {
        std::filesystem::create_directories((resources.path() / file).parent_path());
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before a scene reads it.
        std::ofstream(resources.path() / file) << content;
        engine::FileUtils::getInstance()->setSearchPaths({resources.str(), "res"});
        // A file of the same name may have been read earlier in the test; the purge makes the next
        // scene read the new content.
        engine::SceneReader::purgeCache();
    }

    void start(engine::Size visible = {1334, 750}) {
        engine::testing::Pump::setUpView(visible);
        engine::Director::getInstance()->runWithScene(PracticeScene::createScene());
        pump.frame();
        practice = PracticeScene::getRunningPractice();
        ASSERT_NE(practice, nullptr);
        ASSERT_NE(practice->getSceneNode(), nullptr);
    }

    engine::Node* root() const { return practice->getSceneNode(); }
    engine::Node* node(std::string_view name) const {
        return engine::ui::Helper::seekNodeByName(root(), name);
    }
    // Gives null for a node that is not a widget, so a test that is unsure asserts on the result
    // before it taps.
    engine::ui::Widget* widget(std::string_view name) const {
        return dynamic_cast<engine::ui::Widget*>(node(name));
    }

    // The script nodes the player may tap now: shown and taking touches.
    std::vector<engine::ui::Widget*> offeredScripts() const {
        std::vector<engine::ui::Widget*> offered;
        // Only direct children of the scene node are looked at; a script node nested deeper would
        // not be found.
        for (const auto& child : root()->getChildren()) {
            auto* script = dynamic_cast<engine::ui::Widget*>(child.get());
            if (script && practice::isScriptName(script->getName()) && script->isVisible() &&
                script->isTouchEnabled())
                offered.push_back(script);
        }
        return offered;
    }

    // Runs the clock until one script node is offered and the timeline rests; null after 20 s.
    engine::ui::Widget* waitForOffer() {
        for (int tenths = 0; tenths < 200; ++tenths) {
            auto offered = offeredScripts();
            // Two nodes offered at once do not count as an offer, nor does one while the timeline
            // still plays. The check comes before the clock moves, so an offer that already stands
            // costs no time.
            if (offered.size() == 1 && !practice->getMainTimeline()->isPlaying())
                return offered.front();
            pump.advance(0.1);
        }
        return nullptr;
    }

    // The hint shown now, empty when none.
    std::string shownHint() const {
        auto* bar = node("HintBar");
        if (!bar || !bar->isVisible())
            return {};
        std::string shown;
        // The visible texts are joined in child order, so callers search for a part of the hint
        // rather than compare the whole.
        for (const auto& child : bar->getChildren())
            if (auto* text = dynamic_cast<engine::ui::Text*>(child.get()); text && text->isVisible())
                shown += text->getString();
        return shown;
    }

    // Takes the middle in the node's own space and converts it: a 100 x 100 node gives (50, 50)
    // before the conversion.
    static engine::Vec2 centre(const engine::Node* node) {
        return node->convertToWorldSpace(
            {node->getContentSize().width / 2, node->getContentSize().height / 2});
    }

    // Whether a pointer (the hint arrow or a draw arrow) is shown within `reach` of the node.
    bool pointedAt(engine::Node* target, float reach = 160) const {
        const engine::Vec2 at = centre(target);
        for (auto name : {"Pointer", "TakeCardLeft", "TakeCardRight"}) {
            auto* pointer = node(name);
            // A scene file may lack some of the pointers, and one that is hidden must not count,
            // however near it lies.
            if (!pointer || !pointer->isVisibleOnScreen())
                continue;
            if (centre(pointer).distance(at) <= reach)
                return true;
        }
        return false;
    }

    // Members are destroyed from the last to the first, so the two folder objects still exist
    // while the pump is destroyed.
    TempDir writable;
    TempDir resources;
    engine::testing::Pump pump;
    // Set by start() and not owned. It belongs to the scene that was started last, so it must not
    // be used once the lobby has replaced that scene.
    PracticeScene* practice = nullptr;
    // Nothing here empties these two lists, so a count covers the whole test, over as many scenes
    // as it starts.
    std::vector<std::string> diagnostics;
    std::vector<std::string> events;
};
