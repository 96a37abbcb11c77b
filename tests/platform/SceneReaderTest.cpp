/*
 * These tests write small JSON scene files into a temporary folder and let SceneReader build node
 * trees and timelines from them. The fixture puts the folder on the search path and collects log
 * lines, so a test can check both the result and the diagnostics. Custom readers supply nodes of
 * their own, and handlers turn callback names from the file into functions. File contents are
 * cached by the reader, so a test that rewrites a file has to purge the cache to see the change.
 */
#include "platform/engine/SceneReader.h"

#include "TempDir.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Helper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/testing/Pump.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

class SceneReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::Pump::setUpView({1334, 750});
        FileUtils::getInstance()->addSearchPath(folder.str(), true);
        setLogSink([this](std::string_view line) { diagnostics.emplace_back(line); });
    }
    // The sink captures the fixture, which is destroyed after this, so it can't stay installed.
    void TearDown() override { setLogSink(nullptr); }

    void write(const std::string& name, const std::string& content) {
        auto path = folder.path() / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the reader opens the file.
        std::ofstream(path) << content;
    }

    // Each test has its own fixture and so its own folder object, which must live as long as files
    // are read from it.
    TempDir folder;
    std::vector<std::string> diagnostics;
};

TEST_F(SceneReaderTest, BuildsATreeWithTypesAndProperties) {
    write("Lobby/Lobby.csb", R"({
      "node": {"name": "Root", "size": [1334, 750], "children": [
        {"type": "Sprite", "name": "Background", "image": "bg.png", "position": [667, 375], "zOrder": -1},
        {"type": "Text", "name": "Title", "text": "Gin", "fontSize": 32, "textColor": [255, 200, 0, 255],
         "anchor": [0, 1], "scale": 2, "rotation": 15, "opacity": 128, "visible": false, "tag": 9},
        {"type": "Button", "name": "PlayBtn", "normal": "play.png", "pressed": "play_on.png",
         "title": "Play", "size": [200, 80], "enabled": false},
        {"name": "Group", "percentPosition": [0.5, 0.25], "children": [{"type": "LoadingBar", "name": "Bar", "percent": 5}]}
      ]}})");
    auto root = SceneReader::createNode("Lobby/Lobby.csb");
    ASSERT_NE(root, nullptr);
    // A well-formed file must be read without a single log line, so a property the reader
    // complains about would fail here.
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(root->getName(), "Root");
    EXPECT_EQ(root->getChildren().front()->getName(), "Background") << "negative z-order draws first";
    // The typed lookup gives a pointer to the requested class, so the null check also covers the
    // type named in the file.
    auto* background = root->getChildByName<Sprite>("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTextureFile(), "bg.png");
    EXPECT_EQ(background->getPosition(), Vec2(667, 375));
    auto* title = root->getChildByName<ui::Text>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Gin");
    EXPECT_EQ(title->getFontSize(), 32);
    EXPECT_EQ(title->getTextColor(), (Color4B{255, 200, 0, 255}));
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(title->getScaleY(), 2);
    EXPECT_EQ(title->getRotation(), 15);
    EXPECT_EQ(title->getOpacity(), 128);
    EXPECT_FALSE(title->isVisible());
    // The tag is a second way to reach the same node, so the two pointers must be equal.
    EXPECT_EQ(root->getChildByTag(9), title);
    auto* play = root->getChildByName<ui::Button>("PlayBtn");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getPressedTextureFile(), "play_on.png");
    EXPECT_EQ(play->getTitleText(), "Play");
    EXPECT_FALSE(play->isEnabled());
    Node* group = root->getChildByName("Group");
    // The percent position takes effect with the layout, which needs the parent's size: 0.5 * 1334
    // = 667 and 0.25 * 750 = 187.5.
    ui::Helper::doLayout(root);
    EXPECT_EQ(group->getPosition(), Vec2(667, 187.5f));
}

TEST_F(SceneReaderTest, ATimelineFromTheFileAnimatesTheTreeFromTheSameFile) {
    // The keyframes of the "visible" track are listed with frame 30 before frame 0, so the result
    // must follow frame numbers and not the order in the file.
    write("Loader.csb", R"({
      "node": {"name": "Root", "children": [{"name": "Logo"}]},
      "timeline": {"animations": [{"name": "LeaveScene", "start": 0, "end": 30}],
        "tracks": [{"node": "Logo", "property": "opacity", "keyframes": [{"frame": 0, "value": 255}, {"frame": 30, "value": 0}]},
                   {"node": "Logo", "property": "visible", "keyframes": [{"frame": 30, "value": false}, {"frame": 0, "value": true}]}],
        "events": [{"frame": 15, "text": "halfway"}]}})");
    auto root = SceneReader::createNode("Loader.csb");
    // Tree and timeline are created by separate calls and are joined only when the root runs the
    // timeline. Tracks name their node, here "Logo", which is looked for in that tree.
    auto timeline = SceneReader::createTimeline("Loader.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 30);
    auto scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);
    engine::testing::Pump pump;
    pump.frame();
    root->runAction(timeline);
    std::vector<std::string> events;
    // The cast relies on the file having event frames as the only source of this callback.
    timeline->setFrameEventCallFunc(
        [&](Frame* frame) { events.push_back(static_cast<EventFrame*>(frame)->getEvent()); });
    bool left = false;
    // Both callbacks are set before play, so neither the event at frame 15 nor the end can be
    // missed.
    timeline->setLastFrameCallFunc([&] { left = true; });
    timeline->play("LeaveScene", false);
    // Thirty frames fit into half a second at 60 frames per second, so this reaches the last
    // frame, where opacity is 0 and the logo hidden.
    pump.advance(0.5);
    EXPECT_TRUE(left);
    EXPECT_EQ(events, std::vector<std::string>{"halfway"});
    EXPECT_EQ(root->getChildByName("Logo")->getOpacity(), 0);
    EXPECT_FALSE(root->getChildByName("Logo")->isVisible());
}

TEST_F(SceneReaderTest, AMissingOrMalformedFileGivesOneDiagnosticAndNothing) {
    struct Case {
        const char* label;
        const char* content; // null: no file
        // Pieces of text that must all occur in the one diagnostic. They name the file or the path
        // of the node, so that the faulty place can be found.
        std::vector<std::string> mentions;
    };
    // A node's path joins names with slashes, as in "Root/Panel/Ok", and a child without a name
    // appears by its index, as in "Root/[0]". One bad node deep in the tree makes the whole file
    // fail. An embedded file that is missing, or that leads back to the file being read, is
    // reported at the node that names it.
    const Case cases[] = {
        {"missing", nullptr, {"\"Bad.csb\"", "not found"}},
        {"not JSON", "{\"node\": {", {"\"Bad.csb\"", "not valid JSON"}},
        {"not an object", "[1, 2]", {"\"Bad.csb\"", "one JSON object"}},
        {"no tree", "{\"timeline\": {}}", {"\"Bad.csb\"", "no \"node\""}},
        {"unknown type deep down",
         R"({"node": {"name": "Root", "children": [{"name": "Panel", "children": [{"type": "Buton", "name": "Ok"}]}]}})",
         {"\"Bad.csb\"", "node \"Root/Panel/Ok\"", "unknown type \"Buton\""}},
        {"mistyped property",
         R"({"node": {"name": "Root", "children": [{"position": "middle"}]}})",
         {"node \"Root/[0]\"", "\"position\" must be [x, y]"}},
        {"opacity out of range",
         R"({"node": {"name": "Root", "opacity": 300}})",
         {"node \"Root\"", "\"opacity\""}},
        {"missing embedded file",
         R"({"node": {"name": "Root", "children": [{"name": "Seat", "file": "Nope.csb"}]}})",
         {"node \"Root/Seat\"", "\"Nope.csb\"", "not found"}},
        {"file that embeds itself",
         R"({"node": {"name": "Root", "children": [{"name": "Me", "file": "Bad.csb"}]}})",
         {"node \"Root/Me\"", "contains itself"}},
        {"unregistered reader",
         R"({"node": {"name": "Root", "children": [{"name": "Bar", "reader": "NoSuchReader"}]}})",
         {"node \"Root/Bar\"", "\"NoSuchReader\""}},
        {"bad timeline property",
         R"({"node": {}, "timeline": {"tracks": [{"node": "Logo", "property": "colour", "keyframes": []}]}})",
         {"\"Bad.csb\"", "\"Logo\"", "\"property\""}},
        {"animation ending before it starts",
         R"({"node": {}, "timeline": {"animations": [{"name": "In", "start": 9, "end": 3}]}})",
         {"\"In\" ends before it starts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case uses the same file name, so the previous file has to go. The missing case
        // writes none, and removing a file that doesn't exist is no error.
        std::filesystem::remove(folder.path() / "Bad.csb");
        if (c.content)
            write("Bad.csb", c.content);
        // Without this the reader could answer from the content cached for the case before.
        SceneReader::purgeCache();
        diagnostics.clear();
        EXPECT_EQ(SceneReader::createNode("Bad.csb"), nullptr);
        // The assertion stops the test here if nothing was logged, because diagnostics[0] is read
        // next.
        ASSERT_EQ(diagnostics.size(), 1u);
        for (const auto& mention : c.mentions)
            EXPECT_NE(diagnostics[0].find(mention), std::string::npos)
                << diagnostics[0] << " lacks " << mention;
    }
}

TEST_F(SceneReaderTest, AMissingFileGivesNoTimeline) {
    EXPECT_EQ(SceneReader::createTimeline("Nowhere.csb"), nullptr);
    EXPECT_EQ(diagnostics.size(), 1u);
    write("Still.csb", R"({"node": {}})");
    // A file that exists but has no "timeline" still gives a timeline, just one without
    // animations. Null is kept for files that can't be read.
    auto timeline = SceneReader::createTimeline("Still.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->IsAnimationInfoExists("In"));
}

// Records what the scene reader passes in and keeps the node it returns, so the test can check
// that this very node ends up in the tree.
class ProgressReader : public NodeReader {
public:
    RefPtr<Node> createNodeWithSceneFile(const CustomNodeInfo& info) override {
        // The fields are copied into a string of the reader's own, so the record doesn't depend on
        // info after the call.
        seen.push_back(std::string(info.file) + " " + std::string(info.path) + " " +
                       std::string(info.customProperty));
        last = Node::create();
        return last;
    }
    std::vector<std::string> seen;
    RefPtr<Node> last;
};

TEST_F(SceneReaderTest, CustomNodesComeFromTheirRegisteredReaders) {
    // The registered function returns this address and stays registered after the test, so the
    // reader has static storage.
    static ProgressReader reader;
    SceneReader::registerReader("LoaderProgressReader", [] { return &reader; });
    write("LoaderScene/LoaderScene.csb", R"({"node": {"name": "Root", "children": [
        {"name": "Progress", "reader": "LoaderProgressReader", "customProperty": "5", "position": [10, 20],
         "children": [{"type": "LoadingBar", "name": "LoaderProgress"}]}]}})");
    auto root = SceneReader::createNode("LoaderScene/LoaderScene.csb");
    ASSERT_NE(root, nullptr);
    // The path passed to the reader already includes the node's own name, and the custom property
    // arrives as text.
    EXPECT_EQ(reader.seen, std::vector<std::string>{"LoaderScene/LoaderScene.csb Root/Progress 5"});
    Node* progress = root->getChildByName("Progress");
    EXPECT_EQ(progress, reader.last.get());
    // The custom reader sets neither position nor children. Both come from the file and are
    // applied to the node it returned.
    EXPECT_EQ(progress->getPosition(), Vec2(10, 20));
    EXPECT_NE(progress->getChildByName("LoaderProgress"), nullptr);
}

TEST_F(SceneReaderTest, EmbeddedFilesBecomeTheNodeThatNamesThem) {
    write("Players/PlayersTurn.csb", R"({"node": {"name": "Inner", "children": [{"name": "Glow"}]}})");
    write("Table.csb", R"({"node": {"name": "Root", "children": [
        {"name": "PlayersTurn", "file": "Players/PlayersTurn.csb", "position": [5, 6], "children": [{"name": "Extra"}]}]}})");
    auto root = SceneReader::createNode("Table.csb");
    ASSERT_NE(root, nullptr);
    // The node goes by the name in the outer file, not by "Inner" from the embedded one. It takes
    // its position from the outer file and has the children of both, Glow and Extra.
    Node* turn = root->getChildByName("PlayersTurn");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->getPosition(), Vec2(5, 6));
    EXPECT_NE(turn->getChildByName("Glow"), nullptr);
    EXPECT_NE(turn->getChildByName("Extra"), nullptr);
}

// Handler passed in by the caller. It knows one touch name and answers null for others, while it
// accepts every click name and records it. The functions it returns hold a pointer to it, so it
// must be alive when a widget calls them.
class TableHandler : public WidgetCallBackHandlerProtocol {
public:
    ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& name) override {
        if (name != "card_back_touch")
            return nullptr;
        return [this](Ref*, ui::Widget::TouchEventType type) { touches.push_back(static_cast<int>(type)); };
    }
    ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
        return [this, name](Ref*) { clicks.push_back(name); };
    }
    std::vector<int> touches;
    std::vector<std::string> clicks;
};

// A node that is also a handler: widgets below it are bound through it and not through the handler
// given to createNode. The "panel " prefix shows in the record which of the two was asked.
class HandlerNode : public Node, public WidgetCallBackHandlerProtocol {
public:
    ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
        return [this, name](Ref*) { clicks.push_back("panel " + name); };
    }
    std::vector<std::string> clicks;
};

// Lets the scene file create a HandlerNode, which has no built-in type name here and so has to
// come through a registered reader.
class HandlerNodeReader : public NodeReader {
public:
    RefPtr<Node> createNodeWithSceneFile(const CustomNodeInfo&) override {
        return RefPtr<Node>(new HandlerNode());
    }
};

TEST_F(SceneReaderTest, BindsCallbackNamesThroughTheOwnersHandler) {
    static HandlerNodeReader panelReader;
    SceneReader::registerReader("PanelReader", [] { return &panelReader; });
    // The buttons are 50 wide and 200 apart, so a tap on one can't reach its neighbour.
    write("Game.csb", R"({"node": {"name": "Root", "size": [1334, 750], "children": [
        {"type": "Button", "name": "ClosedDeckCard", "position": [100, 100], "size": [50, 50],
         "callbackName": "card_back_touch", "callbackType": "Touch"},
        {"type": "Button", "name": "PassBtn", "position": [300, 100], "size": [50, 50],
         "callbackName": "passBtnTouch", "callbackType": "Click"},
        {"type": "Button", "name": "Unknown", "position": [500, 100], "size": [50, 50],
         "callbackName": "nobody", "callbackType": "Touch"},
        {"name": "Panel", "reader": "PanelReader", "children": [
          {"type": "Button", "name": "CloseBtn", "position": [700, 100], "size": [50, 50],
           "callbackName": "close", "callbackType": "Click"}]}]}})");
    TableHandler handler;
    // Names are turned into functions while the tree is built, so the handler must be passed in
    // here. PanelReader has to be registered before this as well.
    auto root = SceneReader::createNode("Game.csb", &handler);
    ASSERT_NE(root, nullptr);
    auto scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);
    engine::testing::Pump pump;
    // The scene needs a frame to enter before taps are sent to its buttons.
    pump.frame();
    for (const char* name : {"ClosedDeckCard", "PassBtn", "Unknown"})
        pump.tap(root->getChildByName(name));
    auto* panel = root->getChildByName<HandlerNode>("Panel");
    pump.tap(panel->getChildByName("CloseBtn"));
    using Type = ui::Widget::TouchEventType;
    // A tap reaches a touch callback twice, at its beginning and its end, but a click callback
    // once.
    EXPECT_EQ(handler.touches,
              (std::vector<int>{static_cast<int>(Type::BEGAN), static_cast<int>(Type::ENDED)}));
    EXPECT_EQ(handler.clicks, std::vector<std::string>{"passBtnTouch"});
    EXPECT_EQ(panel->clicks, std::vector<std::string>{"panel close"});
    // The handler returned null for "nobody", so tapping that button recorded nothing. The button
    // still loads and keeps the name from the file.
    EXPECT_EQ(root->getChildByName<ui::Button>("Unknown")->getCallbackName(), "nobody");
}

TEST_F(SceneReaderTest, ReadsEachFileOnceUntilTheCacheIsPurged) {
    write("Card.csb", R"({"node": {"name": "Old"}})");
    EXPECT_EQ(SceneReader::createNode("Card.csb")->getName(), "Old");
    write("Card.csb", R"({"node": {"name": "New"}})");
    // The file on disk now says "New", but the content read first is still used.
    EXPECT_EQ(SceneReader::createNode("Card.csb")->getName(), "Old");
    // The Director's purge reaches the scene reader's cache too, so no separate call to
    // SceneReader is needed.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(SceneReader::createNode("Card.csb")->getName(), "New");
}

TEST_F(SceneReaderTest, ClippingNodesTakeTheirStencilFromTheFile) {
    write("Clip.csb", R"({"node": {"type": "ClippingNode", "name": "Clip", "inverted": true,
        "stencil": {"type": "DrawNode", "shapes": [{"rect": [0, 0, 100, 50], "color": [255, 255, 255, 255]}]}}})");
    auto clip = SceneReader::createNode("Clip.csb");
    // createNode returns a plain Node, so the cast checks that the file's type was honoured at the
    // root as well as below it.
    auto* clipping = dynamic_cast<ClippingNode*>(clip.get());
    ASSERT_NE(clipping, nullptr);
    EXPECT_TRUE(clipping->isInverted());
    // The stencil covers x from 0 to 100 and y from 0 to 50. Being inverted, it hides (10, 10),
    // which lies inside, and shows (150, 10), which lies outside.
    EXPECT_FALSE(clipping->isPointShown({10, 10}));
    EXPECT_TRUE(clipping->isPointShown({150, 10}));
}

} // namespace
