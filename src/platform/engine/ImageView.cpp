/*
 * Builds image widgets that remember the name of their texture file; the type argument is ignored
 * and no pixels are loaded here.
 */
#include "platform/engine/ImageView.h"

namespace engine::ui {

RefPtr<ImageView> ImageView::create() {
    return RefPtr<ImageView>(new ImageView());
}

RefPtr<ImageView> ImageView::create(const std::string& file, TextureResType type) {
    auto image = create();
    image->loadTexture(file, type);
    return image;
}

void ImageView::loadTexture(const std::string& file, TextureResType) {
    file_ = file;
}

} // namespace engine::ui
