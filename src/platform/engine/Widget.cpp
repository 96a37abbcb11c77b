/*
 * Turns the touches a listener delivers into a pressed state and callbacks. Enabling touches
 * registers a listener that forwards to the virtual handlers; a claimed touch reports BEGAN, any
 * moves, then either ENDED with a click or CANCELED. highlighted_ carries the result of the latest
 * hit test from one phase to the next.
 */
#include "platform/engine/Widget.h"

#include "platform/engine/EventDispatcher.h"

namespace engine::ui {

RefPtr<Widget> Widget::create() {
    return RefPtr<Widget>(new Widget());
}

// A listener exists just while touches are enabled; the early return keeps a repeated call from
// registering a second one.
void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    if (!enabled) {
        getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_.reset();
        return;
    }
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(swallowTouches_);
    // The closures capture a bare this, so the listener does not keep its widget alive.
    touchListener_->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    touchListener_->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    touchListener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    touchListener_->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_)
        touchListener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Recorded before the checks, so a refused touch also updates the began position.
    touchBegan_ = touch->getLocation();
    if (!touchEnabled_ || !enabled_ || !isVisibleOnScreen() || !hitTest(touchBegan_))
        return false;
    // The callback may drop the last reference to this widget.
    RefPtr<Widget> alive(this);
    highlighted_ = true;
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> alive(this);
    touchMoved_ = touch->getLocation();
    // Sliding off clears the pressed state and sliding back restores it, so the touch can still
    // end as a click.
    highlighted_ = hitTest(touchMoved_);
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> alive(this);
    touchEnded_ = touch->getLocation();
    // Read before it is cleared, so callbacks already see the widget released. The release point
    // is not tested again.
    bool over = highlighted_;
    highlighted_ = false;
    if (over) {
        releaseUpEvent();
        return;
    }
    report(TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch*, Event*) {
    RefPtr<Widget> alive(this);
    highlighted_ = false;
    report(TouchEventType::CANCELED);
}

void Widget::releaseUpEvent() {
    report(TouchEventType::ENDED);
    if (clickCallback_) {
        // Calling a copy lets the callback replace or clear clickCallback_ without destroying the
        // function that is running.
        auto callback = clickCallback_;
        callback(this);
    }
}

void Widget::report(TouchEventType type) {
    if (touchCallback_) {
        auto callback = touchCallback_;
        callback(this, type);
    }
    if (eventCallback_) {
        auto callback = eventCallback_;
        // Event callbacks get the phase as its enum number, from 0 for BEGAN to 3 for CANCELED.
        callback(this, static_cast<int>(type));
    }
}

} // namespace engine::ui
