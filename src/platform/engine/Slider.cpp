/*
 * Turns touches into a whole percent and reports them to one listener. The touch handlers let
 * `Widget` act first, then report the ball's state, while `slideTo` maps the touch to a percent
 * and reports only a real change. Percents set from code are silent. Handlers hold a reference to
 * the slider, because a listener may release it.
 */
#include "platform/engine/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

RefPtr<Slider> Slider::create() {
    return RefPtr<Slider>(new Slider());
}

Slider::Slider() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
}

void Slider::loadBarTexture(const std::string& file, TextureResType) {
    barFile_ = file;
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType) {
    progressFile_ = file;
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string&, const std::string&,
                                  TextureResType) {
    ballFile_ = normal;
}

void Slider::setPercent(int percent) {
    // Relies on `maxPercent_` being at least 1, so the bounds never cross.
    percent_ = std::clamp(percent, 0, maxPercent_);
}

void Slider::setMaxPercent(int maxPercent) {
    maxPercent_ = std::max(1, maxPercent);
    // Clamps again, as the old percent may exceed the new maximum: 80 becomes 50 when the maximum
    // drops to 50.
    setPercent(percent_);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event))
        return false;
    RefPtr<Slider> alive(this);
    // Reported before the slide, so the listener hears of the press ahead of the first change.
    notify(EventType::ON_SLIDEBALL_DOWN);
    slideTo(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<Slider> alive(this);
    Widget::onTouchMoved(touch, event);
    slideTo(touch->getLocation());
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<Slider> alive(this);
    Widget::onTouchEnded(touch, event);
    notify(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<Slider> alive(this);
    Widget::onTouchCancelled(touch, event);
    notify(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::slideTo(Vec2 worldPoint) {
    float width = getContentSize().width;
    if (width <= 0)
        return;
    float fraction = std::clamp(convertToNodeSpace(worldPoint).x / width, 0.0f, 1.0f);
    // Rounds to the nearest step: x 51 on a width of 200 with maximum 100 gives 25.5, so 26.
    int percent = static_cast<int>(std::lround(fraction * maxPercent_));
    if (percent == percent_)
        return;
    percent_ = percent;
    notify(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::notify(EventType type) {
    if (callback_) {
        // Copied, as the listener may replace itself while running.
        auto callback = callback_;
        callback(this, type);
    }
}

} // namespace engine::ui
