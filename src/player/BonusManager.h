#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The time of the last collected free bonus, kept in the stored settings as local time text.
class BonusManager {
public:
    // Note the trailing blank: stored times carry it.
    static constexpr std::string_view TIME_FORMAT = "%Y-%m-%d %H:%M:%S ";
    // A year of 1971 means no bonus was ever collected.
    static constexpr std::string_view NEVER_COLLECTED = "1971-12-05 13:09:13 ";

    static std::string formatBonusTime(const std::tm& time);
    static std::optional<std::tm> parseBonusTime(std::string_view text);

    // The wall clock the bonus is timed by; tests set their own (an empty one restores the real).
    static void setClock(std::function<std::time_t()> clock);
    static std::time_t now();

    // Minutes between two bonuses.
    int getBonusInterval() const { return 240; }
    // An unreadable stored time counts as never collected.
    std::tm getLastBonusTimestamp() const;
    // Stores the current local time; the next profile save flushes it.
    void onBonusCompleted();
};
