/*
 * Builds check boxes and flips their selection when a touch is released over them, after the base
 * class has handled the release.
 */
#include "platform/engine/CheckBox.h"

namespace engine::ui {

RefPtr<CheckBox> CheckBox::create() {
    return RefPtr<CheckBox>(new CheckBox());
}

RefPtr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross,
                                  TextureResType type) {
    auto box = create();
    box->loadTextures(background, cross, type);
    return box;
}

CheckBox::CheckBox() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross, TextureResType) {
    backgroundFile_ = background;
    crossFile_ = cross;
}

void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    selected_ = !selected_;
    if (callback_) {
        // The copy keeps the running function alive if it replaces the listener. The selection has
        // already flipped, so isSelected agrees with the event.
        auto callback = callback_;
        callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

} // namespace engine::ui
