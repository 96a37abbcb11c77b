/*
 * Checks the timed bonus on two levels: the pure decision that turns the last collection, the
 * present moment and the interval into a countdown or the collect state, and the box on stage that
 * ticks, pays and hides. The box depends on two clocks, the engine's for its ticks and the bonus
 * clock for the time since the last collection, and the fixture moves both together from a fixed
 * moment. A test that needs an earlier collection must store it before it puts the box on stage;
 * with none stored, the box starts ready to collect.
 */
#include "ui/bonus/BonusCollectNew.h"

#include "../PanelFixture.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Button.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"

#include <ctime>

namespace {

using Countdown = BonusCollectNew::Countdown;

constexpr std::time_t NOW = 1'800'000'000; // a fixed moment for the bonus clock
constexpr int INTERVAL_MINUTES = 240;

// The bonus code takes local calendar time, so the tests convert seconds in the machine's own
// zone. Each call fills its own struct rather than the shared one of the C library.
std::tm localTime(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

void storeLastCollection(std::time_t seconds) {
    engine::UserDefault::getInstance()->setStringForKey(ManagerConstants::_storageNames.LAST_BONUS_TIME,
                                                        BonusManager::formatBonusTime(localTime(seconds)));
}

TEST(BonusCountdown, TheTimerDecisionAndItsText) {
    struct Case {
        const char* label;
        std::optional<long long> secondsSinceCollection; // none: never collected
        std::optional<std::string> text;                 // none: the collect state
    };
    // The interval is 240 minutes, or 14400 s. With 4 s or more left the rest is shown, as 14400 -
    // 14396 = 4; from 3 s left up to the exact end a whole interval appears instead, and only
    // 14401 s gives the collect state. A clock set back adds to the rest: 14400 + 172800 s is 52
    // hours, which are not split into days.
    const Case cases[] = {
        {"fresh installation", std::nullopt, std::nullopt},
        {"just collected", 0, "04 : 00 : 00"},
        {"a minute later", 60, "03 : 59 : 00"},
        {"7 s before the end", 14393, "00 : 00 : 07"},
        {"4 s before the end", 14396, "00 : 00 : 04"},
        {"3 s before the end", 14397, "04 : 00 : 00"},
        {"1 s before the end", 14399, "04 : 00 : 00"},
        {"exactly 14400 s later", 14400, "04 : 00 : 00"},
        {"one second after that", 14401, std::nullopt},
        {"a day later", 86400, std::nullopt},
        {"clock set back an hour", -3600, "05 : 00 : 00"},
        {"clock set back two days", -172800, "52 : 00 : 00"},
    };
    // The marker for no collection is parsed like a stored time, so the decision receives it as an
    // ordinary calendar time.
    const std::tm neverCollected = *BonusManager::parseBonusTime(BonusManager::NEVER_COLLECTED);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::tm last =
            c.secondsSinceCollection ? localTime(NOW - *c.secondsSinceCollection) : neverCollected;
        auto countdown = BonusCollectNew::decideCountdown(last, NOW, INTERVAL_MINUTES);
        // Must stop the test on a mismatch, because the expected text is read below whenever there
        // is a countdown.
        ASSERT_EQ(countdown.has_value(), c.text.has_value());
        if (countdown) {
            EXPECT_EQ(BonusCollectNew::countdownText(*countdown), *c.text);
        }
    }
    // A zero countdown has a text of its own, without spaces; the box shows the same text when its
    // count runs out.
    EXPECT_EQ(BonusCollectNew::countdownText(Countdown{}), "00:00:00");
    EXPECT_EQ(BonusCollectNew::countdownText(Countdown{3, 59, 7}), "03 : 59 : 07");
}

struct BonusCollectNewTest : PanelFixture {
    std::time_t now = NOW;
    BonusCollectNew* box = nullptr;

    void SetUp() override {
        PanelFixture::SetUp();
        // The clock reads the fixture's member, so a test moves bonus time by changing now.
        // TearDown has to take it out again, since it refers to this fixture and is set on the
        // class, not on the box.
        BonusManager::setClock([this] { return now; });
        player()->setBalance(1000);
    }
    void TearDown() override {
        BonusManager::setClock(nullptr);
        PanelFixture::TearDown();
    }
    // Kept apart from SetUp so that a test can store a last collection before the box first looks
    // at it.
    void putBoxOnStage() {
        box = load<BonusCollectNew>(BonusCollectNew::sceneFile());
        ASSERT_NE(box, nullptr);
        pump.frame();
        box->showNode();
    }
    std::string counter() {
        // The node and the text inside it have the same name, so the text is looked up one level
        // further down; the visibility checks use the outer node.
        return child(box, "BonusCounter")->getChildByName<engine::ui::Text>("BonusCounter")->getString();
    }
    engine::ui::Button* button() { return child<engine::ui::Button>(box, "CollectBonus"); }
    // Time passes on the engine's clock and on the bonus clock alike.
    void advance(double seconds) {
        for (double passed = 0; passed < seconds; passed += 0.5) {
            pump.advance(0.5);
            // The total carries over between calls, and the conversion drops the half: after 0.5 s
            // the bonus clock still reads NOW, after 1 s NOW + 1.
            now = NOW + static_cast<std::time_t>(elapsed_ += 0.5);
        }
    }
    double elapsed_ = 0;
};

TEST_F(BonusCollectNewTest, AFreshInstallationShowsTheCollectStateAtOnce) {
    putBoxOnStage();
    EXPECT_TRUE(box->isCollectState());
    EXPECT_TRUE(button()->isEnabled());
    // This flag is false while the bonus can be collected and true while the countdown runs, as
    // the next test shows.
    EXPECT_FALSE(box->isBonusTimeComplete());
    advance(1);
    EXPECT_TRUE(child(box, "BonusCollect")->isVisible());
    EXPECT_FALSE(child(box, "BonusCounter")->isVisible());
    EXPECT_TRUE(box->areParticlesRunning());
    EXPECT_TRUE(child<engine::ParticleSystem>(box, "StarParticle")->isActive());
}

TEST_F(BonusCollectNewTest, TheCountdownTicksEverySecondAndEndsInTheCollectState) {
    storeLastCollection(NOW - 14390);
    putBoxOnStage();
    EXPECT_FALSE(box->isCollectState());
    EXPECT_TRUE(box->isBonusTimeComplete());
    EXPECT_EQ(counter(), "00 : 00 : 10");
    EXPECT_FALSE(button()->isEnabled());
    advance(1);
    EXPECT_EQ(counter(), "00 : 00 : 09");
    advance(9);
    EXPECT_EQ(counter(), "00:00:00");
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_FALSE(box->isCollectState()) << "the collect state follows after 0.7 s";
    advance(1);
    EXPECT_TRUE(box->isCollectState());
}

TEST_F(BonusCollectNewTest, ARefreshNearTheEndShowsAWholeIntervalUntilTheNextRefresh) {
    storeLastCollection(NOW - 14398);
    putBoxOnStage();
    EXPECT_EQ(counter(), "04 : 00 : 00");
    // The ticks count down from the shown value without asking the bonus clock again, although the
    // real interval ends meanwhile. Only setBonusTimerValue decides afresh.
    advance(2);
    EXPECT_EQ(counter(), "03 : 59 : 58") << "counts down from there";
    advance(1);
    box->setBonusTimerValue(); // now 14401 s after the collection
    EXPECT_TRUE(box->isCollectState());
}

TEST_F(BonusCollectNewTest, OneCollectionPaysOnceEvenWithTwoTapsAndStartsAFreshInterval) {
    putBoxOnStage();
    advance(1);
    pump.tap(button());
    pump.tap(button());
    // Calls the handler directly, so that the single payment does not rest on the button refusing
    // the touch.
    box->onCollectTouched(button(), engine::ui::Widget::TouchEventType::ENDED);
    advance(3);
    EXPECT_EQ(player()->getBalance(), 1500) << "the bonus of the remote variable, 500 by default";
    // The taps came after one second, and tapping does not move the bonus clock, so the stored
    // time is NOW + 1 and not the time at which the payment was checked.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(ManagerConstants::_storageNames.LAST_BONUS_TIME, ""),
              BonusManager::formatBonusTime(localTime(NOW + 1)));
    EXPECT_FALSE(box->isCollectState());
    EXPECT_EQ(counter().substr(0, 2), "03") << counter();
    EXPECT_TRUE(child(box, "BonusCounter")->isVisible());
    EXPECT_FALSE(child(box, "BonusCollect")->isVisible());
    pump.tap(button());
    advance(3);
    EXPECT_EQ(player()->getBalance(), 1500);
}

TEST_F(BonusCollectNewTest, HidingStopsParticlesAndGlowAndTheReaderForgetsADestroyedBox) {
    putBoxOnStage();
    advance(1);
    BonusCollectNewReader::getInstance()->hideBonusNode();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->areParticlesRunning());
    EXPECT_FALSE(child<engine::ParticleSystem>(box, "StarParticle")->isActive());
    BonusCollectNewReader::getInstance()->showBonusNode();
    EXPECT_TRUE(box->isVisible());
    box->removeFromParent();
    EXPECT_EQ(BonusCollectNewReader::getInstance()->currentInstance(), nullptr);
    // With no box left, both reader calls must return without effect.
    BonusCollectNewReader::getInstance()->setTimerValue();
    BonusCollectNewReader::getInstance()->showBonusNode();
}

} // namespace
