/*
 * Tests LPHelper against shell methods registered in the JNI registry, which stands between the
 * helper and the Java side. With no method registered the helper must fall back to built-in
 * values; with one, its answers and the texts passed to it are checked. The later tests cover
 * decisions that rest on stored settings: events sent once, and advertisements due by level and
 * games played.
 */
#include "services/LPHelper.h"

#include "TempDir.h"
#include "core/ManagerConstants.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserDefault.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/JniRegistry.h"
#include "services/LpIosBridge.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr const char* activity = LpIosBridge::MAIN_ACTIVITY_CLASS;

// A shell method that records each call's text arguments and answers with a fixed value.
struct ShellMethod {
    // One inner list per call, in call order, with the arguments as text.
    std::vector<std::vector<std::string>> calls;
    // Keeps the bare pointers, so names and signatures must outlive this object; the string
    // literals used here do.
    std::vector<std::pair<const char*, const char*>> installed;

    // The registry is shared by the whole process and its handlers hold `this`, so they must be
    // gone before this object is.
    ~ShellMethod() {
        for (auto [name, signature] : installed)
            engine::JniRegistry::getInstance().removeStaticMethod(activity, name, signature);
    }

    // Installing the same name again puts a new answer in force, which the table-driven tests rely
    // on; the pair is then listed, and removed, more than once.
    void install(const char* name, const char* signature, jvalue answer = {}) {
        installed.emplace_back(name, signature);
        engine::JniRegistry::getInstance().registerStaticMethod(
            activity, name, signature, [this, answer](JNIEnv*, std::span<const jvalue> arguments) {
                std::vector<std::string> texts;
                // Reads each argument as a string reference, so this type only suits methods whose
                // parameters are all strings, or that have none.
                for (auto argument : arguments)
                    texts.push_back(engine::JniHelper::jstring2string(static_cast<jstring>(argument.l)));
                calls.push_back(texts);
                return answer;
            });
    }
};

jvalue intArray(std::vector<jint> values) {
    JNIEnv* env = engine::JniHelper::getEnv();
    jintArray array = env->NewIntArray(static_cast<jsize>(values.size()));
    env->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    // A jvalue is a union: it is zeroed first, then only the array reference is set.
    jvalue result{};
    result.l = array;
    return result;
}

jvalue intValue(jint value) {
    jvalue result{};
    result.i = value;
    return result;
}

class LPHelperTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(folder.str()); }

    TempDir folder;
    LPHelper lp;
};

TEST_F(LPHelperTest, AShellWithoutTheMethodsGivesTheBuiltInResults) {
    // No method is registered in this test, so each value below is the helper's own fallback.
    EXPECT_EQ(lp.buyInValuesFromLP(), (std::array<int, 6>{100, 250, 500, 1000, 2500, 5000}));
    EXPECT_EQ(lp.getUnlockLevels(), (std::array<int, 6>{1, 1, 2, 8, 13, 20}));
    EXPECT_TRUE(lp.applyLockLevels());
    EXPECT_EQ(lp.getStartingBlanceLP(), 1500);
    EXPECT_EQ(lp.getBonusValLP(), 500);
    EXPECT_FLOAT_EQ(lp.getBetWightageLP(), 0.3f);
    EXPECT_FLOAT_EQ(lp.getWinWeightageLP(), 0.3f);
    EXPECT_EQ(lp.getUserDeviceID(), "");
    EXPECT_EQ(lp.getMinimumLevelAds(), 0);
    EXPECT_EQ(lp.getMinNoOfGameForAds(), 0);
    EXPECT_EQ(lp.getInBetweenGameForAds(), 0);
    EXPECT_FALSE(lp.isBGDueToFbAds());
    lp.trackEvent("PLAY"); // missing: nothing happens
}

TEST_F(LPHelperTest, ShellArraysAreTakenSixValuesLong) {
    struct Case {
        const char* label;
        std::vector<jint> answer;
        std::array<int, 6> expected;
    };
    const Case cases[] = {
        {"six", {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}},
        {"longer", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
        {"shorter keeps the built-in tail", {7, 8}, {7, 8, 500, 1000, 2500, 5000}},
    };
    ShellMethod method;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        method.install("getBuyIn", "()[I", intArray(c.answer));
        // For the short case, 7 and 8 replace the first two built-in values, 100 and 250, and the
        // other four stay.
        EXPECT_EQ(lp.buyInValuesFromLP(), c.expected);
    }
    // A zeroed jvalue carries a null array reference, so the method exists but gives no array.
    method.install("getUnlockLevels", "()[I", jvalue{});
    EXPECT_EQ(lp.getUnlockLevels(), LpIosBridge::unlockLevels) << "a null array counts as missing";
}

TEST_F(LPHelperTest, EventsCarryTheirTextsToTheShell) {
    ShellMethod track, state, mismatch;
    track.install("trackEvent", "(Ljava/lang/String;)V");
    state.install("trackStateWithParam", "(Ljava/lang/String;Ljava/lang/String;)V");
    lp.trackEvent("FregComplete");
    lp.trackStateWithParam("LevelCompleted", "4");
    EXPECT_EQ(track.calls, (std::vector<std::vector<std::string>>{{"FregComplete"}}));
    EXPECT_EQ(state.calls, (std::vector<std::vector<std::string>>{{"LevelCompleted", "4"}}));

    std::vector<jint> rooms;
    auto& registry = engine::JniRegistry::getInstance();
    // Registered by hand because ShellMethod would read the two integers as strings.
    registry.registerStaticMethod(activity, "trackRoomIdMismatch", "(Ljava/lang/String;II)V",
                                  [&](JNIEnv*, std::span<const jvalue> arguments) {
                                      rooms = {arguments[1].i, arguments[2].i};
                                      return jvalue{};
                                  });
    lp.trackRoomIdMismatch("{}", 12, 13);
    // The handler refers to the local `rooms`, so it has to be removed before the test returns.
    registry.removeStaticMethod(activity, "trackRoomIdMismatch", "(Ljava/lang/String;II)V");
    EXPECT_EQ(rooms, (std::vector<jint>{12, 13}));
}

TEST_F(LPHelperTest, OnceOnlyEventsAreSentOncePerInstallation) {
    ShellMethod track;
    track.install("trackEvent", "(Ljava/lang/String;)V");
    std::string name(ManagerConstants::_lpEventNames.FIRST_PLAY);
    lp.trackEventOnce(name);
    lp.trackEventOnce(name);
    EXPECT_EQ(track.calls.size(), 1u);
    // Durable at once: the store is closed without a flush, as a crash would leave it.
    engine::UserDefault::destroyInstance();
    // The default passed is true, so false can only come from a value that reached the store
    // before it was closed.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(name, true));

    // True under the event's name means it may still be sent, so the next call sends it again.
    engine::UserDefault::getInstance()->setBoolForKey(name, true); // settings cleared
    lp.trackEventOnce(name);
    EXPECT_EQ(track.calls.size(), 2u);
}

TEST_F(LPHelperTest, LobbyAdvertisementAfterEachNewFinishedGame) {
    ShellMethod lobbyAd;
    lobbyAd.install("showInterstitialAd", "()V");
    // The arguments are the level and the games played. Game 1 shows an advertisement, asking
    // again at game 1 does not, and game 2 does.
    EXPECT_TRUE(lp.showLobbyAdIfDue(1, 1));
    EXPECT_FALSE(lp.showLobbyAdIfDue(1, 1)) << "no game finished since";
    EXPECT_TRUE(lp.showLobbyAdIfDue(1, 2));
    EXPECT_EQ(lobbyAd.calls.size(), 2u);

    ShellMethod minimumLevel;
    minimumLevel.install("getMinimumLevelAds", "()I", intValue(5));
    // A refusal for a level below 5 must not use up game 3, since level 5 still gets its
    // advertisement for that game on the next line.
    EXPECT_FALSE(lp.showLobbyAdIfDue(4, 3));
    EXPECT_TRUE(lp.showLobbyAdIfDue(5, 3));

    // 4 minus the smallest int does not fit an int, so finding new games by plain subtraction
    // would overflow here.
    engine::UserDefault::getInstance()->setIntegerForKey("ADS_SHOWN_GAMES", std::numeric_limits<int>::min());
    EXPECT_TRUE(lp.showLobbyAdIfDue(5, 4)) << "a damaged mark far below the games played";
}

TEST_F(LPHelperTest, TableAdvertisementEveryKthGame) {
    ShellMethod gameAd, spacing;
    gameAd.install("showInterstitialGameAd", "()V");
    struct Case {
        int k;
        int games;
        bool shown;
    };
    // With k = 3, games 3 and 6 are multiples and show one, while 4 leaves a remainder of 1. A k
    // of zero or below means every game, and zero must never reach a division.
    const Case cases[] = {{3, 3, true}, {3, 4, false}, {3, 6, true},
                          {0, 1, true}, {0, 7, true},  {-2, 5, true}};
    for (auto c : cases) {
        SCOPED_TRACE(::testing::Message() << "k=" << c.k << " games=" << c.games);
        spacing.install("getInBetweenGameForAds", "()I", intValue(c.k));
        EXPECT_EQ(lp.showGameAdIfDue(1, c.games), c.shown);
    }
}

} // namespace
