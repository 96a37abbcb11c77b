/*
 * Experience arithmetic behind the level bar: compile-time tables give the score that completes
 * each level and the factors a game's gain is scaled by. A finished game enters through
 * onGameComplCalLevel, which refreshes the remote weights, picks the win bonus, adds the result of
 * calculateScore and then compares the total with the current level's threshold. setLevel loads a
 * stored state instead and must run before games are applied to a saved career, since the object
 * starts at level 1 with score 0.
 */
#include "player/LevelManager.h"

#include "services/LPHelper.h"

#include <algorithm>
#include <utility>

namespace {

struct ThresholdRun {
    int levels;
    int step;
};

constexpr std::array<int, 3> firstThresholds{405, 1000, 1190};

// From level 4 on each threshold adds a step to the one before; steps come in runs that grow by
// about a third per ten levels from level 50 until the top step of 94150.
constexpr std::array<ThresholdRun, 21> thresholdRuns{{
    {3, 595},    {3, 714},    {10, 833},   {10, 952},   {10, 1130},  {10, 1250},  {10, 1670},
    {10, 2220},  {10, 2960},  {10, 3950},  {10, 5270},  {10, 7020},  {10, 9360},  {10, 12490},
    {10, 16650}, {10, 22200}, {10, 29600}, {10, 39460}, {10, 52620}, {10, 70150}, {10, 91542},
}};
constexpr ThresholdRun topRun{50, 94150};

// Builds the table by adding up steps, so changing one run shifts the thresholds after it. Level 4
// is 1190 + 595 = 1785 and level 7 is 2975 + 714 = 3689.
constexpr std::array<int, LevelManager::LEVEL_COUNT> buildThresholds() {
    std::array<int, LevelManager::LEVEL_COUNT> thresholds{};
    int level = 1;
    for (int threshold : firstThresholds)
        thresholds[level++] = threshold;
    auto addRun = [&](ThresholdRun run) {
        for (int i = 0; i < run.levels; ++i, ++level)
            thresholds[level] = thresholds[level - 1] + run.step;
    };
    for (auto run : thresholdRuns)
        addRun(run);
    addRun(topRun);
    return thresholds;
}

constexpr auto thresholdTable = buildThresholds();
// The runs must fill indexes 1 to 249 exactly: one level too few leaves a zero here, one too many
// writes past the array, which constant evaluation rejects.
static_assert(thresholdTable[LevelManager::LEVEL_COUNT - 1] != 0, "every level has a threshold");

struct MultiplierRange {
    int lastLevel;
    float multiplier;
};

// Rows must stay in ascending lastLevel order because the first row that reaches the level wins:
// level 15 passes 10 and stops at 19, giving 0.6.
constexpr std::array<MultiplierRange, 18> multiplierRanges{{
    {1, 3.5f},
    {2, 1.9f},
    {3, 1.7f},
    {4, 1.6f},
    {5, 1.5f},
    {6, 1.2f},
    {7, 1.0f},
    {8, 0.9f},
    {9, 0.8f},
    {10, 0.7f},
    {19, 0.6f},
    {29, 0.5f},
    {39, 0.4f},
    {49, 0.3f},
    {50, 0.2f},
    {51, 0.21f},
    {69, 0.2f},
    {LevelManager::TOP_LEVEL, 0.1f},
}};

struct BetWeight {
    int bet;
    float weight;
};

constexpr std::array<BetWeight, 16> betWeights{{
    {25, 1},
    {50, 1},
    {100, 1},
    {250, 1},
    {500, 1},
    {1000, 1},
    {2500, 1},
    {5000, 1},
    {10000, 1},
    {25000, 1},
    {50000, 1},
    {100000, 1},
    {250000, 1},
    {500000, 1},
    {1000000, 1},
    {2000000, 1},
}};
// Every listed bet weighs 1, so an unlisted one weighs the same.
constexpr float unlistedBetWeight = 1;

int clampLevel(int level) {
    return std::clamp(level, 1, LevelManager::TOP_LEVEL);
}

} // namespace

const std::array<int, LevelManager::LEVEL_COUNT>& LevelManager::levelThresholds() {
    return thresholdTable;
}

float LevelManager::levelMultiplier(int level) {
    level = clampLevel(level);
    for (auto range : multiplierRanges)
        if (level <= range.lastLevel)
            return range.multiplier;
    return multiplierRanges.back().multiplier;
}

float LevelManager::betWeightFor(int bet) {
    for (auto entry : betWeights)
        if (entry.bet == bet)
            return entry.weight;
    return unlistedBetWeight;
}

LevelManager::LevelManager() {
    refreshRemoteWeights();
}

void LevelManager::refreshRemoteWeights() {
    LPHelper lp;
    betWeight = lp.getBetWightageLP();
    winWeight = lp.getWinWeightageLP();
}

// A score already at or above the threshold shows 0 percent and does not raise the level; at level
// 1 a score of 81 shows 81 / 405 * 100 = 20.
void LevelManager::setLevel(int level, float score) {
    currentLevel = clampLevel(level);
    levelScore = score;
    levelPercent = currentLevel == TOP_LEVEL ? 100 : 0;
    if (currentLevel == TOP_LEVEL)
        return;
    float threshold = static_cast<float>(thresholdTable[currentLevel]);
    if (levelScore < threshold)
        levelPercent = levelScore / threshold * 100;
}

// With weights 0.3 and 0.5 and a bonus of 100, a won bet of 1000 at level 1 gives (0.06 + 10 + 50)
// * 3.5 = 210.21; a loss drops the 50.
float LevelManager::calculateScore(int bet, bool won) const {
    float base = static_cast<float>(bet) * betWeight * BET_FACTOR + BASE_SCORE * BASE_FACTOR +
                 (won ? 1.0f : 0.0f) * winWeight * static_cast<float>(winBonus);
    return base * betWeightFor(bet) * levelMultiplier(currentLevel);
}

int LevelManager::winBonusFor(int extraPoints) const {
    if (levelScore < static_cast<float>(thresholdTable[1]))
        return 100;
    if (extraPoints <= 9)
        return 40;
    if (extraPoints == 10)
        return 100;
    if (extraPoints <= 19)
        return 70;
    return 100;
}

int LevelManager::onGameComplCalLevel(int bet, bool won, int extraPoints) {
    refreshRemoteWeights();
    // The bonus must be set before calculateScore reads it, and it is chosen from the score as it
    // stood before this game.
    winBonus = winBonusFor(extraPoints);
    levelScore += calculateScore(bet, won);
    // The top level has no threshold: experience still counts, the bar stays full.
    if (currentLevel == TOP_LEVEL) {
        levelPercent = 100;
        showLevel();
        return 0;
    }
    float threshold = static_cast<float>(thresholdTable[currentLevel]);
    if (levelScore < threshold) {
        levelPercent = levelScore / threshold * 100;
        showLevel();
        return 0;
    }
    levelPercent = 0;
    // Surplus above the threshold is dropped, so one game raises at most one level.
    levelScore = threshold;
    ++currentLevel;
    showLevel();
    return 1;
}

void LevelManager::showLevel() const {
    // Calling an empty std::function would throw, so nothing is shown until a display is set.
    if (levelDisplay)
        levelDisplay(currentLevel, levelPercent);
}
