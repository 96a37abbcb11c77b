/*
 * Answers which bet is open, recommended or affordable, from two tables of six values and a switch
 * for lock levels. The lobby fills the tables first and then asks; answers depend on the tables at
 * that moment. glowIndex and glowsToHide share band(), so both place a level in the same band.
 */
#include "scenes/lobby/BetTable.h"

#include <algorithm>

void BetTable::setAmounts(const Values& remote) {
    // One bad value discards the whole set, and returns to the built-in table even if an earlier
    // remote set was in use.
    bool usable = std::all_of(remote.begin(), remote.end(), [](int value) { return value > 0; });
    amounts_ = usable ? remote : builtInAmounts;
}

void BetTable::setUnlockLevels(const Values& remote) {
    bool usable = std::all_of(remote.begin(), remote.end(), [](int value) { return value >= 1; });
    unlockLevels_ = usable ? remote : builtInUnlockLevels;
}

std::optional<int> BetTable::amount(int index) const {
    if (index < 0 || index >= BET_COUNT)
        return std::nullopt;
    return amounts_[static_cast<size_t>(index)];
}

bool BetTable::isLocked(int index, int level) const {
    if (!lockLevelsApply_ || index < 2 || index >= BET_COUNT)
        return false;
    return level < unlockLevels_[static_cast<size_t>(index)];
}

// For a level at or above the unlock level of bet 2: the highest bet whose unlock level it reaches.
int BetTable::band(int level) const {
    // With unlock levels 3, 8, 13, 20, level 10 passes 8 but not 13, so the result is 3.
    int glow = 2;
    for (int i = 3; i < BET_COUNT; ++i)
        if (level >= unlockLevels_[static_cast<size_t>(i)])
            glow = i;
    return glow;
}

std::optional<int> BetTable::glowIndex(int level, int gamesPlayed) const {
    if (!lockLevelsApply_)
        return std::nullopt;
    if (level < unlockLevels_[2])
        return level == 1 && gamesPlayed > 0 ? 1 : 0;
    return band(level);
}

std::array<std::optional<int>, 2> BetTable::glowsToHide(int level) const {
    // Which of the two small glows was shown depends on the games played, which is not known here,
    // so both are named.
    if (level < unlockLevels_[2])
        return {0, 1};
    return {band(level), std::nullopt};
}

BetTable::Decision BetTable::decide(int index, int level, long long balance, int balanceMultiple,
                                    bool authenticated) const {
    auto bet = amount(index);
    if (!bet)
        return Decision::Ignore;
    if (isLocked(index, level))
        return Decision::Locked;
    // Widened before multiplying, since a large bet times the multiple could overflow int.
    if (balance < static_cast<long long>(*bet) * balanceMultiple)
        return Decision::InsufficientBalance;
    return authenticated ? Decision::Join : Decision::BackToLobby;
}
