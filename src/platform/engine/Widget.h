#pragma once

#include "platform/engine/EventListener.h"
#include "platform/engine/Node.h"

#include <functional>
#include <string>

namespace engine::ui {

// A node that can take touches. When touch-enabled it claims a touch that begins inside it while
// it is enabled and visible with all its ancestors, and reports the touch's phases. A touch that
// ends outside the widget is reported as CANCELED.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL, PLIST };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;

    static RefPtr<Widget> create();

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // A dimmed widget shows its disabled look; it still takes touches if enabled.
    bool isBright() const { return bright_; }
    void setBright(bool bright) { bright_ = bright; }
    // Pressed: a claimed touch is over the widget.
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isSwallowTouches() const { return swallowTouches_; }
    void setSwallowTouches(bool swallow);

    void addTouchEventListener(ccWidgetTouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ccWidgetClickCallback callback) { clickCallback_ = std::move(callback); }
    void addCCSEventListener(ccWidgetEventCallback callback) { eventCallback_ = std::move(callback); }

    // Whether a point in world space lies on the widget.
    virtual bool hitTest(Vec2 worldPoint) const;
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // The callback named in the scene file, bound through the owner's callback handler.
    const std::string& getCallbackName() const { return callbackName_; }
    const std::string& getCallbackType() const { return callbackType_; }
    void setCallbackName(std::string name) { callbackName_ = std::move(name); }
    void setCallbackType(std::string type) { callbackType_ = std::move(type); }

protected:
    Widget() = default;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A touch ended over the widget.
    virtual void releaseUpEvent();
    void report(TouchEventType type);

private:
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallowTouches_ = true;
    RefPtr<EventListenerTouchOneByOne> touchListener_;
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    ccWidgetEventCallback eventCallback_;
    Vec2 touchBegan_;
    Vec2 touchMoved_;
    Vec2 touchEnded_;
    std::string callbackName_;
    std::string callbackType_;
};

} // namespace engine::ui
