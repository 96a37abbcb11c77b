/*
 * Holds the state of a progress bar, its texture name, percent and direction, for other code to
 * read back through the getters.
 */
#pragma once

#include "platform/engine/Widget.h"

namespace engine::ui {

// A bar filled to a percent, 0 to 100.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static RefPtr<LoadingBar> create();
    static RefPtr<LoadingBar> create(const std::string& file, float percent = 0);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return file_; }
    float getPercent() const { return percent_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    Direction getDirection() const { return direction_; }
    void setDirection(Direction direction) { direction_ = direction; }

protected:
    LoadingBar() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

private:
    std::string file_;
    // A bar from the plain create() stays full until told otherwise, while the overload that takes
    // a file sets its own default of 0.
    float percent_ = 100;
    Direction direction_ = Direction::LEFT;
};

} // namespace engine::ui
