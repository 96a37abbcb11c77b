#pragma once

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/testing/Pump.h"

#include <gtest/gtest.h>

// A test that starts with a scene running on a 1334 x 750 view, one frame after it entered.
class RunningSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Pump::setUpView({1334, 750});
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        pump.frame();
    }

    engine::testing::Pump pump;
    engine::RefPtr<engine::Scene> scene;
};
