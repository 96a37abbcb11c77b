#pragma once

#include "platform/engine/Widget.h"

namespace engine::ui {

// A label. Nothing is rendered; the text, font and colour are kept for the game and its tests.
class Text : public Widget {
public:
    static RefPtr<Text> create();
    static RefPtr<Text> create(const std::string& text, const std::string& fontName, float fontSize);

    const std::string& getString() const { return text_; }
    void setString(std::string text) { text_ = std::move(text); }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    const std::string& getFontName() const { return fontName_; }
    void setFontName(std::string name) { fontName_ = std::move(name); }
    const Color4B& getTextColor() const { return textColor_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }

protected:
    Text() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

private:
    std::string text_;
    float fontSize_ = 10;
    std::string fontName_;
    Color4B textColor_;
};

} // namespace engine::ui
