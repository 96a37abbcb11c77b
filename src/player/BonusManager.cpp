/*
 * Stores the moment of the last collected bonus as local-time text and reads it back. Completing a
 * bonus asks the installed clock, or the system's when none is set, and puts the formatted result
 * under one settings key, which the getter parses again. Both directions share TIME_FORMAT, so a
 * change to it can make texts already stored unreadable.
 */
#include "player/BonusManager.h"

#include "core/ManagerConstants.h"
#include "platform/engine/UserDefault.h"

#include <iomanip>
#include <sstream>

namespace {

std::function<std::time_t()>& bonusClock() {
    static std::function<std::time_t()> installed;
    return installed;
}

} // namespace

void BonusManager::setClock(std::function<std::time_t()> clock) {
    bonusClock() = std::move(clock);
}

std::time_t BonusManager::now() {
    return bonusClock() ? bonusClock()() : std::time(nullptr);
}

std::string BonusManager::formatBonusTime(const std::tm& time) {
    std::ostringstream text;
    text << std::put_time(&time, std::string(TIME_FORMAT).c_str());
    return text.str();
}

std::optional<std::tm> BonusManager::parseBonusTime(std::string_view text) {
    std::tm time{};
    std::istringstream input{std::string(text)};
    input >> std::get_time(&time, std::string(TIME_FORMAT).c_str());
    if (input.fail())
        return std::nullopt;
    // The text does not say whether daylight saving applied; -1 leaves that for mktime to work
    // out.
    time.tm_isdst = -1;
    return time;
}

std::tm BonusManager::getLastBonusTimestamp() const {
    auto stored = engine::UserDefault::getInstance()->getStringForKey(
        ManagerConstants::_storageNames.LAST_BONUS_TIME, NEVER_COLLECTED);
    if (auto time = parseBonusTime(stored))
        return *time;
    return *parseBonusTime(NEVER_COLLECTED);
}

void BonusManager::onBonusCompleted() {
    std::time_t now = BonusManager::now();
    std::tm local{};
    localtime_r(&now, &local);
    engine::UserDefault::getInstance()->setStringForKey(ManagerConstants::_storageNames.LAST_BONUS_TIME,
                                                        formatBonusTime(local));
}
