#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Widget.h"

#include <string>
#include <string_view>

// Names the settings panel looks up in its scene file.
struct SettingnewNodeNames {
    std::string_view TIMELINE = "Setting/Setting2/Setting2.csb";
    std::string_view BLACKOUT = "Blackout";
    std::string_view SETTINGS_BG = "settingsBg";
    std::string_view SORT_BY = "SortBy";
    std::string_view CARD_FACE = "CardFace";
    std::string_view SOUNDS = "Sounds";
    std::string_view NOTIFICATION = "Notification";
    std::string_view SWITCH = "Switch";
    std::string_view CLOSE_BTN = "CloseBtn";
    std::string_view START = "SettingsStart";
    std::string_view END = "SettingsEnd";
};

// The settings panel: four two-position switches (hand sort order, card face, sound,
// notifications). A switch takes effect as soon as it rests on a side.
class SettingnewNode : public engine::Node {
public:
    static constexpr SettingnewNodeNames _names{};
    static constexpr std::string_view OWNER = "SettingnewNode";
    // The two rest positions of a switch, in percent.
    static constexpr int LEFT = 28;
    static constexpr int RIGHT = 69;

    static engine::RefPtr<SettingnewNode> create();
    ~SettingnewNode() override;

    void onEnter() override;

    void playSettingDisplay();
    void playSettingHide();
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void sliderEvent(engine::Ref* sender, engine::ui::Slider::EventType type);

    // Where a switch comes to rest: values up to 27 and from 70 are pulled in first; a
    // percentage change then snaps the switch to the nearer side (up to 50 left, from 51 right).
    static int snapSwitch(int percent, bool percentageChanged);

    const std::string& getSortText() const { return sortText_; }
    const std::string& getCardFaceText() const { return cardFaceText_; }

private:
    SettingnewNode();
    engine::ui::Slider* slider(std::string_view row) const;
    void setSlider(std::string_view row, int percent);

    engine::RefPtr<engine::ActionTimeline> timeline_;
    std::string sortText_;
    std::string cardFaceText_;
};
