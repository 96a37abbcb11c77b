#pragma once

#include <array>
#include <optional>

// The six bets of the lobby, the levels that unlock them and the rules that pick the recommended
// bet and decide what a tap on a bet does. Holds no nodes: the lobby shows what it answers.
class BetTable {
public:
    static constexpr int BET_COUNT = 6;
    using Values = std::array<int, BET_COUNT>;
    static constexpr Values builtInAmounts{100, 250, 500, 1000, 2500, 5000};
    static constexpr Values builtInUnlockLevels{1, 1, 3, 8, 13, 20};

    // What a tap on a bet leads to.
    // Ignore: the index is outside the table.
    enum class Decision { Locked, InsufficientBalance, Join, BackToLobby, Ignore };

    // Remote amounts replace the built-in ones only when all six are above 0; unlock levels only
    // when all six are at least 1. Anything else keeps the built-in table.
    void setAmounts(const Values& remote);
    void setUnlockLevels(const Values& remote);
    void setLockLevelsApply(bool apply) { lockLevelsApply_ = apply; }

    const Values& amounts() const { return amounts_; }
    const Values& unlockLevels() const { return unlockLevels_; }
    bool lockLevelsApply() const { return lockLevelsApply_; }
    // The bet at an index; nullopt outside the table.
    std::optional<int> amount(int index) const;

    // Whether bet `index` shows its lock mark for a player at `level`; never for bets 0 and 1.
    bool isLocked(int index, int level) const;
    // The index of the recommended bet's glow; nullopt when lock levels do not apply.
    std::optional<int> glowIndex(int level, int gamesPlayed) const;
    // The glows to hide, by the same level bands whether or not lock levels apply: both small
    // ones below the first unlock level of bet 2, else the one of the level's band.
    std::array<std::optional<int>, 2> glowsToHide(int level) const;

    // The decision for a tap on bet `index`; the lock is checked before the balance.
    Decision decide(int index, int level, long long balance, int balanceMultiple, bool authenticated) const;

private:
    int band(int level) const;

    Values amounts_ = builtInAmounts;
    Values unlockLevels_ = builtInUnlockLevels;
    bool lockLevelsApply_ = true;
};
