/*
 * Runs the timed bonus panel: a countdown to the next bonus, then a collect button that pays it.
 * showNode calls setBonusTimerValue, which picks either startCountdown, with tick once a second,
 * or enterCollectState; a finished countdown leads to enterCollectState too. A touch there runs a
 * chain of timed steps that pays the bonus, and the closing animation calls setBonusTimerValue
 * again for the next round. The countdown, the collect state, the particles and the collection
 * have separate schedule keys, so one can be cancelled without the others.
 */
#include "ui/bonus/BonusCollectNew.h"

#include "core/ManagerConstants.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Button.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Text.h"
#include "services/LPHelper.h"
#include "ui/PanelSupport.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/bonus/BonusCollectNewReader.h"

#include <cstdio>
#include <memory>

namespace {

constexpr std::string_view OWNER = "BonusCollectNew";
const std::string COUNTDOWN_KEY = "BonusCollectNew.countdown";
const std::string COLLECT_STATE_KEY = "BonusCollectNew.collectState";
const std::string PARTICLES_KEY = "BonusCollectNew.particles";
const std::string COLLECT_KEY = "BonusCollectNew.collect";
// tm_year counts from 1900, so this is 71; a stored collection time in that year means there has
// been none.
constexpr int NEVER_COLLECTED_YEAR = 1971 - 1900;
// Steps of the collect state after "CollectBonusAppear" has begun.
constexpr float GLOW_DELAY = 0.1f;
constexpr float SHAKE_DELAY = 0.4f;
constexpr float STEP = 0.1f;
constexpr float REVERSE_DELAY = 0.9f;

// Takes a copy because mktime rewrites its argument. The -1 lets mktime work out daylight saving
// time for the local time it is given.
std::time_t secondsOf(std::tm time) {
    time.tm_isdst = -1;
    return std::mktime(&time);
}

} // namespace

std::string BonusCollectNew::sceneFile() {
    const std::string name(_names.SCENE_NAME);
    return std::string(_names.SCENE_FOLDER) + name + "/" + name + ".csb";
}

std::string BonusCollectNew::glowFile() {
    return std::string(_names.SCENE_FOLDER) + std::string(_names.SCENE_NAME) + std::string(_names.GLOW_FILE_NAME);
}

engine::RefPtr<BonusCollectNew> BonusCollectNew::create() {
    return engine::RefPtr<BonusCollectNew>(new BonusCollectNew);
}

BonusCollectNew::~BonusCollectNew() {
    BonusCollectNewReader::forget(this);
}

void BonusCollectNew::onEnter() {
    engine::Node::onEnter();
    coins_ = panel::find(this, _names.COINS, OWNER);
    panel::setVisible(coins_, false);
    auto* counterGroup = panel::find(this, _names.COUNTER_GROUP, OWNER);
    // The text carries its group's name: look below the group first.
    counter_ = nullptr;
    if (counterGroup)
        for (const auto& child : counterGroup->getChildren())
            if (auto* text = dynamic_cast<engine::ui::Text*>(child.get()); text && text->getName() == _names.COUNTER)
                counter_ = text;
    if (!counter_)
        counter_ = panel::find<engine::ui::Text>(this, _names.COUNTER, OWNER);
    collectGroup_ = panel::find(this, _names.COLLECT_GROUP, OWNER);
    collectButton_ = panel::find<engine::ui::Button>(collectGroup_, _names.COLLECT_BUTTON, OWNER);
    glow_ = panel::find(collectGroup_, _names.GLOW, OWNER);
    particle_ = panel::find<engine::ParticleSystem>(collectGroup_, _names.PARTICLE, OWNER);
    starParticle_ = panel::find<engine::ParticleSystem>(collectGroup_, _names.STAR_PARTICLE, OWNER);
    if (collectButton_) {
        collectButton_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onCollectTouched(sender, type); });
    }
    setButtonEnabled(false);
    panelTimeline_ = panel::timeline(sceneFile(), OWNER);
    coinsTimeline_ = panel::timeline(_names.COINS_FILE, OWNER);
    glowTimeline_ = panel::timeline(glowFile(), OWNER);
    if (panelTimeline_)
        runAction(panelTimeline_);
    engine::AudioEngine::getInstance()->preloadEffect(_names.PRELOAD_SOUND);
    lastCollection_ = bonusManager_.getLastBonusTimestamp();
    lastCollectionSeconds_ = secondsOf(lastCollection_);
}

void BonusCollectNew::onExit() {
    unscheduleAllCallbacks();
    panelTimeline_ = nullptr;
    coinsTimeline_ = nullptr;
    glowTimeline_ = nullptr;
    engine::Node::onExit();
}

void BonusCollectNew::setButtonEnabled(bool enabled) {
    if (!collectButton_)
        return;
    collectButton_->setEnabled(enabled);
    collectButton_->setBright(enabled);
}

// Timing.

std::time_t BonusCollectNew::getCurrentValue() const {
    return BonusManager::now();
}

long long BonusCollectNew::getTimerCheckValue() const {
    return static_cast<long long>(getCurrentValue()) - secondsOf(bonusManager_.getLastBonusTimestamp());
}

long long BonusCollectNew::getBonusIntervalValue() const {
    return static_cast<long long>(bonusManager_.getBonusInterval()) * 60;
}

// True while fewer seconds than the interval have passed, that is, while the wait still runs;
// false from the exact end of the interval on, and when nothing was ever collected.
bool BonusCollectNew::isBonusTimeComplete() const {
    if (bonusManager_.getLastBonusTimestamp().tm_year == NEVER_COLLECTED_YEAR)
        return false;
    return getTimerCheckValue() < getBonusIntervalValue();
}

// Returns no value when the collect state is due: nothing collected yet, or more than the whole
// interval gone. With an interval of 30 minutes and 500 seconds elapsed, 1300 remain, which is 0
// hours, 21 minutes and 40 seconds. At exactly 1800 seconds the result is a countdown of zero, and
// from 1801 on there is none.
std::optional<BonusCollectNew::Countdown> BonusCollectNew::decideCountdown(const std::tm& lastCollection,
                                                                           std::time_t now, int intervalMinutes) {
    if (lastCollection.tm_year == NEVER_COLLECTED_YEAR)
        return std::nullopt;
    const long long elapsed = static_cast<long long>(now) - secondsOf(lastCollection);
    const long long interval = static_cast<long long>(intervalMinutes) * 60;
    if (elapsed > interval)
        return std::nullopt;
    const long long remaining = interval - elapsed;
    if (remaining <= ALMOST_DONE_SECONDS && intervalMinutes / 60 >= 1)
        return Countdown{intervalMinutes / 60, 0, 0};
    // Hours are not wrapped at a day: after the clock was set back the countdown shows the whole
    // wait until the clock passes the stored time again.
    return Countdown{remaining / 3600, static_cast<int>(remaining / 60 % 60), static_cast<int>(remaining % 60)};
}

std::string BonusCollectNew::countdownText(const Countdown& countdown) {
    if (countdown == Countdown{})
        return "00:00:00";
    char text[48];
    std::snprintf(text, sizeof text, "%02lld : %02d : %02d", countdown.hours, countdown.minutes, countdown.seconds);
    return text;
}

// T: countdown or collect state.
void BonusCollectNew::setBonusTimerValue() {
    // Both keys are cleared first, so calling this during a countdown or a half-finished collect
    // state replaces it instead of adding a second one.
    unschedule(COUNTDOWN_KEY);
    unschedule(COLLECT_STATE_KEY);
    lastCollection_ = bonusManager_.getLastBonusTimestamp();
    lastCollectionSeconds_ = secondsOf(lastCollection_);
    now_ = getCurrentValue();
    auto countdown = decideCountdown(lastCollection_, now_, bonusManager_.getBonusInterval());
    if (!countdown) {
        enterCollectState();
        return;
    }
    startCountdown(*countdown);
}

// D.
void BonusCollectNew::startCountdown(const Countdown& from) {
    collectState_ = false;
    countdown_ = from;
    showCountdown();
    if (countdown_ == Countdown{}) {
        tick();
        return;
    }
    schedule([this](float) { tick(); }, 1.0f, COUNTDOWN_KEY);
}

void BonusCollectNew::tick() {
    if (countdown_ == Countdown{}) {
        unschedule(COUNTDOWN_KEY);
        // The button lights up before collectState_ is set, so onCollectTouched ignores touches
        // during COLLECT_DELAY.
        setButtonEnabled(true);
        scheduleOnce(
            [this](float) {
                stopCollectCoinAnimation();
                stopParticles();
                playParticles();
                enterCollectState();
            },
            COLLECT_DELAY, COLLECT_STATE_KEY);
        return;
    }
    // One second less, borrowing from minutes and hours: 1:00:00 becomes 0:59:59.
    if (--countdown_.seconds < 0) {
        countdown_.seconds = 59;
        if (--countdown_.minutes < 0) {
            countdown_.minutes = 59;
            --countdown_.hours;
        }
    }
    showCountdown();
    // Zero is handled in the same second in which it is shown; the nested call takes the first
    // branch and goes no deeper.
    if (countdown_ == Countdown{})
        tick();
}

void BonusCollectNew::showCountdown() {
    if (counter_)
        counter_->setString(countdownText(countdown_));
}

// C.
void BonusCollectNew::enterCollectState() {
    collectState_ = true;
    playBonusCounterDisappearAnimationNEW();
    panel::setVisible(collectGroup_, true);
    panel::setVisible(collectButton_, true);
    setButtonEnabled(true);
    // The delays add up: the glow starts after 0.1 seconds and the shake 0.4 seconds later, at
    // 0.5, where it replaces the appear animation on the same timeline.
    runSteps({{GLOW_DELAY, [this] { playGlow(); }},
              {SHAKE_DELAY,
               [this] {
                   playCollectButtonShakeAnimation();
                   particlesRunning_ = true;
                   playParticles();
               }}},
             COLLECT_STATE_KEY);
}

// K.
void BonusCollectNew::onCollectTouched(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED)
        return;
    // collecting_ blocks a second touch while the chain runs, and collectState_ blocks touches
    // during the countdown.
    if (collecting_ || !collectState_ || (collectButton_ && !collectButton_->isEnabled()))
        return;
    collecting_ = true;
    setButtonEnabled(false);
    // A touch in the first half second would otherwise be followed by the shake step, which turns
    // the particles back on.
    unschedule(COLLECT_STATE_KEY);
    bonusManager_.onBonusCompleted();
    // Counted from the touch, the steps fall at about 0.1, 0.2, 0.3, 0.4, 1.3 and 1.4 seconds; the
    // bonus is paid at 0.3. collecting_ is cleared last, so no new collection can start before the
    // chain has ended.
    runSteps({{STEP, [this] { stopParticles(); }},
              {STEP, [this] { hideParticles(); }},
              {STEP, [this] { playCollectCoinAnimation(); }},
              {STEP, [this] { hideButton(); }},
              {REVERSE_DELAY, [this] { playRevereseBonusAnimation(); }},
              {STEP, [this] { collecting_ = false; }}},
             COLLECT_KEY);
    LPHelper().trackEvent(std::string(ManagerConstants::_lpEventNames.COLLECT_BONUS));
}

// Runs the steps one after another under one key, each delay counted from the step before it.
// Unscheduling the key cancels the steps still to come.
void BonusCollectNew::runSteps(std::vector<std::pair<float, std::function<void()>>> steps, std::string key) {
    if (steps.empty())
        return;
    auto rest = std::make_shared<std::vector<std::pair<float, std::function<void()>>>>(std::move(steps));
    auto first = rest->front().first;
    scheduleOnce(
        [this, rest, key](float) {
            auto step = std::move(rest->front().second);
            rest->erase(rest->begin());
            // The rest is scheduled before the step runs, so a step that unschedules this key also
            // cancels what follows it.
            runSteps(std::move(*rest), key);
            step();
        },
        first, key);
}

// Operations.

void BonusCollectNew::showNode() {
    stopAllActions();
    if (panelTimeline_)
        runAction(panelTimeline_);
    setVisible(true);
    playParticles();
    playGlow();
    // Comes after stopAllActions, which would otherwise take off the appear animation this call
    // may start.
    setBonusTimerValue();
}

void BonusCollectNew::hideNode() {
    stopParticles();
    // stopParticles only clears the flag; this call sees it and stops and hides the emitters at
    // once.
    playParticles();
    stopBonusGlow();
    stopAllActions();
    // Drops only pending collect-state steps. The countdown and a collection in progress have keys
    // of their own and stay scheduled while the panel is hidden.
    unschedule(COLLECT_STATE_KEY);
    setVisible(false);
}

void BonusCollectNew::hideParticles() {
    panel::setVisible(particle_, false);
    panel::setVisible(starParticle_, false);
}

void BonusCollectNew::showParticles() {
    panel::setVisible(particle_, true);
    panel::setVisible(starParticle_, true);
}

void BonusCollectNew::playParticles() {
    unschedule(PARTICLES_KEY);
    if (!particlesRunning_) {
        hideParticles();
        for (auto* system : {particle_, starParticle_})
            if (system)
                system->stopSystem();
        return;
    }
    showParticles();
    for (auto* system : {particle_, starParticle_})
        if (system)
            system->resetSystem();
    scheduleOnce([this](float) { playParticles(); }, PARTICLE_REPEAT, PARTICLES_KEY);
}

// Takes effect at the next playParticles, either the pending repeat or a direct call.
void BonusCollectNew::stopParticles() {
    particlesRunning_ = false;
}

void BonusCollectNew::playGlow() {
    if (!glowTimeline_ || !glow_)
        return;
    glow_->stopAction(glowTimeline_.get());
    glow_->runAction(glowTimeline_);
    panel::play(glowTimeline_.get(), _names.GLOW_LOOP, true, OWNER);
}

void BonusCollectNew::stopBonusGlow() {
    if (glowTimeline_ && glow_)
        glow_->stopAction(glowTimeline_.get());
}

void BonusCollectNew::stopCollectCoinAnimation() {
    if (coinsTimeline_ && coins_)
        coins_->stopAction(coinsTimeline_.get());
}

// Takes all actions off this node before running the panel timeline anew, so it isn't attached
// twice. The glow and coin timelines run on their own nodes and play on.
void BonusCollectNew::restartPanelTimeline(std::string_view animation, bool loop) {
    stopAllActions();
    if (!panelTimeline_)
        return;
    runAction(panelTimeline_);
    panel::play(panelTimeline_.get(), animation, loop, OWNER);
}

void BonusCollectNew::playBonusCounterDisappearAnimationNEW() {
    restartPanelTimeline(_names.APPEAR, false);
}

void BonusCollectNew::playCollectButtonShakeAnimation() {
    restartPanelTimeline(_names.SHAKE, true);
}

// setBonusTimerValue follows in both cases, at the last frame or at once when the animation is
// missing, so the panel moves on to its next countdown or collect state.
void BonusCollectNew::playRevereseBonusAnimation() {
    const std::string name(_names.DISAPPEAR);
    if (!panelTimeline_ || !panelTimeline_->IsAnimationInfoExists(name)) {
        panel::diagnose(OWNER, "no animation: " + name);
        setBonusTimerValue();
        return;
    }
    stopAllActions();
    runAction(panelTimeline_);
    panelTimeline_->setAnimationEndCallFunc(name, [this] { setBonusTimerValue(); });
    panelTimeline_->play(name, false);
}

void BonusCollectNew::playCollectCoinAnimation() {
    panel::setVisible(coins_, true);
    // Paid before the timeline is checked, so a missing coin animation doesn't cost the player the
    // bonus.
    BalanceNodeReader::getInstance()->increaseBalance(LPHelper().getBonusValLP());
    engine::AudioEngine::getInstance()->playEffect(_names.COIN_SOUND);
    if (!coinsTimeline_ || !coins_ || !coinsTimeline_->IsAnimationInfoExists(std::string(_names.COINS_ANIMATION)))
        return;
    coins_->stopAllActions();
    coins_->runAction(coinsTimeline_);
    coinsTimeline_->play(std::string(_names.COINS_ANIMATION), false);
}

// The button stays visible and is only disabled and dimmed.
void BonusCollectNew::hideButton() {
    setButtonEnabled(false);
}
