#include "PracticeSceneFixture.h"

#include <algorithm>

namespace {

// A practice scene file with only an opponent's timer and the given script nodes, side by side.
// Animations: A01 and B02 (0.1 s each); AD1 and SD2, whose "D" starts the opponent's countdown;
// Hid, which hides the timer; Win.
std::string sceneWith(std::initializer_list<std::string> scripts) {
    std::string nodes = R"({"name": "TimerPlayer2", "type": "Node", "position": [600, 600],
                            "children": [{"name": "Time", "type": "Text", "text": ""}]})";
    float x = 60;
    for (const auto& name : scripts) {
        nodes += R"(, {"name": ")" + name + R"(", "type": "Widget", "size": [100, 100], "anchor": [0.5, 0.5],
                     "touchEnabled": true, "position": [)" +
                 std::to_string(x) + ", 200]}";
        x += 120;
    }
    return R"({"node": {"name": "PracticeScene", "size": [1334, 750], "children": [)" + nodes + R"(]},
        "timeline": {
          "animations": [{"name": "A01", "start": 0, "end": 6}, {"name": "B02", "start": 10, "end": 16},
                         {"name": "AD1", "start": 20, "end": 26}, {"name": "Hid", "start": 30, "end": 32},
                         {"name": "SD2", "start": 40, "end": 46}, {"name": "Win", "start": 50, "end": 56}],
          "tracks": [{"node": "TimerPlayer2", "property": "visible",
                      "keyframes": [{"frame": 0, "value": true}, {"frame": 31, "value": false},
                                    {"frame": 40, "value": true}]}]}})";
}

class PracticeStepsTest : public PracticeSceneFixture {
protected:
    engine::ui::Widget* script(const std::string& name) const {
        auto* found = dynamic_cast<engine::ui::Widget*>(root()->getChildByName(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool playing(int startFrame) const {
        auto* timeline = practice->getMainTimeline();
        return timeline->isPlaying() && timeline->getStartFrame() == startFrame;
    }
    std::string timeShown() const {
        return root()->getChildByName("TimerPlayer2")->getChildByName<engine::ui::Text>("Time")->getString();
    }
};

TEST_F(PracticeStepsTest, StepsStartAfterTheirDelaysInWholeSeconds) {
    struct Case {
        const char* script;
        int firstAfter;  // frames from the tap to the start of A01
        int secondAfter; // frames from the end of A01 to the start of B02
    };
    const Case cases[] = {
        {"A01,0-B02,0", 0, 0},     // a later step with delay 0 plays within the end of the one before
        {"A01,0-B02,99", 0, 1},    // 0.99 s truncates to a zero-length delay: the next frame
        {"A01,99-B02,0", 0, 0},    // a first step with delay 99 plays at once
        {"A01,250-B02,0", 120, 0}, // 2.5 s truncates to 2 s
        {"A01,100-B02,250", 60, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        writeScene("PracticeScene.csb", sceneWith({c.script}));
        start();
        pump.tap(script(c.script));
        int frames = 0;
        while (!playing(0) && frames < 400) {
            pump.frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.firstAfter);
        for (int i = 0; i < 6; ++i)
            pump.frame();
        EXPECT_FALSE(playing(0));
        frames = 0;
        while (!playing(10) && frames < 400) {
            pump.frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.secondAfter);
    }
}

TEST_F(PracticeStepsTest, TheOpponentsCountdownRunsFrom30To1AndStopsWhenItsTimerIsHidden) {
    writeScene("PracticeScene.csb", sceneWith({"AD1,0-Hid,3500", "SD2,0-Hid,300"}));
    start();
    pump.tap(script("AD1,0-Hid,3500"));
    pump.advance(0.1);
    EXPECT_EQ(timeShown(), "30");
    EXPECT_EQ(practice->getCountdown(), 30);

    // One tick a second shows the count, then lowers it: 30 (again), 29, ... 1.
    std::vector<std::string> shown;
    for (int second = 0; second < 32; ++second) {
        pump.advance(1.0);
        shown.push_back(timeShown());
    }
    std::vector<std::string> expected;
    for (int value = 30; value >= 1; --value)
        expected.push_back(std::to_string(value));
    expected.push_back("1");
    expected.push_back("1");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(practice->getCountdown(), 0);
    EXPECT_FALSE(practice->isScheduled(std::string(PracticeScene::COUNTDOWN_TICK)));

    // Started again, it stops with the timer hidden 3 s later, wherever it stands.
    pump.advance(5.0);
    pump.tap(script("SD2,0-Hid,300"));
    pump.advance(0.1);
    EXPECT_EQ(timeShown(), "30");
    pump.advance(3.5);
    EXPECT_FALSE(root()->getChildByName("TimerPlayer2")->isVisible());
    pump.advance(1.0);
    const std::string frozen = timeShown();
    const int left = practice->getCountdown();
    EXPECT_GT(left, 25);
    EXPECT_FALSE(practice->isScheduled(std::string(PracticeScene::COUNTDOWN_TICK)));
    pump.advance(10.0);
    EXPECT_EQ(timeShown(), frozen);
    EXPECT_EQ(practice->getCountdown(), left);
}

TEST_F(PracticeStepsTest, AWinStepPaysOnceWhenItStartsAndOffersNothingAfter) {
    writeScene("PracticeScene.csb", sceneWith({"A01,0-Win,100"}));
    start();
    pump.tap(script("A01,0-Win,100"));
    pump.tap(script("A01,0-Win,100")); // fires once
    pump.advance(1.05);
    EXPECT_EQ(balance(), START_BALANCE);
    pump.advance(0.1);
    EXPECT_EQ(balance(), START_BALANCE + PracticeScene::PRACTICE_WIN);
    pump.advance(5.0);
    EXPECT_EQ(balance(), START_BALANCE + PracticeScene::PRACTICE_WIN);
}

TEST_F(PracticeStepsTest, AFileWithoutTheNamedNodesStillPlaysItsScriptsWithOneDiagnosticPerMissingNode) {
    writeScene("PracticeScene.csb", sceneWith({"A01,0-B02,0"}));
    start();
    pump.tap(script("A01,0-B02,0"));
    pump.advance(0.5);
    EXPECT_EQ(practice->getMainTimeline()->getCurrentFrame(), 16);
    for (auto name : {"IdeaPopup", "TakeCardLeft", "TakeCardRight", "InfiniteProgress", "Buttons"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count_if(diagnostics.begin(), diagnostics.end(),
                                [&](const std::string& line) {
                                    return line.find(std::string("no node \"") + name + "\"") !=
                                           std::string::npos;
                                }),
                  1);
    }
    // Tapping the back button that is not there, or leaving, cannot happen; the scene stays.
    EXPECT_EQ(PracticeScene::getRunningPractice(), practice);
}

TEST_F(PracticeStepsTest, AMissingOrBrokenSceneFileSendsThePlayerBackToTheLobbyUncharged) {
    for (const char* content : {"", "{\"node\": 3}"}) {
        SCOPED_TRACE(content);
        writeScene("PracticeScene.csb", content);
        engine::testing::Pump::setUpView({1334, 750});
        engine::Director::getInstance()->runWithScene(PracticeScene::createScene());
        pump.advance(0.1);
        ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
        EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "game");
        EXPECT_EQ(balance(), START_BALANCE);
        EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [](const std::string& line) {
            return line.find("PracticeScene.csb") != std::string::npos;
        }));
    }
}

} // namespace
