// Leaderboard answers from the game server go into the leaderboard panel of the real scene file:
// whatever the answer, the panel shows what is valid and nothing breaks. Picture links stay on
// this machine's loopback.
#include "app/SceneReaders.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/testing/Pump.h"
#include "ui/leaderboard/LeaderBoardFinal.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <rapidjson/document.h>
#include <string>

namespace {

LeaderBoardFinal& preparedPanel() {
    static LeaderBoardFinal* panel = [] {
        char folder[] = "/tmp/kestrel-fuzz-leaderboard-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(std::string(folder) + "/");
        // The program lives in build/<preset>/fuzz/ of the source tree.
        std::error_code error;
        auto source = std::filesystem::canonical("/proc/self/exe", error).parent_path().parent_path().parent_path().parent_path();
        files->setSearchPaths({(source / "res").string() + "/", "res/"});
        engine::setLogSink([](std::string_view) {});
        engine::HttpClient::getInstance()->setLoopbackOnly(true);
        engine::testing::Pump::setUpView({1334, 750});
        registerSceneReaders();
        auto node = engine::SceneReader::createNode("Leaderboard/Leaderboard.csb");
        auto* made = dynamic_cast<LeaderBoardFinal*>(node.get());
        if (!made)
            std::abort();
        auto scene = engine::Scene::create();
        scene->addChild(node);
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::Pump().frame();
        made->setVisible(true);
        return made;
    }();
    return *panel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto& panel = preparedPanel();
    rapidjson::Document answer;
    answer.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    panel.onLeaderboardLoadComplete(answer);
    engine::MainThreadQueue::getInstance().drain();
    return 0;
}
