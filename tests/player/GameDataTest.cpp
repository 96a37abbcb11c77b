/*
 * Checks that three win counters survive two routes: the JSON restore text and the gData file
 * under the writable path. Bad input on either route leaves the counters as they were. The career
 * totals are tested without the fixture, since they need no folder, and stop at the int maximum.
 */
#include "player/GameData.h"

#include "TempDir.h"
#include "platform/engine/FileUtils.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(folder.str()); }
    std::string statisticsFile() const { return folder.str() + "gData"; }

    TempDir folder;
};

TEST_F(GameDataTest, RestoreRecordAndStatisticsFileCarryTheWinKinds) {
    GameData data;
    data.setBigGinWon(2);
    data.setGinWon(1);
    data.setUndercuts(0);
    // The text is compared whole, so key order and the lack of spaces count too.
    EXPECT_EQ(data.getRestoreData(), R"({"BIGGIN_KEY":2,"GIN_KEY":1,"UNDERCUT_KEY":0})");
    data.writeJSONToFile();
    auto file = engine::FileUtils::getInstance()->getValueMapFromFile(statisticsFile());
    // A zero counter is written as well. The size is asserted first because at() throws on a
    // missing key.
    ASSERT_EQ(file.size(), 3u);
    for (auto [key, value] : {std::pair{"BIGGIN_KEY", 2}, {"GIN_KEY", 1}, {"UNDERCUT_KEY", 0}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(file.at(key).getType(), engine::Value::Type::INTEGER);
        EXPECT_EQ(file.at(key).asInt(), value);
    }

    // A second object starts without the values set above, so the non-zero ones have to come from
    // disk.
    GameData reread;
    reread.readJSONFromFile();
    EXPECT_EQ(reread.getBigGinWon(), 2);
    EXPECT_EQ(reread.getGinWon(), 1);
    EXPECT_EQ(reread.getUndercuts(), 0);
}

TEST_F(GameDataTest, AMissingOrUnreadableFileCountsAsAbsent) {
    // The null entry has to come first, because later entries leave a file in the same folder.
    for (const char* content : {static_cast<const char*>(nullptr), "not a property list", "<plist><dict>"}) {
        SCOPED_TRACE(content ? content : "missing");
        // The temporary stream closes at the end of its statement, so the text is on disk before
        // readJSONFromFile runs.
        if (content)
            std::ofstream(statisticsFile()) << content;
        GameData data;
        data.setGinWon(5);
        data.readJSONFromFile();
        EXPECT_EQ(data.getGinWon(), 5) << "the counters keep their values";
        auto map = data.getGameJSON();
        ASSERT_EQ(map.size(), 3u);
        EXPECT_EQ(map.at("BIGGIN_KEY").asInt(), 0);
        EXPECT_EQ(map.at("UNDERCUT_KEY").asInt(), 0);
    }
}

TEST_F(GameDataTest, SetRestoreDataTakesCountersOnlyOnceATextIsHeld) {
    struct Case {
        const char* label;
        std::string record;
        int bigGins, gins, undercuts;
    };
    // A million open brackets could exhaust the stack of a parser that recurses once per level.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    const Case cases[] = {
        {"full record", R"({"BIGGIN_KEY":4,"GIN_KEY":5,"UNDERCUT_KEY":6})", 4, 5, 6},
        {"lacking GIN_KEY", R"({"BIGGIN_KEY":4,"UNDERCUT_KEY":6})", 4, 2, 6},
        {"not JSON", "{{{", 1, 2, 3},
        {"not an object", "[1,2]", 1, 2, 3},
        {"mistyped member", R"({"BIGGIN_KEY":"4","GIN_KEY":null})", 1, 2, 3},
        {"deeply nested", deep, 1, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GameData data;
        // The second call applies its own text, so no 9 may show up later. Starting from 1, 2, 3
        // reveals which counters it touched: without GIN_KEY the result is 4, 2, 6.
        data.setRestoreData(R"({"BIGGIN_KEY":9,"GIN_KEY":9,"UNDERCUT_KEY":9})");
        EXPECT_EQ(data.getBigGinWon(), 0) << "the first text is only stored";
        data.setBigGinWon(1);
        data.setGinWon(2);
        data.setUndercuts(3);
        data.setRestoreData(c.record);
        EXPECT_EQ(data.getBigGinWon(), c.bigGins);
        EXPECT_EQ(data.getGinWon(), c.gins);
        EXPECT_EQ(data.getUndercuts(), c.undercuts);
    }
}

TEST(GameDataCountersTest, CareerTotalsStopAtTheLimitsOfTheirType) {
    constexpr int top = std::numeric_limits<int>::max();
    GameData data;
    data.setTotalBet(top - 5);
    // top - 5 + 100 doesn't fit in an int, and signed overflow is undefined, so the total stops at
    // top.
    data.addToTotalBet(100);
    data.setTotalWin(top);
    data.addToTotalWin(1);
    data.setGamesPlayed(top);
    data.incrementGamePlay();
    data.setUndercuts(top);
    data.incrementUnderCuts();
    EXPECT_EQ(data.getTotalBet(), top);
    EXPECT_EQ(data.getTotalWin(), top);
    EXPECT_EQ(data.getGamesPlayed(), top);
    EXPECT_EQ(data.getUndercuts(), top);
    // The cap doesn't stick: a negative amount lowers the total from top again.
    data.addToTotalWin(-5);
    EXPECT_EQ(data.getTotalWin(), top - 5);
}

} // namespace
