/*
 * Checks how the time of the last bonus collection goes from local time to text in UserDefault and
 * back. SetUp points the writable path at a temporary folder before each test body. Missing or
 * unreadable text reads as a fixed date in 1971.
 */
#include "player/BonusManager.h"

#include "TempDir.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserDefault.h"

#include <gtest/gtest.h>

namespace {

class BonusManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(folder.str()); }

    TempDir folder;
    BonusManager bonus;
};

TEST_F(BonusManagerTest, NoBonusEverCollectedReadsAsTheYear1971) {
    EXPECT_EQ(bonus.getBonusInterval(), 240);
    std::tm last = bonus.getLastBonusTimestamp();
    // tm_year counts from 1900 and tm_mon from 0, so December 1971 is held as 71 and 11.
    EXPECT_EQ(last.tm_year + 1900, 1971);
    EXPECT_EQ(last.tm_mon + 1, 12);
    EXPECT_EQ(last.tm_mday, 5);
    EXPECT_EQ(last.tm_hour, 13);

    engine::UserDefault::getInstance()->setStringForKey("LAST_BONUS_TIME", "yesterday");
    EXPECT_EQ(bonus.getLastBonusTimestamp().tm_year + 1900, 1971) << "unreadable counts as never";
}

TEST_F(BonusManagerTest, CollectingStoresTheLocalTimeWithTheTrailingBlank) {
    std::time_t before = std::time(nullptr);
    bonus.onBonusCompleted();
    std::string stored = engine::UserDefault::getInstance()->getStringForKey("LAST_BONUS_TIME", "");
    // Nineteen characters of date and time plus the blank; asserted because back() needs a
    // non-empty string.
    ASSERT_EQ(stored.size(), 20u) << stored;
    EXPECT_EQ(stored.back(), ' ');
    std::tm last = bonus.getLastBonusTimestamp();
    std::time_t collected = std::mktime(&last);
    // The clock may pass a second boundary between the two readings, so equality would fail at
    // times.
    EXPECT_LE(std::abs(std::difftime(collected, before)), 2.0);
}

TEST_F(BonusManagerTest, TimeTextRoundTrips) {
    std::tm time = *BonusManager::parseBonusTime("2026-03-09 07:05:01 ");
    EXPECT_EQ(BonusManager::formatBonusTime(time), "2026-03-09 07:05:01 ");
}

} // namespace
