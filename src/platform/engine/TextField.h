/*
 * Declares a text input that keeps its string, placeholder, font, length limit and attached state.
 * `insertText` and `deleteBackward` change the string and report it to the listener; `setString`
 * applies the same limit but reports nothing. Attaching and detaching are reported only when the
 * state really changes.
 */
#pragma once

#include "platform/engine/Widget.h"

namespace engine::ui {

// A text input. A tap attaches the keyboard; the shell (or a test) types through insertText and
// deleteBackward.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static RefPtr<TextField> create();
    static RefPtr<TextField> create(const std::string& placeholder, const std::string& fontName,
                                    float fontSize);

    const std::string& getString() const { return text_; }
    void setString(std::string text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    const std::string& getFontName() const { return fontName_; }
    void setFontName(std::string name) { fontName_ = std::move(name); }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    // Cuts the present text at once. The limit starts at 0, so set a length first or enabling it
    // empties the field.
    void setMaxLengthEnabled(bool enabled);
    // In characters (UTF-8 code points).
    int getMaxLength() const { return maxLength_; }
    // Takes effect at once when the limit is enabled, otherwise it is only remembered. Text
    // already cut does not come back when the limit grows.
    void setMaxLength(int length);
    // Only a flag: `getString` still returns the text as typed.
    bool isPasswordEnabled() const { return passwordEnabled_; }
    void setPasswordEnabled(bool enabled) { passwordEnabled_ = enabled; }

    bool isAttachedWithIME() const { return attached_; }
    void attachWithIME();
    void detachWithIME();
    // Keyboard input; ignored unless attached. Text past the maximum length is cut off.
    void insertText(const std::string& text);
    void deleteBackward();
    // One listener at a time; a new one replaces the old.
    void addEventListener(ccTextFieldCallback callback) { callback_ = std::move(callback); }

protected:
    TextField();
    void releaseUpEvent() override;

private:
    void notify(EventType type);
    void applyMaxLength();

    std::string text_;
    std::string placeholder_;
    float fontSize_ = 10;
    std::string fontName_;
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool passwordEnabled_ = false;
    bool attached_ = false;
    ccTextFieldCallback callback_;
};

} // namespace engine::ui
