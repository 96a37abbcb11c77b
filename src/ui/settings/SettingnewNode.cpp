/*
 * Turns four sliders into switches that save at once. onEnter attaches the handlers and sets each
 * switch from the stored state; from then on sliderEvent snaps the moved slider, compares its side
 * with the current setting and, on a difference, writes and saves it. The sort order and card face
 * are also held as texts in the panel, and those copies decide whether a move is a change.
 * playSettingDisplay therefore reads the sort order again on each opening.
 */
#include "ui/settings/SettingnewNode.h"

#include "core/AppEvents.h"
#include "core/GameConstants.h"
#include "core/ManagerConstants.h"
#include "player/PlayerDataManager.h"
#include "ui/PanelKit.h"
#include "ui/settings/SettingnewNodeController.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;
using SliderEvent = engine::ui::Slider::EventType;

std::string text(std::string_view view) {
    return std::string(view);
}

PlayerDataManager* hub() {
    return PlayerDataManager::getInstance();
}

Player* profile() {
    return hub()->getCurrentPlayerData();
}

} // namespace

engine::RefPtr<SettingnewNode> SettingnewNode::create() {
    return engine::RefPtr<SettingnewNode>(new SettingnewNode);
}

SettingnewNode::SettingnewNode() {
    // Closed until someone opens it.
    setVisible(false);
}

SettingnewNode::~SettingnewNode() {
    SettingnewNodeController::forget(this);
}

// With percentageChanged, 40 goes to 28 and 60 to 69. Without it only the outer values are pulled
// in, so 40 stays 40 and sliderEvent takes it as not yet at rest.
int SettingnewNode::snapSwitch(int percent, bool percentageChanged) {
    if (percent <= LEFT - 1)
        percent = LEFT;
    else if (percent > RIGHT)
        percent = RIGHT;
    if (percentageChanged) {
        if (percent > LEFT && percent <= 50)
            percent = LEFT;
        else if (percent > 50 && percent < RIGHT)
            percent = RIGHT;
    }
    return percent;
}

// The switches share one name, so the search has to go through the background and the row to reach
// the right one. Null comes back if a step is missing or the node is not a slider.
engine::ui::Slider* SettingnewNode::slider(std::string_view row) const {
    auto* background = panelkit::lookup(const_cast<SettingnewNode*>(this), _names.SETTINGS_BG);
    auto* rowNode = background ? panelkit::lookup(background, row) : nullptr;
    return rowNode ? dynamic_cast<engine::ui::Slider*>(panelkit::lookup(rowNode, _names.SWITCH)) : nullptr;
}

void SettingnewNode::setSlider(std::string_view row, int percent) {
    if (auto* found = slider(row))
        found->setPercent(percent);
    else
        panelkit::log(OWNER, "the scene file has no switch in row \"" + text(row) + "\"");
}

void SettingnewNode::onEnter() {
    engine::Node::onEnter();
    const auto& settings = GameConstants::_gameSetting;
    for (auto* widget : {panelkit::findWidget(this, _names.BLACKOUT, OWNER),
                         panelkit::findWidget(this, _names.CLOSE_BTN, OWNER)})
        if (widget)
            widget->addTouchEventListener([this](engine::Ref* sender, TouchType type) { touchEvent(sender, type); });
    for (auto row : {_names.SORT_BY, _names.CARD_FACE, _names.SOUNDS, _names.NOTIFICATION})
        if (auto* found = slider(row))
            found->addEventListener([this](engine::Ref* sender, SliderEvent type) { sliderEvent(sender, type); });

    // The texts are filled before the switches are placed, as sliderEvent compares against them.
    auto* player = profile();
    sortText_ = player->getSortDetails();
    cardFaceText_ = player->getCardFace();
    // Each switch shows the stored state on the side that choosing it would take.
    setSlider(_names.SORT_BY, sortText_ == settings.BYRANK ? LEFT : RIGHT);
    setSlider(_names.CARD_FACE, cardFaceText_ == settings.SMALLFACE ? RIGHT : LEFT);
    setSlider(_names.NOTIFICATION, hub()->getNotificationSetting() == 0 ? RIGHT : LEFT);
    setSlider(_names.SOUNDS, hub()->isSoundPlayAllowed() ? LEFT : RIGHT);
    if (!timeline_)
        timeline_ = panelkit::runTimeline(this, text(_names.TIMELINE), OWNER);
}

void SettingnewNode::playSettingDisplay() {
    setVisible(true);
    panelkit::keepRunning(this, timeline_.get());
    panelkit::play(timeline_.get(), _names.START, false, OWNER);
    // The table may have changed the order since the panel entered.
    sortText_ = profile()->getSortDetails();
    setSlider(_names.SORT_BY, sortText_ == GameConstants::_gameSetting.BYRANK ? LEFT : RIGHT);
}

// The node is hidden in the callback, which leaves the closing animation visible.
void SettingnewNode::playSettingHide() {
    panelkit::playThen(timeline_.get(), _names.END, [this] { setVisible(false); }, OWNER);
}

void SettingnewNode::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != TouchType::ENDED)
        return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node && (node->getName() == _names.CLOSE_BTN || node->getName() == _names.BLACKOUT))
        playSettingHide();
}

void SettingnewNode::sliderEvent(engine::Ref* sender, engine::ui::Slider::EventType type) {
    auto* control = dynamic_cast<engine::ui::Slider*>(sender);
    if (!control || !control->getParent())
        return;
    // The snapped value is written back, so the knob jumps to its side. A value between the sides
    // ends the handler before a setting is touched.
    const int percent = snapSwitch(control->getPercent(), type == SliderEvent::ON_PERCENTAGE_CHANGED);
    control->setPercent(percent);
    const bool left = percent == LEFT;
    const bool right = percent == RIGHT;
    if (!left && !right)
        return;

    const auto& settings = GameConstants::_gameSetting;
    const auto& events = ManagerConstants::_customListenerNames;
    const auto& row = control->getParent()->getName();
    auto* player = profile();
    if (row == _names.SORT_BY) {
        // The left side is rank order; any other stored order counts as the right side.
        const bool byRank = sortText_ == settings.BYRANK;
        // Nothing is saved when the switch rests where it already was; a stored order that is
        // neither rank nor suit thus survives a move that ends on the right.
        if (left == byRank)
            return;
        sortText_ = text(left ? settings.BYRANK : settings.BYSUIT);
        player->setSortDetails(sortText_);
        hub()->savePlayerData();
        AppEvents::dispatch(events.SORT_UPDATED);
    } else if (row == _names.CARD_FACE) {
        const bool small = cardFaceText_ == settings.SMALLFACE;
        // Here the right side is the small face, so right is compared where the sort row compares
        // left.
        if (right == small)
            return;
        cardFaceText_ = text(right ? settings.SMALLFACE : settings.BIGFACE);
        player->setCardFace(cardFaceText_);
        hub()->savePlayerData();
        AppEvents::dispatch(events.CARD_UPDATED);
    } else if (row == _names.SOUNDS) {
        if (left == hub()->isSoundPlayAllowed())
            return;
        hub()->playSound(left);
        hub()->savePlayerData();
    } else if (row == _names.NOTIFICATION) {
        const int flag = left ? 1 : 0;
        // The old value is read before the update call, to tell whether a save is needed. The
        // update itself runs even when the flag is the same.
        const bool changed = hub()->getNotificationSetting() != flag;
        hub()->updateNotificationSetting(flag);
        if (changed)
            hub()->savePlayerData();
    }
}
