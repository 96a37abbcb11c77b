/*
 * Creates buttons and picks the image to show from the widget's state. The loaders only store file
 * names, and getDisplayedTextureFile chooses among them anew on each call, so a change of state or
 * name shows at once.
 */
#include "platform/engine/Button.h"

namespace engine::ui {

RefPtr<Button> Button::create() {
    return RefPtr<Button>(new Button());
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, TextureResType type) {
    auto button = create();
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

Button::Button() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType) {
    normalFile_ = file;
}

void Button::loadTexturePressed(const std::string& file, TextureResType) {
    pressedFile_ = file;
}

void Button::loadTextureDisabled(const std::string& file, TextureResType) {
    disabledFile_ = file;
}

const std::string& Button::getDisplayedTextureFile() const {
    // Dimmed wins over held. With only normal "a" and pressed "b" set, a dimmed button shows "b"
    // while highlighted and "a" otherwise.
    if (!isBright() && !disabledFile_.empty())
        return disabledFile_;
    if (isHighlighted() && !pressedFile_.empty())
        return pressedFile_;
    return normalFile_;
}

} // namespace engine::ui
