#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/Widget.h"
#include "player/BonusManager.h"

#include <ctime>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ParticleSystem;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

// Names the bonus box looks up in its scene file, plays and hears.
struct BonusCollectNames {
    std::string_view SCENE_NAME = "BonusCollect1";
    std::string_view SCENE_FOLDER = "BonusCollectScene/";
    std::string_view GLOW_FILE_NAME = "/BonusGlow.csb";
    std::string_view COINS_FILE = "CoinAnimations/CollectBonusCoins.csb";
    std::string_view COINS = "BonusCollectCoins";
    std::string_view COUNTER_GROUP = "BonusCounter";
    std::string_view COUNTER = "BonusCounter";
    std::string_view COLLECT_GROUP = "BonusCollect";
    std::string_view COLLECT_BUTTON = "CollectBonus";
    std::string_view GLOW = "BonusCollectGlow";
    std::string_view PARTICLE = "CollectBonusParticle";
    std::string_view STAR_PARTICLE = "StarParticle";
    std::string_view APPEAR = "CollectBonusAppear";
    std::string_view SHAKE = "CollectButtonShake";
    std::string_view DISAPPEAR = "CollectBonusDisappear";
    std::string_view COINS_ANIMATION = "CollectBonusNewCoins";
    std::string_view GLOW_LOOP = "CollectBonusGlow";
    std::string_view COIN_SOUND = "Audio/LobbyAudio/BalanceUpdate.wav";
    std::string_view PRELOAD_SOUND = "Audio/BalanceUpdate.wav";
};

// The lobby's free bonus: a countdown while the interval runs, then a glowing, shaking collect
// button; a tap pays the bonus with a coin animation and starts the next interval.
class BonusCollectNew : public engine::Node {
public:
    static constexpr BonusCollectNames _names{};
    static constexpr float PARTICLE_REPEAT = 2.0f;
    static constexpr float COLLECT_DELAY = 0.7f;
    // Refreshes this close to the end of an interval show a whole new interval instead.
    static constexpr int ALMOST_DONE_SECONDS = 3;

    struct Countdown {
        long long hours = 0;
        int minutes = 0;
        int seconds = 0;
        bool operator==(const Countdown&) const = default;
    };

    // "BonusCollectScene/BonusCollect1/BonusCollect1.csb" and its glow.
    static std::string sceneFile();
    static std::string glowFile();
    static engine::RefPtr<BonusCollectNew> create();
    ~BonusCollectNew() override;

    void onEnter() override;
    void onExit() override;

    void showNode();
    void hideNode();
    void setBonusTimerValue();
    void hideParticles();
    void showParticles();
    void playParticles();
    void stopParticles();
    void playGlow();
    void stopBonusGlow();
    void stopCollectCoinAnimation();
    void playBonusCounterDisappearAnimationNEW();
    void playCollectButtonShakeAnimation();
    void playRevereseBonusAnimation();
    void playCollectCoinAnimation();
    void hideButton();
    // The tap on the collect button.
    void onCollectTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Seconds now; seconds since the last collection; seconds of an interval.
    std::time_t getCurrentValue() const;
    long long getTimerCheckValue() const;
    long long getBonusIntervalValue() const;
    // True while an interval runs: a collection exists and less than an interval has passed.
    bool isBonusTimeComplete() const;

    // Countdown or collect state; the countdown's value now.
    bool isCollectState() const { return collectState_; }
    const Countdown& getCountdown() const { return countdown_; }
    bool areParticlesRunning() const { return particlesRunning_; }

    // What the timer decision starts from: nothing (collect now) or the countdown to show.
    static std::optional<Countdown> decideCountdown(const std::tm& lastCollection, std::time_t now,
                                                    int intervalMinutes);
    // "03 : 59 : 07"; the end of a countdown reads "00:00:00".
    static std::string countdownText(const Countdown& countdown);

private:
    BonusCollectNew() = default;
    void enterCollectState();
    void startCountdown(const Countdown& from);
    void tick();
    void showCountdown();
    void restartPanelTimeline(std::string_view animation, bool loop);
    // Runs the steps one after another on the scheduler, each after its delay.
    void runSteps(std::vector<std::pair<float, std::function<void()>>> steps, std::string key);
    void setButtonEnabled(bool enabled);

    BonusManager bonusManager_;
    std::tm lastCollection_{};
    std::time_t lastCollectionSeconds_ = 0;
    std::time_t now_ = 0;
    bool particlesRunning_ = false;
    bool collectState_ = false;
    bool collecting_ = false;
    Countdown countdown_{};

    engine::Node* coins_ = nullptr;
    engine::ui::Text* counter_ = nullptr;
    engine::Node* collectGroup_ = nullptr;
    engine::ui::Button* collectButton_ = nullptr;
    engine::Node* glow_ = nullptr;
    engine::ParticleSystem* particle_ = nullptr;
    engine::ParticleSystem* starParticle_ = nullptr;
    engine::RefPtr<engine::ActionTimeline> panelTimeline_;
    engine::RefPtr<engine::ActionTimeline> coinsTimeline_;
    engine::RefPtr<engine::ActionTimeline> glowTimeline_;
};
