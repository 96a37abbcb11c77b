/*
 * These tests build small node trees and check who owns a child, the order of drawing, the
 * conversion between coordinate spaces, and what happens on entering or leaving a running scene.
 * Tests that need a stage set up a view, hand a scene to the Director and pump one frame before
 * they look at the result. The last test checks that nodes are bound to the main thread.
 */
#include "TrackedNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/testing/Pump.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> result;
    for (const auto& child : parent.getChildren())
        result.push_back(child->getName());
    return result;
}

TEST(Node, AParentOwnsItsChildren) {
    bool destroyed = false;
    auto parent = Node::create();
    parent->addChild(TrackedNode::create(destroyed));
    EXPECT_FALSE(destroyed);
    // This second reference keeps the child alive after the parent lets go, so destruction has to
    // wait for kept.reset().
    RefPtr<Node> kept = parent->getChildren().front();
    parent->removeAllChildren();
    EXPECT_FALSE(destroyed) << "still held by the test";
    kept.reset();
    EXPECT_TRUE(destroyed);
    parent->addChild(TrackedNode::create(destroyed));
    // The flag is still true from the first child, so it is cleared before the parent, and with it
    // the second child, is released.
    destroyed = false;
    parent.reset();
    EXPECT_TRUE(destroyed);
}

TEST(Node, ChildrenDrawByZOrderThenOrderOfArrival) {
    auto parent = Node::create();
    for (auto [name, z] : {std::pair{"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", -1}})
        parent->addChild(Node::create(), z, std::string(name));
    // Children with equal z-order keep their order of arrival: b and e at -1, a and c at 0, d at
    // 2.
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
    parent->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "e", "c", "a", "d"}))
        << "a new z-order arrives anew";
    std::vector<std::string> visited;
    // Children below zero are visited before the parent itself, the others after it.
    parent->visit([&](Node* node) { visited.push_back(node == parent.get() ? "parent" : node->getName()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"b", "e", "parent", "c", "a", "d"}));
}

TEST(Node, ConvertsBetweenNodeAndWorldSpace) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);
    parent->addChild(child);
    // (20, 10) is the anchor of the 40 x 20 child, so it lands on the child's position (10, 10)
    // and in the world on 100 + 2 * 10 and 50 + 2 * 10.
    Vec2 centre = child->convertToWorldSpace({20, 10});
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 70, 1e-4);
    // The corner lies (-20, -10) from the anchor. Turned clockwise that is (-10, 20), so (0, 30)
    // in the parent and (100, 110) in the world.
    Vec2 corner = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 100, 1e-4) << "a clockwise quarter turn takes the lower left corner up";
    EXPECT_NEAR(corner.y, 110, 1e-4);
    Vec2 back = child->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // The box is in the parent's space, without its scale: the turned child is 20 wide and 40 high
    // around (10, 10).
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 20, 1e-4);
    EXPECT_NEAR(box.getMinY(), -10, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 30, 1e-4);
}

TEST(Node, EntersAndLeavesTheStageWithItsScene) {
    engine::testing::Pump::setUpView({1334, 750});
    auto scene = Scene::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    child->addChild(grandchild);
    scene->addChild(child);
    EXPECT_FALSE(grandchild->isRunning());
    Director::getInstance()->runWithScene(scene);
    engine::testing::Pump().frame();
    EXPECT_TRUE(grandchild->isRunning());
    EXPECT_EQ(grandchild->getScene(), scene.get());
    child->removeFromParent();
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_EQ(grandchild->getScene(), nullptr);
}

TEST(Node, RemovingWithCleanupStopsActionsButKeepingThemIsPossible) {
    engine::testing::Pump::setUpView({1334, 750});
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    engine::testing::Pump pump;
    pump.frame();
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(MoveTo::create(1, {10, 0}));
    node->removeFromParentAndCleanup(false);
    // Without cleanup the action stays with the detached node, which the local reference keeps
    // alive. The plain removeFromParent further down does clean up.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(NodeDeathTest, DebugBuildsStopNodesTouchedOffTheMainThread) {
    Director::getInstance();
    auto node = Node::create();
    // With NDEBUG defined this macro just runs the statement and expects no death. Otherwise the
    // process must die with "main thread" in its error output.
    EXPECT_DEBUG_DEATH(std::thread([&] { node->setPosition(1, 1); }).join(), "main thread");
}

} // namespace
