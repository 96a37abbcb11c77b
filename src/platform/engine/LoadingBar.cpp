/*
 * Stores a bar's texture name and percent; nothing here opens or draws the file.
 */
#include "platform/engine/LoadingBar.h"

#include <algorithm>

namespace engine::ui {

RefPtr<LoadingBar> LoadingBar::create() {
    return RefPtr<LoadingBar>(new LoadingBar());
}

RefPtr<LoadingBar> LoadingBar::create(const std::string& file, float percent) {
    auto bar = create();
    bar->loadTexture(file);
    bar->setPercent(percent);
    return bar;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType) {
    file_ = file;
}

void LoadingBar::setPercent(float percent) {
    // Out-of-range input lands on the nearer end: 130 becomes 100 and -5 becomes 0.
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

} // namespace engine::ui
