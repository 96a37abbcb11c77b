/*
 * Declares a widget, anchored at its middle, that stores a texture file name for others to read.
 */
#pragma once

#include "platform/engine/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static RefPtr<ImageView> create();
    static RefPtr<ImageView> create(const std::string& file, TextureResType type = TextureResType::LOCAL);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return file_; }

protected:
    // Protected, so outside code gets instances through create(), already held by a RefPtr.
    ImageView() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

private:
    std::string file_;
};

} // namespace engine::ui
