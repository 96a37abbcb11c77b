/*
 * Declares a touchable widget that stores image names and title settings as plain values. Its look
 * is not stored: it is derived on request from these names and the state kept by Widget, so
 * setters need no particular order. Instances come from the create functions, which return an
 * owning RefPtr.
 */
#pragma once

#include "platform/engine/Widget.h"

namespace engine::ui {

// A push button: three looks (normal, pressed, disabled) and a title.
class Button : public Widget {
public:
    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "",
                                 TextureResType type = TextureResType::LOCAL);

    // Replaces all three names, the disabled one too when that argument is left out. To change one
    // look and keep the others, call its single loader.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalTextureFile() const { return normalFile_; }
    const std::string& getPressedTextureFile() const { return pressedFile_; }
    const std::string& getDisabledTextureFile() const { return disabledFile_; }
    // The image shown now: disabled when dimmed, pressed while held, else normal.
    const std::string& getDisplayedTextureFile() const;

    const std::string& getTitleText() const { return titleText_; }
    // Taken by value and moved into place, so a caller passing a temporary avoids a copy.
    void setTitleText(std::string text) { titleText_ = std::move(text); }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontSize(float size) { titleFontSize_ = size; }
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleFontName(std::string name) { titleFontName_ = std::move(name); }
    const Color3B& getTitleColor() const { return titleColor_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }

protected:
    // Protected, so outside code has to go through create, while subclasses can still build on it.
    Button();

private:
    std::string normalFile_;
    std::string pressedFile_;
    std::string disabledFile_;
    std::string titleText_;
    float titleFontSize_ = 14;
    std::string titleFontName_;
    Color3B titleColor_ = Color3B::WHITE;
};

} // namespace engine::ui
