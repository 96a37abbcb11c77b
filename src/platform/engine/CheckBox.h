#pragma once

#include "platform/engine/Widget.h"

namespace engine::ui {

// A toggle: a tap that ends over it flips the selection and reports the new state.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static RefPtr<CheckBox> create();
    static RefPtr<CheckBox> create(const std::string& background, const std::string& cross,
                                   TextureResType type = TextureResType::LOCAL);

    void loadTextures(const std::string& background, const std::string& cross,
                      TextureResType type = TextureResType::LOCAL);
    const std::string& getBackgroundTextureFile() const { return backgroundFile_; }
    const std::string& getCrossTextureFile() const { return crossFile_; }

    bool isSelected() const { return selected_; }
    // Changes the state without reporting it.
    void setSelected(bool selected) { selected_ = selected; }
    void addEventListener(ccCheckBoxCallback callback) { callback_ = std::move(callback); }

protected:
    CheckBox();
    void releaseUpEvent() override;

private:
    bool selected_ = false;
    std::string backgroundFile_;
    std::string crossFile_;
    ccCheckBoxCallback callback_;
};

} // namespace engine::ui
