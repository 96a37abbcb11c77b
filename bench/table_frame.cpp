// The busiest second of a three-player table on the real table scene: the deal with its flips,
// both opponents' fans, the player's and an opponent's countdown and every glow of a turn,
// measured frame by frame. Headless (the library's update only) and with the renderer attached.

#include "../tests/support/TempDir.h"
#include "online/MultiplayerGameController.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/testing/Pump.h"
#include "platform/render/Renderer.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/Decks.h"
#include "scenes/table/SpreadHitButtons.h"
#include "scenes/table/TurnTimers.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerTable = 60;
constexpr int kWidth = 1334;
constexpr int kHeight = 750;

void prepareOnce() {
    static TempDir folder;
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(folder.str());
    files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
    files->setSearchPaths({"res"});
    engine::testing::Pump::setUpView({kWidth, kHeight});
    PlayerDataManager::getInstance()->getCurrentGameData();
}

// A fresh table scene with three players dealt, in the frame the deal's flips start, with both
// countdowns and the turn's glows running.
struct BusyTable {
    std::shared_ptr<MultiplayerGameController> controller = std::make_shared<MultiplayerGameController>();
    engine::RefPtr<GameScene> scene = GameScene::create();

    BusyTable() {
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        director->mainLoop(kFrame);
        scene->setController(controller.get());
        controller->playResponseSuccess(scene.get());
        controller->joinRoomPush(12, 500, 1200);
        controller->opponentProfileDetails(3, "Ann", 4, 31, "Avatar/Avtatar2/Graphics And Particles/f2.png");
        controller->opponentProfileDetails(1, "Bob", 7, 32, "Avatar/Avtatar2/Graphics And Particles/m3.png");
        controller->onTableJoin(12, 2);
        controller->onDealCards("33", "34,35,36,37,38", {{2, "1,2,3,4,22,39,44"}, {3, "14,15,16,46,47,48,49"},
                                                        {1, "17,18,19,20,21,23,24"}},
                                3);
        // The deal waits 0.3 s before the pot and cards appear; the flips follow.
        while (scene->state().handCardNodes.empty())
            director->mainLoop(kFrame);
        for (int i = 0; i < 30; ++i)
            director->mainLoop(kFrame);
        scene->timers().startPlayer();
        scene->timers().startOpponent(2);
        scene->decks().showSelectorGlows();
        scene->decks().showDrawHints();
        scene->spreadHitButtons().checkAndShowTapToSpread();
    }
};

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

void runTable(benchmark::State& state, bool drawn) {
    prepareOnce();
    auto* director = engine::Director::getInstance();
    render::Renderer renderer(kWidth, kHeight);
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<BusyTable>();
        if (drawn)
            director->setRenderTarget(&renderer);
        state.ResumeTiming();
        for (int i = 0; i < kFramesPerTable; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMicroseconds();
            director->mainLoop(kFrame);
            frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            cpuFrames.push_back(threadCpuMicroseconds() - cpuStart);
        }
        state.PauseTiming();
        director->setRenderTarget(nullptr);
        table.reset();
        state.ResumeTiming();
    }
    state.counters["median_us"] = percentile(frames, 0.5);
    state.counters["p99_us"] = percentile(frames, 0.99);
    state.counters["worst_us"] = percentile(frames, 1.0);
    // On a loaded machine the wall-clock worst frame is mostly time spent preempted.
    state.counters["cpu_median_us"] = percentile(cpuFrames, 0.5);
    state.counters["cpu_worst_us"] = percentile(cpuFrames, 1.0);
    state.counters["frames"] = static_cast<double>(frames.size());
}

void BM_TableFrameUpdate(benchmark::State& state) {
    runTable(state, false);
}

void BM_TableFrameRendered(benchmark::State& state) {
    runTable(state, true);
}

} // namespace

BENCHMARK(BM_TableFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TableFrameRendered)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
