/*
 * Shows the rules as numbered page nodes, one visible at a time, inside a panel that opens and
 * closes with timeline animations. onEnter has to run first: it counts the pages, hooks up the
 * buttons and creates the timeline that the appear and disappear methods play. Touches arrive in
 * touchEvent, which either closes the panel or turns the page through showPage, the one place
 * where page_ changes after construction.
 */
#include "ui/help/HelpNew.h"

#include "platform/engine/Text.h"
#include "ui/PanelKit.h"
#include "ui/help/HelpNewController.h"

#include <algorithm>

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

std::string pageName(int page) {
    return std::string(HelpNew::_names.PAGE_PREFIX) + std::to_string(page);
}

} // namespace

engine::RefPtr<HelpNew> HelpNew::create() {
    return engine::RefPtr<HelpNew>(new HelpNew);
}

HelpNew::HelpNew() {
    // Closed until someone opens it.
    setVisible(false);
}

HelpNew::~HelpNew() {
    HelpNewController::forget(this);
}

void HelpNew::onEnter() {
    engine::Node::onEnter();
    auto* background = panelkit::find(this, _names.HELP_BG, OWNER);
    for (auto* widget : {background ? panelkit::findWidget(background, _names.CLOSE_BTN, OWNER) : nullptr,
                         panelkit::findWidget(this, _names.BLACKOUT, OWNER)})
        if (widget)
            widget->addTouchEventListener([this](engine::Ref* sender, TouchType type) { touchEvent(sender, type); });
    // Counted afresh each time the panel enters the scene. Counting stops at the first missing
    // number, so Page1, Page2 and Page4 give 2 pages and Page4 is never reached.
    pageCount_ = 0;
    if (background) {
        while (panelkit::lookup(background, pageName(pageCount_ + 1)))
            ++pageCount_;
        for (auto name : {_names.PREV_BTN, _names.NEXT_BTN})
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(panelkit::lookup(background, name)))
                widget->addTouchEventListener(
                    [this](engine::Ref* sender, TouchType type) { touchEvent(sender, type); });
    }
    // Needs the count from above, since showPage clamps to it.
    showPage(page_);
    if (!timeline_)
        timeline_ = panelkit::runTimeline(this, std::string(_names.TIMELINE), OWNER);
}

// Opening goes back to page 1, whatever page was showing when the panel was closed.
void HelpNew::playHelpAppear() {
    showPage(1);
    setVisible(true);
    panelkit::keepRunning(this, timeline_.get());
    // Opening ends with nothing to do.
    panelkit::playThen(timeline_.get(), _names.START, nullptr, OWNER);
}

void HelpNew::playHelpDisAppear() {
    // Hiding waits for the callback, so the closing animation can still be seen.
    panelkit::playThen(timeline_.get(), _names.END, [this] { setVisible(false); }, OWNER);
}

void HelpNew::showPage(int page) {
    // With 3 pages, 4 becomes 3 and 0 becomes 1, so touchEvent can pass page_ + 1 or page_ - 1
    // unchecked. Without pages the clamp is skipped, because its upper bound 0 would lie below its
    // lower bound 1; both arrows are then hidden and the number reads "1 / 1".
    page_ = pageCount_ > 0 ? std::clamp(page, 1, pageCount_) : 1;
    auto* background = panelkit::lookup(this, _names.HELP_BG);
    if (!background)
        return;
    for (int each = 1; each <= pageCount_; ++each)
        if (auto* node = panelkit::lookup(background, pageName(each)))
            node->setVisible(each == page_);
    if (auto* previous = panelkit::lookup(background, _names.PREV_BTN))
        previous->setVisible(page_ > 1);
    if (auto* next = panelkit::lookup(background, _names.NEXT_BTN))
        next->setVisible(page_ < pageCount_);
    if (auto* number = dynamic_cast<engine::ui::Text*>(panelkit::lookup(background, _names.PAGE_NUMBER)))
        number->setString(std::to_string(page_) + " / " + std::to_string(std::max(pageCount_, 1)));
}

void HelpNew::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED)
        return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    const auto& name = node->getName();
    if (name == _names.CLOSE_BTN || name == _names.BLACKOUT)
        playHelpDisAppear();
    else if (name == _names.NEXT_BTN)
        showPage(page_ + 1);
    else if (name == _names.PREV_BTN)
        showPage(page_ - 1);
}
