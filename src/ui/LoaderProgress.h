#pragma once

#include "platform/engine/Node.h"

#include <functional>

namespace engine {
class Sprite;
namespace ui {
class LoadingBar;
}
} // namespace engine

// The loading scene's progress bar. Start-up steps advance it in portions; when it reaches 100 %
// it tells the caller, which moves on.
class LoaderProgress : public engine::Node {
public:
    static constexpr int INITIAL_PERCENT = 5;
    static constexpr int FULL_PERCENT = 100;

    static engine::RefPtr<LoaderProgress> create();
    ~LoaderProgress() override;

    // Entering sets the bar to its initial percent.
    void onEnter() override;

    int getPercent() const { return percent_; }
    // Seconds between steps of one percent; 0 takes one step per frame.
    void setStepDelay(float seconds) { stepDelay_ = seconds; }

    // Advances the bar by `portion` percent, one percent per step; `done` runs once the bar is full.
    void updateProgressbar(int portion, std::function<void()> done);
    // One step.
    void increseLevel();

    void showProgressBar();
    void hideProgressBar();
    void hideSprite();

private:
    LoaderProgress() = default;
    void setPercent(int percent);

    engine::ui::LoadingBar* bar_ = nullptr;
    engine::Sprite* base_ = nullptr;
    int percent_ = 0;
    int targetPercent_ = 0;
    float stepDelay_ = 0;
    std::function<void()> completion_;
};
