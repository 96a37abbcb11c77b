/*
 * Checks the script rules and the choice of the scene file by calling the functions directly, with
 * no scene running. Names are tested first, then their parsing into steps, then how a step's delay
 * becomes a wait, and last the file for a view size. Each test is a table of cases in a loop with
 * a trace for the case, so a new rule can be covered by adding a row.
 */
#include "scenes/practice/PracticeScript.h"

#include "scenes/practice/PracticeScene.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using practice::ScriptStep;

TEST(PracticeScriptTest, AScriptNameHasSixCharactersOrMoreWithTheCommaFourth) {
    struct Case {
        const char* name;
        bool script;
    };
    // Only the length and the place of the first comma decide. In "S1,00-D02,1" the later comma
    // does not make up for the first one standing third.
    const Case cases[] = {
        {"S01,0", false},        // five characters, comma fourth
        {"S01,00", true},        // six
        {"S01,0-D02,100", true}, // two steps
        {"S1,00-D02,1", false},  // comma third
        {"S012,0-D02,1", false}, // comma fifth
        {"ProceedBtn", false},   // no comma
        {"ABC,", false},         // too short
        {"", false},
        {"ABC,--,", true}, // the name rule alone; its steps are another matter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(practice::isScriptName(c.name), c.script);
    }
}

TEST(PracticeScriptTest, StepsAreAnimationsWithDelaysAndMalformedStepsAreSkippedOnceEach) {
    // Stands in for the timeline: the parser asks has() whether an animation exists, so a step
    // such as "Nope,10" can be refused without a scene.
    const std::set<std::string> animations = {"S01", "D02", "Win", "Deal", "T01"};
    auto has = [&](const std::string& name) { return animations.count(name) > 0; };
    struct Case {
        const char* label;
        const char* name;
        std::vector<ScriptStep> steps;
        size_t diagnostics;
    };
    // A bad step costs only itself, and the good ones around it stay in order. The dash both parts
    // the steps and can be a minus sign: "S01,-5-D02,1" is one bad step and one good one, with a
    // single diagnostic, while in "S01,-D02,1" the delay is empty and D02 is a step of its own.
    const Case cases[] = {
        {"one step", "S01,0", {{"S01", 0}}, 0},
        {"three steps in order", "S01,0-D02,150-Win,99", {{"S01", 0}, {"D02", 150}, {"Win", 99}}, 0},
        {"no comma in a step", "S01,0-D02", {{"S01", 0}}, 1},
        {"two commas in a step", "S01,0-D02,1,2-Win,0", {{"S01", 0}, {"Win", 0}}, 1},
        {"empty step in the middle", "S01,0--Win,0", {{"S01", 0}, {"Win", 0}}, 1},
        {"empty step at the end", "S01,0-", {{"S01", 0}}, 1},
        {"no animation name", "S01,0-,50-Win,0", {{"S01", 0}, {"Win", 0}}, 1},
        {"no delay", "S01,0-D02,", {{"S01", 0}}, 1},
        {"non-numeric delay", "S01,abc-D02,1", {{"D02", 1}}, 1},
        {"trailing text in a delay", "S01,10s-D02,1", {{"D02", 1}}, 1},
        {"negative delay", "S01,-5-D02,1", {{"D02", 1}}, 1},
        {"negative delay at the end", "S01,0-D02,-250", {{"S01", 0}}, 1},
        {"empty delay before a step", "S01,-D02,1", {{"D02", 1}}, 1},
        {"sign before a delay", "S01,+5-D02,1", {{"D02", 1}}, 1},
        {"delay beyond an int", "S01,99999999999-D02,1", {{"D02", 1}}, 1},
        {"an animation the timeline lacks", "S01,0-Nope,10-Win,0", {{"S01", 0}, {"Win", 0}}, 1},
        {"nothing valid", "XYZ,0-,", {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> diagnostics;
        auto steps =
            practice::parseScript(c.name, has, [&](const std::string& line) { diagnostics.push_back(line); });
        // Has to stop the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].animation, c.steps[i].animation);
            EXPECT_EQ(steps[i].delay, c.steps[i].delay);
        }
        EXPECT_EQ(diagnostics.size(), c.diagnostics);
        // Each line must carry the full script name, which is how the scene tests count the
        // diagnostics of one node.
        for (const auto& line : diagnostics)
            EXPECT_NE(line.find(c.name), std::string::npos) << line;
    }
}

TEST(PracticeScriptTest, DelaysAreHundredthsTruncatedToWholeSeconds) {
    struct Case {
        int delay;
        int firstSeconds;
        // Tells a delay of exactly 0 from one that is cut to 0: with 99 the seconds are 0 too, but
        // the step still goes through a wait.
        bool nextAtOnce;
        int nextSeconds;
    };
    const Case cases[] = {
        {0, 0, true, 0},   // at once either way
        {99, 0, false, 0}, // a first step plays at once; a later one waits a zero-length delay
        {100, 1, false, 1},    {250, 2, false, 2}, // 2.5 s truncated to 2
        {1099, 10, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        const ScriptStep step{"S01", c.delay};
        EXPECT_EQ(practice::firstStepDelaySeconds(step), c.firstSeconds);
        const auto next = practice::nextStepStart(step);
        EXPECT_EQ(next.atOnce, c.nextAtOnce);
        EXPECT_EQ(next.seconds, c.nextSeconds);
    }
}

TEST(PracticeScriptTest, TheLayoutFollowsTheWidthToHeightRatio) {
    // Takes the names from the scene's own table, so this test checks the choice and not the
    // spelling of the files.
    const auto& files = PracticeScene::_practiceScenes;
    struct Case {
        float width;
        float height;
        std::string_view file;
    };
    // The wide file is also the fallback: it is expected in the gap at 1.387, on the edge at 1.55
    // and far beyond the ranges, where 2000 / 750 is 2.67. The width 1162.5 has an exact float
    // value, so the edge case is not blurred by rounding of the input.
    const Case cases[] = {
        {1334, 750, files.wide},            // 16:9, 1.78
        {1000, 750, files.tablet},          // 4:3, 1.33
        {1125, 750, files.android960x640},  // 1.50
        {1200, 750, files.android1280x800}, // 1.60
        {1280, 750, files.android1024x600}, // 1.71
        {1012, 750, files.tablet},          // 1.349, just below the tablet limit
        {1040, 750, files.wide},            // 1.387: between the tablet and the 960x640 ranges
        {1162.5f, 750, files.wide},         // exactly 1.55 lies in neither open range
        {1300, 750, files.wide},            // 1.733, just above the 1024x600 range
        {2000, 750, files.wide},            // very wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(PracticeScene::sceneFileFor(c.width, c.height), c.file);
    }
}

} // namespace
