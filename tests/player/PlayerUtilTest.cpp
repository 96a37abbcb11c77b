/*
 * Pins the text form of player guids and the two places they come from: a generated fallback, and
 * the identifier the shell hands over through the JNI registry. The order of the last two tests
 * matters, because nothing here takes the registered method out again.
 */
#include "player/PlayerUtil.h"

#include "platform/jni/JniHelper.h"
#include "platform/jni/JniRegistry.h"
#include "services/LpIosBridge.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

TEST(PlayerUtilTest, EveryByteIsTwoLowercaseDigitsWithDashesBetweenGroups) {
    // The first argument supplies the leading eight bytes, highest byte first, so 0x05ab0001...
    // opens the text as 05ab0001.
    EXPECT_EQ(PlayerUtil::formatGuid(PlayerUtil::guidBytes(0x05ab000102030405ULL, 0x060708090a0b0cffULL)),
              "05ab0001-0203-0405-0607-08090a0b0cff");
    EXPECT_EQ(PlayerUtil::formatGuid({}), "00000000-0000-0000-0000-000000000000");
}

TEST(PlayerUtilTest, TheFallbackMakesFreshWellFormedGuids) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string guid = PlayerUtil::genrateGUID();
        ASSERT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(PlayerUtilTest, TheShellsIdentifierIsTakenAsItComes) {
    engine::JniRegistry::getInstance().registerStaticMethod(
        LpIosBridge::MAIN_ACTIVITY_CLASS, "getNativeGuid", "()Ljava/lang/String;", [](JNIEnv* env, auto) {
            jvalue result{};
            result.l = engine::JniHelper::newStringUTF(env, "device-7F");
            return result;
        });
    EXPECT_EQ(PlayerUtil::genrateGUID(), "device-7F");
}

} // namespace
