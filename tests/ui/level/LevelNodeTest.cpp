/*
 * Watches the level bar, its glow and its number while the level manager's state changes.
 * putPanelOnStage sets the level progress first and then loads the panel, so the panel starts from
 * a known percentage. The tests then finish games or call updateLevel and run frames, because the
 * bar moves over several frames and does not jump.
 */
#include "ui/level/LevelNode.h"

#include "../PanelFixture.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Text.h"

namespace {

struct LevelNodeTest : PanelFixture {
    LevelNode* panel = nullptr;
    LevelManager* levels() { return hub()->getLevelManager(); }

    void putPanelOnStage(int level, float share) {
        LevelNodeReader::getInstance();
        // Progress is given as a share of the level's threshold, so 0.5 puts the bar at 50 percent
        // whatever the threshold is.
        levels()->setLevel(level, static_cast<float>(LevelManager::levelThresholds()[level]) * share);
        panel = load<LevelNode>("LevelScene/Level1/Level1.csb");
        ASSERT_NE(panel, nullptr);
        pump.frame();
    }
    float barPercent() { return child<engine::ui::LoadingBar>(panel, "LevelBar")->getPercent(); }
    std::string levelText() { return child<engine::ui::Text>(panel, "LevelText")->getString(); }
};

TEST_F(LevelNodeTest, TheGlowRidesOnTheBarOnlyBetweenNineAndNinetyThreePercent) {
    struct Case {
        float share;
        bool glow;
    };
    for (auto [share, glow] : {Case{0.05f, false}, Case{0.09f, true}, Case{0.5f, true}, Case{0.93f, true}, Case{0.95f, false}}) {
        SCOPED_TRACE(share);
        putPanelOnStage(3, share);
        // The small addend keeps a product just below a whole percent from being cut to the number
        // beneath it.
        EXPECT_EQ(panel->getPercent(), static_cast<int>(share * 100 + 0.001f));
        EXPECT_EQ(panel->isGlowShown(), glow);
        if (glow) {
            auto* bar = child(panel, "LevelBar");
            // Takes the bar's position as its centre: half the width to the left is where zero
            // percent lies.
            const float start = bar->getPositionX() - bar->getContentSize().width / 2;
            EXPECT_NEAR(child(panel, "LevelGlow")->getPositionX(),
                        start + bar->getContentSize().width * static_cast<float>(panel->getPercent()) / 100, 0.01f);
        }
        panel->removeFromParent();
    }
}

TEST_F(LevelNodeTest, ALevelUpFillsTheBarEmptiesItAndShowsTheNewLevel) {
    putPanelOnStage(3, 0.5f);
    ASSERT_EQ(levelText(), "3");
    ASSERT_FLOAT_EQ(barPercent(), 50);
    int gained = 0;
    // Games are played until one brings a level; the limit of 1000 ends the loop if none does.
    for (int game = 0; game < 1000 && !gained; ++game)
        gained = levels()->onGameComplCalLevel(5000, true, 0);
    ASSERT_EQ(gained, 1);
    const int newPercent = static_cast<int>(levels()->getCurrentLevelPercent());
    EXPECT_EQ(panel->getTargetPercent(), 100);
    EXPECT_EQ(levelText(), "3") << "the new level shows when the bar is full";
    std::vector<float> seen;
    for (int frame = 0; frame < 600 && (seen.empty() || seen.back() != newPercent || levelText() != "4"); ++frame) {
        pump.frame();
        // Records a value only when it changes, so the list is the bar's path: it must pass 98
        // before settling on the new percentage.
        if (seen.empty() || seen.back() != barPercent())
            seen.push_back(barPercent());
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 98);
    EXPECT_EQ(seen.back(), newPercent);
    EXPECT_EQ(levelText(), "4");
    EXPECT_TRUE(engine::AudioEngine::getInstance()->getEffects().size() > 0);
}

TEST_F(LevelNodeTest, ProgressWithinALevelMovesTheBarUpOnly) {
    putPanelOnStage(3, 0.2f);
    panel->updateLevel(30);
    pump.advance(2);
    EXPECT_EQ(panel->getPercent(), 30);
    EXPECT_TRUE(panel->isGlowShown());
    panel->removeFromParent();
    EXPECT_EQ(LevelNodeReader::getInstance()->currentInstance(), nullptr);
    // Finishing a game must also work with no panel registered.
    levels()->onGameComplCalLevel(100, false, 0);
}

} // namespace
