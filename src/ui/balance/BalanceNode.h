#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/WidgetCallBackHandlerProtocol.h"
#include "ui/PanelSupport.h"

#include <string_view>

namespace engine {
class ParticleSystem;
namespace ui {
class Text;
}
} // namespace engine

// Names the balance panel looks up in its scene file.
struct BalanceNodeNames {
    std::string_view SCENE_NAME = "Balance1";
    std::string_view SCENE_FOLDER = "BalanceScene/";
    std::string_view BALANCE_TEXT = "Balance";
    std::string_view COIN_PARTICLE = "CoinAnimationParticle";
    std::string_view COINS_MOVE = "CoinsMove";
    std::string_view BUTTON_TIMELINE = "BalanceScene/Balance1/ButtonAnimation/ButtonUpState.csb";
    std::string_view BUTTON_LOOP = "ButtonUpStateAnim";
    std::string_view BUTTON_CALLBACK = "on_button_touch";
};

// The chip balance of the top bar with its buy button. The label counts toward the stored balance
// in steps (largest first), one step every STEP_DELAY seconds.
class BalanceNode : public engine::Node, public engine::WidgetCallBackHandlerProtocol {
public:
    static constexpr BalanceNodeNames _names{};
    static constexpr float STEP_DELAY = 0.1f;

    // "BalanceScene/Balance1/Balance1.csb": the panel's own file and its coins timeline.
    static std::string sceneFile();
    static engine::RefPtr<BalanceNode> create();
    ~BalanceNode() override;

    void onEnter() override;
    void onExit() override;
    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    // The value the label shows now.
    int getDisplayedBalance() const { return displayed_; }
    // Stops a running count, shows `from` and counts toward the stored balance from there.
    void startCount(int from);
    // Counting from what the label shows now.
    void countTowardStoredBalance() { startCount(displayed_); }
    // One step toward the stored balance.
    void updateUI();

    // One step of the count, d toward the target a.
    static int nextCountValue(int shown, int target);

private:
    BalanceNode() = default;
    void show(int value);
    void stopCoinAnimation();

    engine::ui::Text* balanceText_ = nullptr;
    engine::ParticleSystem* coinParticle_ = nullptr;
    engine::Node* button_ = nullptr;
    engine::RefPtr<engine::ActionTimeline> coinsTimeline_;
    engine::RefPtr<engine::ActionTimeline> buttonTimeline_;
    panel::EventListeners listeners_;
    int displayed_ = 0;
};
