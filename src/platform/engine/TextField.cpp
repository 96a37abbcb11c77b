/*
 * Edits UTF-8 text by whole code points and reports keyboard events to one listener. Typing and
 * deleting work only while attached, which a tap brings about through `releaseUpEvent`. Every
 * change that could lengthen the text or tighten the limit passes through `applyMaxLength`.
 */
#include "platform/engine/TextField.h"

namespace engine::ui {
namespace {

bool continuesCodePoint(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Byte length of the first `count` code points.
size_t prefixBytes(const std::string& text, size_t count) {
    size_t index = 0;
    for (size_t seen = 0; index < text.size(); ++index) {
        if (continuesCodePoint(text[index]))
            continue;
        // Stops at the lead byte of the code point after the last one wanted. For "aéb" (four
        // bytes) and count 2 that is index 3; a shorter text gives its full size, so the resize
        // never pads.
        if (seen++ == count)
            break;
    }
    return index;
}

} // namespace

RefPtr<TextField> TextField::create() {
    return RefPtr<TextField>(new TextField());
}

RefPtr<TextField> TextField::create(const std::string& placeholder, const std::string& fontName,
                                    float fontSize) {
    auto field = create();
    field->setPlaceHolder(placeholder);
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    return field;
}

TextField::TextField() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
}

void TextField::setString(std::string text) {
    text_ = std::move(text);
    applyMaxLength();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    applyMaxLength();
}

void TextField::setMaxLength(int length) {
    // A negative length counts as 0, which keeps the later cast to `size_t` from giving a huge
    // limit.
    maxLength_ = length < 0 ? 0 : length;
    applyMaxLength();
}

void TextField::applyMaxLength() {
    if (maxLengthEnabled_)
        text_.resize(prefixBytes(text_, static_cast<size_t>(maxLength_)));
}

void TextField::attachWithIME() {
    if (attached_)
        return;
    // Set before the event, so a listener that calls `detachWithIME` finds the field attached.
    attached_ = true;
    notify(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_)
        return;
    attached_ = false;
    notify(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text) {
    if (!attached_ || text.empty())
        return;
    setString(text_ + text);
    notify(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
    if (!attached_ || text_.empty())
        return;
    // Steps back over continuation bytes to the lead byte, so deleting "é" removes both its bytes.
    size_t end = text_.size() - 1;
    while (end > 0 && continuesCodePoint(text_[end]))
        --end;
    text_.resize(end);
    notify(EventType::DELETE_BACKWARD);
}

void TextField::releaseUpEvent() {
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::notify(EventType type) {
    if (callback_) {
        auto callback = callback_;
        callback(this, type);
    }
}

} // namespace engine::ui
