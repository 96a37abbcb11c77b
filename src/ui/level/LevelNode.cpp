/*
 * Shows a level number and moves its bar toward a target one percent at a time. showProgress and
 * updateLevel set the target and, for a gained level, the percent to reach after the wrap;
 * increaseLevel then takes a step and schedules itself again until the target is met. initLevels
 * skips the animation and jumps to the level manager's values. The widgets are looked up in
 * onEnter, and any of them may be null.
 */
#include "ui/level/LevelNode.h"

#include "core/ManagerConstants.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Text.h"
#include "player/PlayerDataManager.h"
#include "ui/level/LevelNodeReader.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr std::string_view OWNER = "LevelNode";
const std::string STEP_KEY = "LevelNode.step";
constexpr std::string_view LOGIN_DONE = "true";

// Rounds to the nearest whole percent within 0 to 100: 41.6 gives 42 and 250 gives 100. The
// negated test sends NaN to 0 as well as negatives.
int wholePercent(float percent) {
    if (!(percent > 0))
        return 0;
    return static_cast<int>(std::lround(std::min(percent, static_cast<float>(LevelNode::FULL))));
}

} // namespace

engine::RefPtr<LevelNode> LevelNode::create() {
    return engine::RefPtr<LevelNode>(new LevelNode);
}

LevelNode::~LevelNode() {
    LevelNodeReader::forget(this);
}

void LevelNode::onEnter() {
    engine::Node::onEnter();
    levelText_ = panel::find<engine::ui::Text>(this, _names.LEVEL_TEXT, OWNER);
    bar_ = panel::find<engine::ui::LoadingBar>(this, _names.BAR, OWNER);
    glow_ = panel::find<engine::ParticleSystem>(this, _names.GLOW, OWNER);
    initLevels();
    listeners_.listen(ManagerConstants::_customListenerNames.FBLOGINSUCCESS, [this](engine::EventCustom* event) {
        auto* data = static_cast<std::string*>(event->getUserData());
        if (!data || *data != LOGIN_DONE)
            return;
        // The counted reference keeps the node alive until the queued task has run, even if it
        // leaves the scene first.
        engine::RefPtr<LevelNode> self(this);
        engine::MainThreadQueue::getInstance().post([self] { self->initLevels(); });
    });
}

void LevelNode::onExit() {
    listeners_.removeAll();
    unschedule(STEP_KEY);
    stopBarSound();
    engine::Node::onExit();
}

void LevelNode::initLevels() {
    // A step still waiting would otherwise move the bar on from the values set below.
    unschedule(STEP_KEY);
    stopBarSound();
    auto* levels = PlayerDataManager::getInstance()->getLevelManager();
    setLevel(levels->getCurrentLevel());
    afterWrap_ = -1;
    const int percent = wholePercent(levels->getCurrentLevelPercent());
    setPercent(percent);
    target_ = percent;
    if (percent >= GLOW_FROM && percent <= GLOW_TO) {
        startGlow();
        placeGlow();
    } else {
        stopGlow();
    }
}

void LevelNode::setLevel(int level) {
    pendingLevel_ = level;
    if (levelText_)
        levelText_->setString(std::to_string(level));
}

// With level 4 at 30 percent, a call with level 5 and 60 sets the target to 100 and afterWrap_ to
// 60, so the bar runs to 100, drops to 0 and climbs to 60. When the new percent is below the
// bar's, updateLevel arranges the same wrap.
void LevelNode::showProgress(int level, float percent) {
    if (level != pendingLevel_ && percent >= static_cast<float>(percent_)) {
        // A level gained while the bar shows less than the new percent: wrap all the same.
        pendingLevel_ = level;
        afterWrap_ = wholePercent(percent);
        target_ = FULL;
        increaseLevel();
        return;
    }
    pendingLevel_ = level;
    updateLevel(percent);
}

void LevelNode::updateLevel(float percent) {
    const int p = wholePercent(percent);
    if (p < percent_) {
        target_ = FULL;
        afterWrap_ = p;
    } else {
        target_ = p;
    }
    // A barSound_ of 0 means no sound is playing, so an update during a running animation doesn't
    // start a second one.
    if (percent_ < target_ && barSound_ == 0)
        barSound_ = engine::AudioEngine::getInstance()->playEffect(_names.BAR_SOUND, true);
    increaseLevel();
}

void LevelNode::increaseLevel() {
    // Cancels the waiting step first, so a call from outside replaces it and the bar keeps a
    // single chain of steps.
    unschedule(STEP_KEY);
    if (percent_ >= target_) {
        stopBarSound();
        return;
    }
    setPercent(percent_ + 1);
    if (percent_ >= FULL) {
        stopGlow();
        // A full bar without a level gained (the top level) stays full.
        if (afterWrap_ < 0) {
            stopBarSound();
            return;
        }
        // The new level number appears only here, as the full bar empties. A wrap to 0 leaves
        // nothing to climb, so the steps end.
        setPercent(0);
        if (levelText_)
            levelText_->setString(std::to_string(pendingLevel_));
        target_ = std::max(afterWrap_, 0);
        afterWrap_ = -1;
    } else if (percent_ == GLOW_FROM) {
        // Steps are one percent, so a climbing bar can't jump over GLOW_FROM. The glow starts once
        // there and is only moved along up to GLOW_TO.
        startGlow();
        placeGlow();
    } else if (percent_ < GLOW_FROM || percent_ > GLOW_TO) {
        stopGlow();
    } else {
        placeGlow();
    }
    if (percent_ < target_) {
        scheduleOnce([this](float) { increaseLevel(); }, stepDelay_, STEP_KEY);
        return;
    }
    stopBarSound();
}

void LevelNode::setPercent(int percent) {
    percent_ = percent;
    if (bar_)
        bar_->setPercent(static_cast<float>(percent));
}

bool LevelNode::isGlowShown() const {
    return glow_ && glow_->isVisible() && glow_->isActive();
}

// Takes the bar's position as its centre. A bar 200 wide at x 300 starts at 200, so 25 percent
// puts the glow at 250.
void LevelNode::placeGlow() {
    if (!glow_ || !bar_)
        return;
    const float width = bar_->getContentSize().width * bar_->getScaleX();
    const float start = bar_->getPositionX() - width / 2;
    glow_->setPositionX(start + width * static_cast<float>(percent_) / FULL);
}

void LevelNode::startGlow() {
    if (!glow_)
        return;
    glow_->setVisible(true);
    glow_->resetSystem();
}

void LevelNode::stopGlow() {
    if (!glow_)
        return;
    glow_->stopSystem();
    glow_->setVisible(false);
}

void LevelNode::stopBarSound() {
    if (barSound_ == 0)
        return;
    engine::AudioEngine::getInstance()->stopEffect(barSound_);
    barSound_ = 0;
}
