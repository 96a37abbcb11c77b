/*
 * Shows the chip balance and animates its changes. onEnter looks up the nodes, shows the stored
 * balance at once and listens for three application events, each of which starts a count from the
 * number on the label. startCount schedules updateUI, which reads the stored balance, moves the
 * label one step and schedules itself again until both agree. displayed_ holds the label's number,
 * and COUNT_KEY names the pending step.
 */
#include "ui/balance/BalanceNode.h"

#include "core/ManagerConstants.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Text.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/buy/BuyScreenController.h"

#include <array>
#include <string>

namespace {

constexpr std::string_view OWNER = "BalanceNode";
const std::string COUNT_KEY = "BalanceNode.count";
const auto& events = ManagerConstants::_customListenerNames;

constexpr std::array<int, 6> upSteps{10000, 1000, 500, 200, 10, 1};
constexpr std::array<int, 7> downSteps{10000, 1000, 500, 100, 50, 10, 1};

} // namespace

std::string BalanceNode::sceneFile() {
    const std::string name(_names.SCENE_NAME);
    return std::string(_names.SCENE_FOLDER) + name + "/" + name + ".csb";
}

engine::RefPtr<BalanceNode> BalanceNode::create() {
    return engine::RefPtr<BalanceNode>(new BalanceNode);
}

BalanceNode::~BalanceNode() {
    BalanceNodeReader::forget(this);
}

// Takes the largest step that still stays short of the target, and lands on the target when not
// even a step of 1 does. From 0 to 1234 the label reads 1000, 1200, 1210, 1220, 1230, 1231, 1232,
// 1233, 1234. Equal values return the target.
int BalanceNode::nextCountValue(int shown, int target) {
    // Widened so that adding or subtracting 10000 near the limits of int cannot overflow.
    const long long d = shown;
    if (d < target) {
        for (int step : upSteps)
            if (d + step < target)
                return static_cast<int>(d + step);
        return target;
    }
    for (int step : downSteps)
        if (d - step > target)
            return static_cast<int>(d - step);
    return target;
}

void BalanceNode::onEnter() {
    engine::Node::onEnter();
    balanceText_ = panel::find<engine::ui::Text>(this, _names.BALANCE_TEXT, OWNER);
    show(BalanceNodeReader::getInstance()->getBalance());
    coinsTimeline_ = panel::timeline(sceneFile(), OWNER);
    buttonTimeline_ = panel::timeline(_names.BUTTON_TIMELINE, OWNER);
    coinParticle_ = panel::find<engine::ParticleSystem>(this, _names.COIN_PARTICLE, OWNER);
    // The coin particles rest until startCount resets them.
    if (coinParticle_)
        coinParticle_->stopSystem();
    if (buttonTimeline_) {
        runAction(buttonTimeline_);
        panel::play(buttonTimeline_.get(), _names.BUTTON_LOOP, true, OWNER);
    }
    listeners_.listen(events.IAPSUCCESS, [this](engine::EventCustom*) { countTowardStoredBalance(); });
    listeners_.listen(events.IAPUNVERIFIED, [this](engine::EventCustom*) { countTowardStoredBalance(); });
    listeners_.listen(events.FBBALANCERESTORE, [this](engine::EventCustom*) { countTowardStoredBalance(); });
}

void BalanceNode::onExit() {
    listeners_.removeAll();
    unschedule(COUNT_KEY);
    coinsTimeline_ = nullptr;
    buttonTimeline_ = nullptr;
    engine::Node::onExit();
}

engine::ui::Widget::ccWidgetTouchCallback BalanceNode::onLocateTouchCallback(const std::string& callbackName) {
    if (callbackName != _names.BUTTON_CALLBACK)
        return nullptr;
    return [](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::ENDED)
            BuyScreenController::getInstance()->showBuyScreen();
    };
}

void BalanceNode::startCount(int from) {
    // Drops the pending step of an earlier count, so that two counts don't move the label
    // together.
    unschedule(COUNT_KEY);
    show(from);
    if (coinsTimeline_) {
        stopAction(coinsTimeline_.get());
        runAction(coinsTimeline_);
        panel::play(coinsTimeline_.get(), _names.COINS_MOVE, true, OWNER);
    }
    if (coinParticle_)
        coinParticle_->resetSystem();
    // The first step waits STEP_DELAY, which lets BalanceNodeReader start the count first and
    // change the stored balance afterwards.
    scheduleOnce([this](float) { updateUI(); }, STEP_DELAY, COUNT_KEY);
}

void BalanceNode::updateUI() {
    // Read anew at each step, so a balance that changes during a count redirects it, even
    // downwards.
    const int target = BalanceNodeReader::getInstance()->getBalance();
    show(nextCountValue(displayed_, target));
    if (displayed_ == target) {
        unschedule(COUNT_KEY);
        stopCoinAnimation();
        return;
    }
    scheduleOnce([this](float) { updateUI(); }, STEP_DELAY, COUNT_KEY);
}

void BalanceNode::show(int value) {
    displayed_ = value;
    if (balanceText_)
        balanceText_->setString(std::to_string(value));
}

void BalanceNode::stopCoinAnimation() {
    if (coinsTimeline_) {
        coinsTimeline_->pause();
        stopAction(coinsTimeline_.get());
    }
    if (coinParticle_)
        coinParticle_->stopSystem();
}
