/*
 * Makes sprites, with or without a texture path; the path is stored unchecked.
 */
#include "platform/engine/Sprite.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = create();
    sprite->setTexture(file);
    return sprite;
}

} // namespace engine
