/*
 * Times one main-loop step of 1/60 s over a synthetic tree of twenty card groups. Each group plays
 * its own looping timeline, all of them reading one shared TimelineData, while 200 of the
 * remaining cards run endless action sequences. The tree is built once and has run a frame before
 * the timed loop begins, so the loop only steps a scene already in motion.
 */
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Director.h"
#include "platform/engine/EaseActions.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/testing/Pump.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace engine;

namespace {

constexpr int kGroups = 20;
constexpr int kNodesPerGroup = 24; // with the group roots: 500 nodes
// Each group has 24 - 5 = 19 cards free for actions, so groups 0 to 9 take 190, group 10 takes the
// last 10 and later groups have timeline motion only.
constexpr int kAnimatedNodes = 200;
constexpr float kFrame = 1.0f / 60;

// A looping timeline that moves, fades and turns five children of a group.
std::shared_ptr<const TimelineData> groupTimeline() {
    auto data = std::make_shared<TimelineData>();
    data->duration = 120;
    data->animations = {{"Loop", 0, 119}};
    for (int i = 0; i < 5; ++i) {
        // These names must match those set on the first five cards of a group, since tracks refer
        // to their nodes by name.
        std::string node = "Card" + std::to_string(i);
        data->tracks.push_back(
            {node, TimelineData::Property::POSITION, {{0, 0, 0}, {60, 100, 50}, {119, 0, 0}}});
        data->tracks.push_back({node, TimelineData::Property::OPACITY, {{0, 255}, {119, 0}}});
        data->tracks.push_back({node, TimelineData::Property::ROTATION, {{0, -10}, {119, 10}}});
    }
    data->events = {{30, "", "tick"}, {90, "", "tock"}};
    return data;
}

void BM_EngineFrame(benchmark::State& state) {
    engine::testing::Pump::setUpView({1920, 1080});
    auto scene = Scene::create();
    auto* director = Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop(kFrame);

    int animated = 0;
    int events = 0;
    auto timelineData = groupTimeline();
    for (int group = 0; group < kGroups; ++group) {
        auto root = Node::create();
        root->setName("Group" + std::to_string(group));
        scene->addChild(root, group % 3);
        for (int i = 0; i < kNodesPerGroup; ++i) {
            auto card =
                Sprite::create("Cards/Graphics And Particles/Card1/" + std::to_string(i + 1) + ".png");
            card->setName("Card" + std::to_string(i));
            card->setContentSize({100, 140});
            root->addChild(card, i);
            // Timeline-driven cards are left to the timeline.
            if (i < 5 || animated >= kAnimatedNodes)
                continue;
            ++animated;
            // One round lasts 0.3 + 0.1 + 0.2 + 0.3 = 0.9 s. The second move undoes the first, so
            // cards do not drift away however many frames are run.
            card->runAction(RepeatForever::create(
                Sequence::create(EaseBackOut::create(MoveBy::create(0.3f, {20, 5})), DelayTime::create(0.1f),
                                 Spawn::create(RotateTo::create(0.2f, 15), FadeTo::create(0.2f, 128)),
                                 MoveBy::create(0.3f, {-20, -5}), CallFunc::create([] {}))));
        }
        auto timeline = ActionTimeline::create(timelineData);
        root->runAction(timeline);
        timeline->setFrameEventCallFunc([&events](Frame*) { ++events; });
        timeline->play("Loop", true);
    }
    director->mainLoop(kFrame);

    for (auto _ : state)
        director->mainLoop(kFrame);
    // Each group counts its root as well, 20 * 25 = 500; the scene itself is left out.
    state.counters["nodes"] = kGroups * (kNodesPerGroup + 1);
    state.counters["actions"] = animated;
    state.counters["timelines"] = kGroups;
    benchmark::DoNotOptimize(events);
}

} // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
