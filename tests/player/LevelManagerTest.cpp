/*
 * Checks how a finished game turns into level progress. A base score for the bet, plus a weighted
 * bonus on a win, is scaled by the level's multiplier and added to a running score. Thresholds are
 * cumulative, so level n spans thresholds[n - 1] to thresholds[n], and reaching the upper one
 * moves the player up. The win weight comes from a handler in the shared JniRegistry, so tests
 * that score a win register it first.
 */
#include "player/LevelManager.h"

#include "platform/jni/JniRegistry.h"
#include "services/LpIosBridge.h"

#include <gtest/gtest.h>

namespace {

void setRemoteWinWeight(float weight) {
    // The handler stays in the singleton registry after this function returns, so weight is
    // captured by copy. The ()F signature promises a float, hence the f member of the jvalue
    // union.
    engine::JniRegistry::getInstance().registerStaticMethod(LpIosBridge::MAIN_ACTIVITY_CLASS,
                                                            "getWinWeightage", "()F",
                                                            [weight](JNIEnv*, std::span<const jvalue>) {
                                                                jvalue result{};
                                                                result.f = weight;
                                                                return result;
                                                            });
}

TEST(LevelManagerTest, ThresholdTablePassesThroughEveryShownValue) {
    struct Row {
        int level;
        int threshold;
    };
    const Row shown[] = {{1, 405},   {2, 1000},      {3, 1190},     {4, 1785}, {5, 2380},
                         {6, 2975},  {7, 3689},      {8, 4403},     {9, 5117}, {10, 5950},
                         {11, 6783}, {245, 8049287}, {249, 8425887}};
    const auto& thresholds = LevelManager::levelThresholds();
    EXPECT_EQ(thresholds[0], 0);
    for (auto row : shown) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(thresholds[row.level], row.threshold);
    }
}

TEST(LevelManagerTest, ThresholdStepsGrowInRunsUpToTheTopStep) {
    const auto& thresholds = LevelManager::levelThresholds();
    // Points needed within one level, such as 1785 - 1190 = 595 for level 4. The level must be at
    // least 1.
    auto step = [&](int level) { return thresholds[level] - thresholds[level - 1]; };
    struct Run {
        int firstLevel;
        int lastLevel;
        int step;
    };
    const Run runs[] = {{4, 6, 595}, {7, 9, 714}, {10, 19, 833}, {20, 29, 952}, {200, 249, 94150}};
    for (auto run : runs) {
        SCOPED_TRACE(run.firstLevel);
        for (int level = run.firstLevel; level <= run.lastLevel; ++level)
            EXPECT_EQ(step(level), run.step) << "level " << level;
    }
    // Starts at 4 because the first three steps, 405, 595 and 190, don't grow steadily.
    for (int level = 4; level + 1 < LevelManager::LEVEL_COUNT; ++level)
        ASSERT_LE(step(level), step(level + 1)) << "level " << level;
}

TEST(LevelManagerTest, MultiplierTableByLevel) {
    struct Row {
        int level;
        float multiplier;
    };
    // Pairs such as 11 and 19 or 20 and 29 pin both ends of a band. Level 51 rises to 0.21 between
    // neighbours at 0.2, so the table isn't strictly falling.
    const Row rows[] = {{1, 3.5f},   {2, 1.9f},  {3, 1.7f},  {4, 1.6f},  {5, 1.5f},  {6, 1.2f},
                        {7, 1.0f},   {8, 0.9f},  {9, 0.8f},  {10, 0.7f}, {11, 0.6f}, {19, 0.6f},
                        {20, 0.5f},  {29, 0.5f}, {30, 0.4f}, {40, 0.3f}, {49, 0.3f}, {50, 0.2f},
                        {51, 0.21f}, {52, 0.2f}, {69, 0.2f}, {70, 0.1f}, {250, 0.1f}};
    for (auto row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_FLOAT_EQ(LevelManager::levelMultiplier(row.level), row.multiplier);
    }
}

TEST(LevelManagerTest, NewPlayerLosingAtBet100) {
    LevelManager levels;
    levels.setLevel(1, 40);
    EXPECT_NEAR(levels.getCurrentLevelPercent(), 9.8765f, 1e-3f);
    EXPECT_EQ(levels.onGameComplCalLevel(100, false, 0), 0);
    // A loss adds the base alone: 10.006 for a bet of 100, times 3.5 at level 1, is 35.021.
    EXPECT_FLOAT_EQ(levels.getCurrentLevelScore(), 40.0f + 35.021f);
    EXPECT_EQ(levels.getCurrentLevel(), 1);
}

TEST(LevelManagerTest, LevelOneWinEarnsTheFullWinBonus) {
    setRemoteWinWeight(0.5f);
    LevelManager levels;
    levels.setLevel(1, 40);
    // 60.006 is the base 10.006 plus 0.5 * 100. calculateScore doesn't change the stored score, so
    // the check below still starts from 40.
    EXPECT_FLOAT_EQ(levels.calculateScore(100, true), 3.5f * 60.006f);
    levels.onGameComplCalLevel(100, true, 3);
    EXPECT_FLOAT_EQ(levels.getCurrentLevelScore(), 40.0f + 210.021f);
}

TEST(LevelManagerTest, WinBonusByExtraPointsOncePastTheFirstThreshold) {
    setRemoteWinWeight(0.5f);
    struct Row {
        int extraPoints;
        int winBonus;
    };
    // The bonus doesn't simply grow with the points: exactly 10 earns 100, while 11 to 19 drop
    // back to 70.
    const Row rows[] = {{0, 40}, {9, 40}, {10, 100}, {11, 70}, {15, 70}, {19, 70}, {20, 100}, {25, 100}};
    for (auto row : rows) {
        SCOPED_TRACE(row.extraPoints);
        LevelManager levels;
        // Level 3 starts at 1000 and ends at 1190. Even the largest gain here, 60.006 * 1.7 =
        // 102.01, stays inside it, so no level change alters the score.
        levels.setLevel(3, 1000);
        levels.onGameComplCalLevel(100, true, row.extraPoints);
        float expected = 1000.0f + (10.006f + 0.5f * static_cast<float>(row.winBonus)) * 1.7f;
        EXPECT_NEAR(levels.getCurrentLevelScore(), expected, 1e-3f);
    }
}

TEST(LevelManagerTest, ReachingTheThresholdRisesOneLevelAndDropsTheExcess) {
    LevelManager levels;
    int shownLevel = 0;
    // No real percentage is -1, so a display callback that isn't called fails the checks below.
    float shownPercent = -1;
    levels.setLevelDisplay([&](int level, float percent) {
        shownLevel = level;
        shownPercent = percent;
    });
    // 2370 + 10.006 * 1.5 = 2385.009 passes 2380. The extra 5.009 is dropped, so level 6 begins at
    // exactly 2380 with an empty bar.
    levels.setLevel(5, 2370);
    EXPECT_EQ(levels.onGameComplCalLevel(100, false, 0), 1);
    EXPECT_EQ(levels.getCurrentLevel(), 6);
    EXPECT_FLOAT_EQ(levels.getCurrentLevelScore(), 2380);
    EXPECT_FLOAT_EQ(levels.getCurrentLevelPercent(), 0);
    EXPECT_EQ(shownLevel, 6);
    EXPECT_FLOAT_EQ(shownPercent, 0);
}

TEST(LevelManagerTest, TheTopLevelHoldsWithAFullBar) {
    LevelManager levels;
    // One point short of the last threshold, so a single lost game is enough to reach the top.
    levels.setLevel(249, 8425887 - 1);
    EXPECT_EQ(levels.onGameComplCalLevel(5000, false, 0), 1);
    EXPECT_EQ(levels.getCurrentLevel(), LevelManager::TOP_LEVEL);
    EXPECT_EQ(levels.onGameComplCalLevel(5000, false, 0), 0);
    EXPECT_EQ(levels.getCurrentLevel(), LevelManager::TOP_LEVEL);
    EXPECT_FLOAT_EQ(levels.getCurrentLevelPercent(), 100);
    // A level beyond the table is clamped to the top one.
    levels.setLevel(900, 0);
    EXPECT_EQ(levels.getCurrentLevel(), LevelManager::TOP_LEVEL);
}

TEST(LevelManagerTest, UnlistedBetsWeighLikeListedOnes) {
    EXPECT_FLOAT_EQ(LevelManager::betWeightFor(100), 1);
    EXPECT_FLOAT_EQ(LevelManager::betWeightFor(777), 1);
}

} // namespace
