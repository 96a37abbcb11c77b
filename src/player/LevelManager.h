#pragma once

#include <array>
#include <functional>

// Turns finished games into experience and levels. The score accumulates over the whole career;
// a level is completed when the score reaches that level's threshold.
class LevelManager {
public:
    // Levels run from 1 to TOP_LEVEL; the last threshold completes level TOP_LEVEL - 1.
    static constexpr int TOP_LEVEL = 250;
    static constexpr int LEVEL_COUNT = 250;

    // Score at which level L is completed, for L in 1 .. TOP_LEVEL - 1; index 0 holds 0.
    static const std::array<int, LEVEL_COUNT>& levelThresholds();
    static float levelMultiplier(int level);
    static float betWeightFor(int bet);

    // Reads the remote bet and win weights of the analytics service.
    LevelManager();

    void setLevel(int level, float levelScore);
    int getCurrentLevel() const { return currentLevel; }
    float getCurrentLevelScore() const { return levelScore; }
    float getCurrentLevelPercent() const { return levelPercent; }

    // Experience of one game at the current level, in single precision.
    float calculateScore(int bet, bool won) const;
    // Applies one finished game; returns 1 when the player rose a level, else 0.
    int onGameComplCalLevel(int bet, bool won, int extraPoints);

    // The level panel shows every change of level or percent through this.
    using LevelDisplay = std::function<void(int level, float percent)>;
    void setLevelDisplay(LevelDisplay display) { levelDisplay = std::move(display); }

private:
    static constexpr int BASE_SCORE = 100;
    static constexpr float BASE_FACTOR = 0.1f;
    static constexpr float BET_FACTOR = 0.0002f;

    int winBonusFor(int extraPoints) const;
    void refreshRemoteWeights();
    void showLevel() const;

    int currentLevel = 1;
    float levelScore = 0;
    float levelPercent = 0;
    float betWeight = 0.3f;
    float winWeight = 0.5f;
    int winBonus = 100;
    LevelDisplay levelDisplay;
};
