#include "platform/shell/MainActivity.h"

#include "TempDir.h"
#include "platform/engine/FileUtils.h"
#include "platform/shell/DesktopShell.h"
#include "player/PlayerUtil.h"
#include "services/LPHelper.h"
#include "services/LpIosBridge.h"

#include <gtest/gtest.h>

namespace {

TEST(MainActivityTest, TheShellAnswersTheBridgesMethodsUnderTheSameClass) {
    // Both sides name the class on their own; if the paths differed, the lookups would miss and
    // the helper would fall back to its built-in values.
    EXPECT_EQ(shell::mainActivityClassPath, LpIosBridge::MAIN_ACTIVITY_CLASS);
    shell::DesktopShell desktop;
    shell::installMainActivity(desktop);
    LPHelper lp;
    EXPECT_EQ(lp.buyInValuesFromLP(), LpIosBridge::buyIn);
    // The helper's own fallback is 0.3, so 0.5 proves that the shell answered.
    EXPECT_FLOAT_EQ(lp.getWinWeightageLP(), 0.5f);
    EXPECT_EQ(lp.getUserDeviceID(), "desktop-device");

    // Answers set after installation replace the defaults at the next call.
    desktop.setAnswer(shell::mainActivityClassPath, "getInitBalance", 2750);
    desktop.setAnswer(shell::mainActivityClassPath, "getBuyIn", std::vector<int>{5, 6, 7, 8, 9, 10});
    EXPECT_EQ(lp.getStartingBlanceLP(), 2750);
    EXPECT_EQ(lp.buyInValuesFromLP(), (std::array<int, 6>{5, 6, 7, 8, 9, 10}));

    lp.trackEvent("PLAY");
    lp.enterForegroundAfterFB(false);
    auto events = desktop.callsTo(shell::mainActivityClassPath, "trackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<std::string>(events[0].arguments.at(0)), "PLAY");
    EXPECT_EQ(desktop.callsTo(shell::mainActivityClassPath, "onFbAdComplete").size(), 1u);
}

TEST(MainActivityTest, AnswersComeFromASettingsFileToo) {
    shell::DesktopShell desktop;
    shell::installMainActivity(desktop);
    // Answers are keyed by class path, then by method. The fallbacks are true and 0, so false and
    // 4 must come from this text.
    ASSERT_TRUE(desktop.loadAnswers(R"({"com/varnholt/kestrel/AppActivity":{"applyLockLevels":false,
                                        "getInBetweenGameForAds":4}})"));
    LPHelper lp;
    EXPECT_FALSE(lp.applyLockLevels());
    EXPECT_EQ(lp.getInBetweenGameForAds(), 4);
}

TEST(MainActivityTest, TheNativeGuidIsFreshEachTimeAndDecidesTheIdentifier) {
    shell::DesktopShell desktop;
    shell::installMainActivity(desktop);
    std::string first = PlayerUtil::genrateGUID();
    // The usual text form of a GUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(PlayerUtil::genrateGUID(), first);
    // Two identifiers took two shell calls, so none is cached.
    EXPECT_EQ(desktop.callsTo(shell::mainActivityClassPath, "getNativeGuid").size(), 2u);

    desktop.setAnswer(shell::mainActivityClassPath, "getNativeGuid", std::string("install-42"));
    // The shell's text is returned as it is, even when it does not have the form of a GUID.
    EXPECT_EQ(PlayerUtil::genrateGUID(), "install-42");
}

} // namespace
