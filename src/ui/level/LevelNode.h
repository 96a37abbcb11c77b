#pragma once

#include "platform/engine/Node.h"
#include "ui/PanelSupport.h"

#include <string_view>

namespace engine {
class ParticleSystem;
namespace ui {
class LoadingBar;
class Text;
} // namespace ui
} // namespace engine

// Names the level panel looks up in its scene file.
struct LevelNodeNames {
    std::string_view LEVEL_TEXT = "LevelText";
    std::string_view BAR = "LevelBar";
    std::string_view GLOW = "LevelGlow";
    std::string_view BAR_SOUND = "Audio/LevelUpBar.wav";
};

// The player's level and the progress toward the next one, with a glow riding on the bar's end.
// The bar moves one percent a step; a level gained fills it, empties it and goes on from 0.
class LevelNode : public engine::Node {
public:
    static constexpr LevelNodeNames _names{};
    static constexpr int GLOW_FROM = 9;
    static constexpr int GLOW_TO = 93;
    static constexpr int FULL = 100;

    static engine::RefPtr<LevelNode> create();
    ~LevelNode() override;

    void onEnter() override;
    void onExit() override;

    // The level and percent of the level manager, at once.
    void initLevels();
    void setLevel(int level);
    // Moves the bar to `percent`; a percent below the bar's means a level was gained.
    void updateLevel(float percent);
    // One step of the bar.
    void increaseLevel();
    // From the level manager: a level change shows when the bar wraps.
    void showProgress(int level, float percent);

    int getPercent() const { return percent_; }
    int getTargetPercent() const { return target_; }
    bool isGlowShown() const;
    void setStepDelay(float seconds) { stepDelay_ = seconds; }

private:
    LevelNode() = default;
    void setPercent(int percent);
    void placeGlow();
    void stopGlow();
    void startGlow();
    void stopBarSound();

    engine::ui::Text* levelText_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ParticleSystem* glow_ = nullptr;
    panel::EventListeners listeners_;
    int percent_ = 0;
    int target_ = 0;
    // Where the bar goes after it wrapped at a level gained, and the level shown then.
    int afterWrap_ = -1;
    int pendingLevel_ = 0;
    float stepDelay_ = 0.02f;
    unsigned barSound_ = 0;
};
