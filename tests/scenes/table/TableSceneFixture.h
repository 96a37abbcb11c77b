#pragma once

#include "../../net/NetTestSupport.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/testing/Pump.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/GameScene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The five screens the table is laid out for, by the frame size that picks each file.
struct TableScreen {
    engine::Size frame;
    std::string sceneFile;
};

inline const std::vector<TableScreen>& tableScreens() {
    static const std::vector<TableScreen> screens = {
        {{2048, 1536}, "GameSceneIpad.csb"},
        {{1920, 1080}, "GameScene.csb"},
        {{960, 640}, "AndroidGameScene960x640.csb"},
        {{1280, 800}, "AndroidGameScene1280x800.csb"},
        {{1024, 600}, "AndroidGameScene1024x600.csb"},
    };
    return screens;
}

// Collects every diagnostic line while it lives.
class DiagnosticLines {
public:
    DiagnosticLines() {
        engine::setLogSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~DiagnosticLines() { engine::setLogSink({}); }
    std::vector<std::string> about(std::string_view part) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const auto& line : lines_)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A writable folder, the repository's resources and a view of the given frame size.
class TableSceneEnvironment {
public:
    explicit TableSceneEnvironment(engine::Size frame = {1334, 750}) {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        engine::testing::Pump::setUpView(frame);
        PlayerDataManager::getInstance()->getCurrentGameData();
    }

    WritableFolder folder;
};
