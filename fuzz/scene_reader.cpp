// Any scene file either builds or gives an empty result with a diagnostic; what builds can be
// put on stage, its timeline played and the result drawn without harm.

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/testing/Pump.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Writes each input to one temporary file, builds a node tree and a timeline from it and, if both
// succeed, plays and draws them in the running scene. sceneFolder does the one-time setup, while
// the reader and handler supply a plain node and an idle click callback when a file asks for them.
// The node and the render target are detached at the end, so they do not carry over to the next
// input.
class FuzzReader : public engine::NodeReader {
public:
    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo&) override {
        return engine::Node::create();
    }
};

class FuzzHandler : public engine::WidgetCallBackHandlerProtocol {
public:
    // The same idle callable is returned for whichever name the file gives, so a click has
    // something to call.
    engine::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string&) override {
        return [](engine::Ref*) {};
    }
};

const std::string& sceneFolder() {
    static const std::string folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("kestrel-fuzz-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        engine::FileUtils::getInstance()->addSearchPath(path.string() + "/", true);
        engine::setLogSink([](std::string_view) {});
        // Static because the registered lambda hands out its address after this setup has
        // returned.
        static FuzzReader reader;
        engine::SceneReader::registerReader("FuzzReader", [] { return &reader; });
        engine::testing::Pump::setUpView({1334, 750});
        auto scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::Pump().frame();
        return path.string() + "/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = sceneFolder();
    std::ofstream(folder + "Fuzz.csb", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    // Each input reuses the name Fuzz.csb, so a cached earlier file could otherwise be built
    // instead. The temporary stream above closes at the end of its statement, before the file is
    // read.
    engine::SceneReader::purgeCache();
    FuzzHandler handler;
    auto node = engine::SceneReader::createNode("Fuzz.csb", &handler);
    auto timeline = engine::SceneReader::createTimeline("Fuzz.csb");
    if (!node || !timeline)
        return 0;
    auto* scene = engine::Director::getInstance()->getRunningScene();
    scene->addChild(node);
    node->runAction(timeline);
    timeline->setFrameEventCallFunc([](engine::Frame* frame) {
        // A null frame fails the cast too, so it aborts like a frame of another type.
        if (!dynamic_cast<engine::EventFrame*>(frame))
            std::abort();
    });
    timeline->gotoFrameAndPlay(0, timeline->getDuration(), true);
    // Drawn small: pictures named in the file may be missing or broken, stencils odd, sizes wild.
    static render::Renderer renderer(64, 48);
    auto* director = engine::Director::getInstance();
    director->setRenderTarget(&renderer);
    engine::testing::Pump pump;
    pump.advance(0.1);
    // The advance may cover only the start of a long timeline, so this jump gets the last frame
    // drawn as well.
    timeline->gotoFrameAndPause(timeline->getDuration());
    pump.frame();
    director->setRenderTarget(nullptr);
    node->removeFromParent();
    return 0;
}
