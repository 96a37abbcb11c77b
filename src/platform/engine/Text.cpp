/*
 * Builds labels; the longer `create` starts from the plain one, so both share the constructor's
 * anchor and defaults.
 */
#include "platform/engine/Text.h"

namespace engine::ui {

RefPtr<Text> Text::create() {
    return RefPtr<Text>(new Text());
}

RefPtr<Text> Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto label = create();
    label->setString(text);
    label->setFontName(fontName);
    label->setFontSize(fontSize);
    return label;
}

} // namespace engine::ui
