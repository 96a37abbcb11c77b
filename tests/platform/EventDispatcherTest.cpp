/*
 * Checks who hears an event, in which order, and when a listener falls silent, for custom events,
 * touches and the back key. Touch tests build overlapping or separate nodes with addNode, attach
 * recording listeners with listenTouches, tap through the pump and compare the shared vector heard
 * with the expected sequence. Scene-graph listeners depend on their node being in the running
 * scene, so nodes are hung under it before anything is dispatched, and taking a node off the stage
 * is enough to silence its listeners.
 */
#include "RunningSceneTest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class EventDispatcherTest : public RunningSceneTest {
protected:
    RefPtr<Node> addNode(Node* parent, int z = 0, Rect box = {0, 0, 100, 100}) {
        auto node = Node::create();
        node->setContentSize(box.size);
        node->setPosition(box.origin);
        parent->addChild(node, z);
        return node;
    }

    // A touch listener on `node` that claims touches inside it and records what it heard.
    RefPtr<EventListenerTouchOneByOne> listenTouches(Node* node, const std::string& name, bool swallow) {
        auto listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The return value is the claim: true means this listener will also hear the end of the
        // touch and, if it swallows, that the listeners behind it are not asked. The point is
        // converted to the node's own space, so the test against (0, 0, width, height) works
        // wherever the node stands. A refusal is recorded as "passed", which shows that the
        // listener was asked.
        listener->onTouchBegan = [this, node, name](Touch* touch, Event*) {
            Vec2 local = node->convertToNodeSpace(touch->getLocation());
            bool inside =
                Rect(0, 0, node->getContentSize().width, node->getContentSize().height).containsPoint(local);
            heard.push_back(name + (inside ? " began" : " passed"));
            return inside;
        };
        listener->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + " ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    std::vector<std::string> heard;
};

// Negative priorities run first, then the scene-graph listeners, then positive priorities in
// rising order. addCustomEventListener takes no priority and lands after the scene graph but ahead
// of 2. The listeners are added in a scrambled order, so the result cannot come from the order of
// arrival.
TEST_F(EventDispatcherTest, CustomEventsGoByFixedPriorityAroundSceneGraphListenersFrontToBack) {
    auto back = addNode(scene, 0);
    auto front = addNode(scene, 1);
    auto record = [this](std::string name) { return [this, name](EventCustom*) { heard.push_back(name); }; };
    dispatcher()->addEventListenerWithFixedPriority(EventListenerCustom::create("PING", record("fixed 2")),
                                                    2);
    dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerCustom::create("PING", record("back")),
                                                         back);
    dispatcher()->addEventListenerWithFixedPriority(EventListenerCustom::create("PING", record("fixed -1")),
                                                    -1);
    dispatcher()->addCustomEventListener("PING", record("fixed 1"));
    dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerCustom::create("PING", record("front")),
                                                         front);
    dispatcher()->addCustomEventListener("OTHER", record("other"));
    dispatcher()->dispatchCustomEvent("PING");
    EXPECT_EQ(heard, (std::vector<std::string>{"fixed -1", "front", "back", "fixed 1", "fixed 2"}));
}

TEST_F(EventDispatcherTest, PassesTheUserData) {
    int payload = 42;
    void* received = nullptr;
    dispatcher()->addCustomEventListener("DATA",
                                         [&](EventCustom* event) { received = event->getUserData(); });
    dispatcher()->dispatchCustomEvent("DATA", &payload);
    EXPECT_EQ(received, &payload);
}

TEST_F(EventDispatcherTest, RemovesListenersByName) {
    int sockets = 0, internet = 0;
    dispatcher()->addCustomEventListener("SOCKETNOTCONNECTED", [&](EventCustom*) { ++sockets; });
    // A second listener under the same name: removal by name has to take both and leave the other
    // name alone.
    dispatcher()->addCustomEventListener("SOCKETNOTCONNECTED", [&](EventCustom*) { ++sockets; });
    dispatcher()->addCustomEventListener("INTERNETNOTCONNECTED", [&](EventCustom*) { ++internet; });
    dispatcher()->removeCustomEventListeners("SOCKETNOTCONNECTED");
    dispatcher()->dispatchCustomEvent("SOCKETNOTCONNECTED");
    dispatcher()->dispatchCustomEvent("INTERNETNOTCONNECTED");
    EXPECT_EQ(sockets, 0);
    EXPECT_EQ(internet, 1);
    EXPECT_FALSE(dispatcher()->hasEventListener("SOCKETNOTCONNECTED"));
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringADispatchAreSafe) {
    EventListenerCustom* second = nullptr;
    // In its one call this listener removes the one that is next in line, adds a new one, and then
    // removes by name whatever is left, itself included. The second listener must therefore be
    // skipped within the running dispatch, and the added one is gone before it can hear anything.
    // The second dispatch finds nobody, so "first" stays the only entry. The variable second is
    // captured by reference because it is assigned only after this listener is registered.
    dispatcher()->addCustomEventListener("EVT", [&](EventCustom*) {
        heard.push_back("first");
        dispatcher()->removeEventListener(second);
        dispatcher()->addCustomEventListener("EVT", [&](EventCustom*) { heard.push_back("added"); });
        dispatcher()->removeCustomEventListeners("EVT");
    });
    second = dispatcher()->addCustomEventListener("EVT", [&](EventCustom*) { heard.push_back("second"); });
    dispatcher()->dispatchCustomEvent("EVT");
    dispatcher()->dispatchCustomEvent("EVT");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(EventDispatcherTest, DeliversNothingWhileDisabledAndAnswersOtherThreads) {
    int heardCount = 0;
    dispatcher()->addCustomEventListener("EVT", [&](EventCustom*) { ++heardCount; });
    // An event sent while disabled is dropped, not kept for later: after enabling, the count goes
    // to 1 and not to 2.
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchCustomEvent("EVT");
    EXPECT_EQ(heardCount, 0);
    std::atomic<bool> sawEnabled = false;
    // Reads the enabled flag from another thread while the main thread changes it. The join below
    // returns only if the poller gets to see the change.
    std::thread poller([&] {
        while (!dispatcher()->isEnabled())
            std::this_thread::yield();
        sawEnabled = true;
    });
    dispatcher()->setEnabled(true);
    poller.join();
    EXPECT_TRUE(sawEnabled);
    dispatcher()->dispatchCustomEvent("EVT");
    EXPECT_EQ(heardCount, 1);
}

// The same event is sent before the node joins the scene, while it is there and after it has left.
// Only the middle one counts, although the listener is never removed explicitly.
TEST_F(EventDispatcherTest, SceneGraphListenersHearOnlyWhileTheirNodeIsOnStage) {
    auto node = Node::create();
    int count = 0;
    dispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("EVT", [&](EventCustom*) { ++count; }), node);
    dispatcher()->dispatchCustomEvent("EVT");
    scene->addChild(node);
    dispatcher()->dispatchCustomEvent("EVT");
    node->removeFromParent();
    dispatcher()->dispatchCustomEvent("EVT");
    EXPECT_EQ(count, 1);
}

TEST_F(EventDispatcherTest, TouchesGoFrontToBackAndASwallowingClaimStopsThem) {
    struct Case {
        const char* label;
        bool frontSwallows;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"swallowing", true, {"front began", "front ended"}},
        {"not swallowing", false, {"front began", "back began", "front ended", "back ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto layer = addNode(scene);
        // Both nodes have the same local order and the same box, so the one added later, front, is
        // in front and is asked first. Whether it swallows decides if back hears the tap at all.
        auto back = addNode(layer, 0);
        auto front = addNode(layer, 0);
        listenTouches(back, "back", true);
        listenTouches(front, "front", c.frontSwallows);
        heard.clear();
        pump.tap(front);
        EXPECT_EQ(heard, c.heard);
        // Silences this round's listeners, which would otherwise hear the next round's tap as
        // well.
        layer->removeFromParent();
    }
}

// The four nodes cover the same area and none of their listeners swallows, so one tap reaches them
// all and shows the full order. The global order of 1 beats a local order of -3, 9 beats 5, and
// between the two fives the later arrival wins. Listeners are added in exactly the reverse of the
// expected order.
TEST_F(EventDispatcherTest, GlobalZOrderBeatsLocalZOrderWhichBeatsArrival) {
    auto first = addNode(scene, 5);
    auto second = addNode(scene, 5);
    auto low = addNode(scene, 9);
    auto global = addNode(scene, -3);
    global->setGlobalZOrder(1);
    for (auto [node, name] : {std::pair{first.get(), "first"},
                              {second.get(), "second"},
                              {low.get(), "z9"},
                              {global.get(), "global"}})
        listenTouches(node, name, false);
    pump.tap(first);
    EXPECT_EQ(heard, (std::vector<std::string>{"global began", "z9 began", "second began", "first began",
                                               "global ended", "z9 ended", "second ended", "first ended"}));
}

// The boxes span x from 0 to 100 and from 200 to 300, so a tap on the right one misses the left.
// The left listener is still asked, since nothing swallowed the touch, but having refused it does
// not hear the end.
TEST_F(EventDispatcherTest, OnlyTheListenersThatClaimedATouchHearItsEnd) {
    auto left = addNode(scene, 0, {0, 0, 100, 100});
    auto right = addNode(scene, 0, {200, 0, 100, 100});
    listenTouches(left, "left", false);
    listenTouches(right, "right", false);
    pump.tap(right);
    EXPECT_EQ(heard, (std::vector<std::string>{"right began", "left passed", "right ended"}));
}

TEST_F(EventDispatcherTest, ButtonsTakeTouchesOnlyWhenEnabledVisibleAndHit) {
    auto panel = addNode(scene);
    auto button = ui::Button::create();
    button->setContentSize({80, 40});
    button->setPosition({50, 50});
    panel->addChild(button);
    std::vector<ui::Widget::TouchEventType> events;
    button->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType type) { events.push_back(type); });
    using Type = ui::Widget::TouchEventType;
    struct Case {
        const char* label;
        std::function<void()> arrange;
        std::vector<Type> events;
    };
    const Case cases[] = {
        {"a plain tap", [] {}, {Type::BEGAN, Type::ENDED}},
        {"touch disabled", [&] { button->setTouchEnabled(false); }, {}},
        {"disabled", [&] { button->setEnabled(false); }, {}},
        {"hidden parent", [&] { panel->setVisible(false); }, {}},
        {"dimmed but enabled", [&] { button->setBright(false); }, {Type::BEGAN, Type::ENDED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        events.clear();
        pump.tap(button);
        EXPECT_EQ(events, c.events);
        // The cases share one button and one panel, so whatever a case switched off is switched on
        // again before the next.
        button->setTouchEnabled(true);
        button->setEnabled(true);
        button->setBright(true);
        panel->setVisible(true);
    }
    events.clear();
    // Starts inside the 80x40 button and ends far outside it. The button keeps the touch it took
    // and reports the release as CANCELED instead of ENDED.
    pump.touchBegan(button->convertToWorldSpace({10, 10}));
    pump.touchMoved({600, 600});
    pump.touchEnded();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::CANCELED}));
}

TEST_F(EventDispatcherTest, KeyboardListenersHearTheBackKeyAsCodeSix) {
    auto listener = EventListenerKeyboard::create();
    std::vector<int> released;
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        // Compares the plain number, so renumbering the enum breaks this test even where the code
        // still compiles.
        released.push_back(static_cast<int>(code));
    };
    auto node = addNode(scene);
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    pump.press(EventKeyboard::KeyCode::KEY_BACK);
    pump.release(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(released, std::vector<int>{6});
}

} // namespace
