#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/Widget.h"

#include <string>
#include <string_view>

// Names the help panel looks up in its scene file. The rules are split into pages "Page1",
// "Page2", ... under "HelpBg", turned with "PrevBtn" and "NextBtn"; "PageNumber" says where the
// player is.
struct HelpNewNames {
    std::string_view TIMELINE = "HelpPopup/HelpPopup.csb";
    std::string_view HELP_BG = "HelpBg";
    std::string_view CLOSE_BTN = "CloseBtn";
    std::string_view BLACKOUT = "Blackout";
    std::string_view START = "HelpStart";
    std::string_view END = "HelpEnd";
    std::string_view PAGE_PREFIX = "Page";
    std::string_view PREV_BTN = "PrevBtn";
    std::string_view NEXT_BTN = "NextBtn";
    std::string_view PAGE_NUMBER = "PageNumber";
};

// The help panel: the rules of the game, a page at a time.
class HelpNew : public engine::Node {
public:
    static constexpr HelpNewNames _names{};
    static constexpr std::string_view OWNER = "HelpNew";

    static engine::RefPtr<HelpNew> create();
    ~HelpNew() override;

    void onEnter() override;

    void playHelpAppear();
    void playHelpDisAppear();
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Pages the scene file holds, and the one shown (from 1).
    int getPageCount() const { return pageCount_; }
    int getCurrentPage() const { return page_; }
    void showPage(int page);

private:
    HelpNew();

    engine::RefPtr<engine::ActionTimeline> timeline_;
    int pageCount_ = 0;
    int page_ = 1;
};
