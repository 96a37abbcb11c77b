// Frame times of the software renderer at the phone's design size, beside the headless frame of
// the same tree: the loading scene, and a table-sized tree (150 cards, 30 labels, 3 clipping nodes).

#include "app/SceneReaders.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/testing/Pump.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace engine;

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;
constexpr float kFrame = 1.0f / 60;
constexpr int kSprites = 150;
constexpr int kTexts = 30;
constexpr int kClips = 3;

void setUp() {
    static bool done = [] {
        FileUtils::getInstance()->addSearchPath(std::string(KESTREL_SOURCE_DIR) + "/res/");
        registerSceneReaders();
        return true;
    }();
    (void)done;
    testing::Pump::setUpView({kWidth, kHeight});
}

std::string cardFace(int index) {
    char name[64];
    std::snprintf(name, sizeof name, "Cards/Graphics And Particles/Card1/%02d.png", index % 52 + 1);
    return name;
}

// A table: felt, four fanned hands, a deck and discard pile, meld rows, seats with names and
// chip counts, and three clipped parts (two round avatars, a spread box shown outside a notch).
RefPtr<Scene> tableScene() {
    auto scene = Scene::create();
    auto felt = ui::ImageView::create("Backgroud/Graphics And Particles/Background2.jpg");
    felt->setContentSize({kWidth, kHeight});
    felt->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(felt);

    int sprites = 0;
    auto card = [&](Node* parent, Vec2 position, float rotation, float scale) {
        auto sprite = Sprite::create(cardFace(sprites++));
        sprite->setPosition(position);
        sprite->setRotation(rotation);
        sprite->setScale(scale);
        parent->addChild(sprite);
        return sprite.get();
    };
    // Hands: the player's at full size, three opponents' smaller and fanned.
    for (int hand = 0; hand < 4; ++hand) {
        auto fan = Node::create();
        fan->setPosition(hand == 0 ? Vec2(667, 110) : Vec2(250 + 420 * (hand - 1), 620));
        scene->addChild(fan);
        for (int i = 0; i < 11; ++i)
            card(fan, {(i - 5) * (hand == 0 ? 62.0f : 24.0f), 0}, hand == 0 ? 0 : (i - 5) * 6.0f,
                 hand == 0 ? 1.0f : 0.55f);
    }
    // Deck and discard pile, meld rows.
    for (int i = 0; i < 20; ++i)
        card(scene, {560 + i * 0.5f, 380 + i * 0.5f}, 0, 0.8f);
    card(scene, {760, 380}, 4, 0.8f);
    while (sprites < kSprites - kClips * 4) {
        int row = (sprites - 65) / 14;
        card(scene, {180 + ((sprites - 65) % 14) * 70.0f, 260 + row * 18.0f}, 0, 0.5f);
    }
    // Clipped parts, four sprites each.
    for (int i = 0; i < kClips; ++i) {
        auto stencil = DrawNode::create();
        if (i < 2)
            stencil->drawDot({0, 0}, 48, {1, 1, 1, 1});
        else
            stencil->drawSolidRect({-120, -40}, {120, 40}, {1, 1, 1, 1});
        auto clipping = ClippingNode::create(stencil);
        clipping->setInverted(i == 2);
        clipping->setPosition(i < 2 ? Vec2(90 + 1150 * i, 420) : Vec2(667, 520));
        scene->addChild(clipping);
        for (int j = 0; j < 4; ++j)
            card(clipping, {(j - 1.5f) * 40, 0}, j * 10.0f, 0.7f);
    }
    // Labels: names, chip counts, scores, the turn timer.
    for (int i = 0; i < kTexts; ++i) {
        auto label = ui::Text::create(i % 3 == 0   ? "Player " + std::to_string(i)
                                      : i % 3 == 1 ? std::to_string(1000 * (i + 1)) + " chips"
                                                   : "Deadwood " + std::to_string(i),
                                      "fonts/Roboto-Bold.ttf", 18 + i % 4 * 4);
        label->setTextColor({255, 255, 255, 255});
        label->setPosition(60 + (i % 6) * 240.0f, 40 + (i / 6) * 150.0f);
        if (i % 2)
            label->setContentSize({180, 40});
        scene->addChild(label);
    }
    // Something moves every frame, as on a real table.
    scene->getChildren()[1]->runAction(RepeatForever::create(RotateBy::create(1, 30)));
    return scene;
}

RefPtr<Scene> loaderScene() {
    auto scene = Scene::create();
    auto root = SceneReader::createNode("LoaderScene/LoaderScene.csb");
    root->setContentSize(Director::getInstance()->getVisibleSize());
    root->doLayout();
    scene->addChild(root);
    return scene;
}

// Frames of the running scene, drawn when `drawn`, headless otherwise.
void runFrames(benchmark::State& state, RefPtr<Scene> scene, bool drawn) {
    auto* director = Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    render::Renderer renderer(kWidth, kHeight);
    if (drawn) {
        director->setRenderTarget(&renderer);
        director->mainLoop(kFrame); // the first frame decodes the pictures and lays out the texts
    }
    for (auto _ : state)
        director->mainLoop(kFrame);
    director->setRenderTarget(nullptr);
    size_t nodes = 0;
    scene->visit([&nodes](Node*) { ++nodes; });
    state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_LoaderScene(benchmark::State& state) {
    setUp();
    runFrames(state, loaderScene(), true);
}

void BM_LoaderSceneHeadless(benchmark::State& state) {
    setUp();
    runFrames(state, loaderScene(), false);
}

void BM_Table(benchmark::State& state) {
    setUp();
    runFrames(state, tableScene(), true);
}

void BM_TableHeadless(benchmark::State& state) {
    setUp();
    runFrames(state, tableScene(), false);
}

} // namespace

BENCHMARK(BM_LoaderScene)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoaderSceneHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Table)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TableHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
