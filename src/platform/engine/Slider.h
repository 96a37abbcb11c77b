/*
 * Declares a slider that keeps a percent, its maximum, three texture names and one listener. Touch
 * handlers change the percent through `slideTo`, which reports the change, while `setPercent`
 * stores it silently. The percent stays within 0 to the maximum whichever way it is set.
 */
#pragma once

#include "platform/engine/Widget.h"

namespace engine::ui {

// A horizontal slider of whole percents. A touch on it moves the ball to the touch's place.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static RefPtr<Slider> create();

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // Only `normal` is kept; the pressed and disabled names have no effect.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    const std::string& getBarTextureFile() const { return barFile_; }
    const std::string& getProgressBarTextureFile() const { return progressFile_; }
    const std::string& getBallTextureFile() const { return ballFile_; }

    int getPercent() const { return percent_; }
    // Clamped to 0..max; not reported.
    void setPercent(int percent);
    int getMaxPercent() const { return maxPercent_; }
    // Values below 1 count as 1. The current percent is lowered to fit, without an event.
    void setMaxPercent(int maxPercent);
    // Replaces the earlier listener; an empty function turns reporting off.
    void addEventListener(ccSliderCallback callback) { callback_ = std::move(callback); }

protected:
    Slider();
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    // Does nothing while the content width is zero or less, since the touch's fraction is found by
    // dividing by it.
    void slideTo(Vec2 worldPoint);
    void notify(EventType type);

    int percent_ = 0;
    int maxPercent_ = 100;
    std::string barFile_;
    std::string progressFile_;
    std::string ballFile_;
    ccSliderCallback callback_;
};

} // namespace engine::ui
