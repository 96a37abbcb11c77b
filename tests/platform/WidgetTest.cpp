/*
 * Exercises buttons, check boxes, sliders, loading bars, text fields and particle systems without
 * drawing them. Most tests place a widget in the running scene, send touches or frames through the
 * pump, then compare the widget's state and the events its listeners recorded. Touch points are
 * given in the widget's own coordinates and converted, so they do not depend on where it stands.
 */
#include "RunningSceneTest.h"
#include "platform/engine/Button.h"
#include "platform/engine/CheckBox.h"
#include "platform/engine/Director.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextField.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

class WidgetTest : public RunningSceneTest {
protected:
    // Returns a bare pointer: the scene holds the reference, so the pointer is good only while the
    // widget stays in the scene.
    template <class T> T* place(RefPtr<T> widget, Size size = {200, 40}) {
        widget->setContentSize(size);
        widget->setPosition({300, 300});
        scene->addChild(widget);
        return widget;
    }
};

TEST_F(WidgetTest, AButtonShowsItsPressedLookWhileHeldAndItsDisabledLookWhenDimmed) {
    auto* button = place(ui::Button::create("Suit.png", "SuitClicked.png", "SuitOff.png"));
    EXPECT_EQ(button->getDisplayedTextureFile(), "Suit.png");
    pump.touchBegan(button->convertToWorldSpace({5, 5}));
    EXPECT_EQ(button->getDisplayedTextureFile(), "SuitClicked.png");
    pump.touchEnded();
    EXPECT_EQ(button->getDisplayedTextureFile(), "Suit.png");
    button->setBright(false);
    EXPECT_EQ(button->getDisplayedTextureFile(), "SuitOff.png");
    button->loadTextures("Rank.png", "RankClicked.png");
    button->setBright(true);
    EXPECT_EQ(button->getDisplayedTextureFile(), "Rank.png");
}

TEST_F(WidgetTest, AButtonMayTakeItselfOffTheStageFromItsOwnCallbacks) {
    auto* back = place(ui::Button::create("Suit.png"));
    // Both buttons stand on the same spot, with this one behind, so the first tap reaches `close`
    // and the second can reach `back` only if `close` is really gone.
    back->setLocalZOrder(-1);
    int backClicks = 0;
    back->addClickEventListener([&](Ref*) { ++backClicks; });
    auto* close = place(ui::Button::create("Rank.png"));
    std::vector<ui::Widget::TouchEventType> reported;
    close->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType type) { reported.push_back(type); });
    // The pointer is captured bare, since a counted one stored in the button's own listener would
    // keep the button alive in a cycle.
    close->addClickEventListener([close](Ref*) { close->removeFromParent(); });
    engine::testing::tap(close);
    // From here on `close` must not be used, as the scene has dropped it.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(reported, (std::vector{ui::Widget::TouchEventType::BEGAN, ui::Widget::TouchEventType::ENDED}));
    engine::testing::tap(back);
    EXPECT_EQ(backClicks, 1) << "the dispatcher forgot the removed button";
}

TEST_F(WidgetTest, ACheckBoxFlipsAndReportsOnEachTap) {
    auto* box = place(ui::CheckBox::create());
    std::vector<ui::CheckBox::EventType> events;
    box->addEventListener([&](Ref*, ui::CheckBox::EventType type) { events.push_back(type); });
    pump.tap(box);
    pump.tap(box);
    using Type = ui::CheckBox::EventType;
    EXPECT_EQ(events, (std::vector<Type>{Type::SELECTED, Type::UNSELECTED}));
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    // Setting the state from code changes the box but reports no event, so the count stays at the
    // two taps.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetTest, ASliderFollowsTheTouchInWholePercents) {
    auto* slider = place(ui::Slider::create());
    std::vector<int> percents;
    std::vector<ui::Slider::EventType> events;
    slider->addEventListener([&](Ref* sender, ui::Slider::EventType type) {
        events.push_back(type);
        if (type == ui::Slider::EventType::ON_PERCENTAGE_CHANGED)
            percents.push_back(static_cast<ui::Slider*>(sender)->getPercent());
    });
    // The slider is 200 wide, so 50 / 200 gives 25 and 150 / 200 gives 75. The move to 900 lies
    // far outside, is still followed while the touch is held, and stops at 100.
    pump.touchBegan(slider->convertToWorldSpace({50, 20}));
    pump.touchMoved(slider->convertToWorldSpace({150, 20}));
    pump.touchMoved(slider->convertToWorldSpace({900, 20}));
    pump.touchEnded();
    EXPECT_EQ(percents, (std::vector<int>{25, 75, 100}));
    EXPECT_EQ(events.front(), ui::Slider::EventType::ON_SLIDEBALL_DOWN);
    EXPECT_EQ(events.back(), ui::Slider::EventType::ON_SLIDEBALL_UP);
    slider->setPercent(140);
    EXPECT_EQ(slider->getPercent(), 100);
}

TEST_F(WidgetTest, ALoadingBarKeepsItsPercentWithinBounds) {
    auto bar = ui::LoadingBar::create("bar.png", 5);
    EXPECT_EQ(bar->getPercent(), 5);
    bar->setPercent(120);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(-3);
    EXPECT_EQ(bar->getPercent(), 0);
}

TEST_F(WidgetTest, ATextFieldTakesTypingOnlyWhileAttachedAndRespectsItsMaximum) {
    auto* field = place(ui::TextField::create("Your name", "", 20));
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    // Text that arrives before the field has been tapped is dropped, not kept for later.
    field->insertText("ignored");
    EXPECT_EQ(field->getString(), "");
    pump.tap(field);
    EXPECT_TRUE(field->isAttachedWithIME());
    field->insertText("Zoë");
    field->insertText("Ann");
    // The limit counts characters, not bytes: "Zoë" is three of them though four bytes in UTF-8,
    // so one letter of "Ann" still fits.
    EXPECT_EQ(field->getString(), "ZoëA");
    field->deleteBackward();
    field->deleteBackward();
    // The second deletion takes the whole "ë", both of its bytes.
    EXPECT_EQ(field->getString(), "Zo");
}

TEST_F(WidgetTest, AParticleSystemWithADurationStopsOnTheClock) {
    auto particles = ParticleSystem::create("win.plist");
    particles->setDuration(0.5f);
    scene->addChild(particles);
    EXPECT_TRUE(particles->isActive());
    // The 0.5 s run out with the pump's frames; resetSystem() then starts the system again.
    pump.advance(0.5);
    EXPECT_FALSE(particles->isActive());
    particles->resetSystem();
    EXPECT_TRUE(particles->isActive());
    particles->stopSystem();
    EXPECT_FALSE(particles->isActive());
}

} // namespace
