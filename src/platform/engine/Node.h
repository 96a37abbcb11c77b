#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Ref.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Scheduler;
class Scene;

// A node of the scene graph. A parent owns its children; children are kept in drawing order
// (local z-order, then order of arrival), back to front.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static RefPtr<Node> create();
    ~Node() override;

    // Identity
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

    // Tree
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int localZOrder);
    void addChild(RefPtr<Node> child, int localZOrder, int tag);
    void addChild(RefPtr<Node> child, int localZOrder, std::string name);
    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Direct children only, first match in drawing order.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    template <class T> T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Stops the child's actions and timers unless `cleanup` is false (the node is to be re-added).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // The scene this node is part of, if any.
    Scene* getScene() const;

    // Drawing order
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int localZOrder);
    float getGlobalZOrder() const { return globalZOrder_; }
    void setGlobalZOrder(float globalZOrder) { globalZOrder_ = globalZOrder; }
    unsigned getOrderOfArrival() const { return orderOfArrival_; }
    // The first children (negative local z-order) are drawn behind this node, the rest in front.
    size_t getChildrenBehindCount() const;

    // Geometry
    Vec2 getPosition() const { return position_; }
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    Vec2 getAnchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Vec2 anchorPoint);
    Vec2 getAnchorPointInPoints() const;
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    // Look
    virtual bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity);
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    // Own opacity times that of the ancestors that cascade theirs.
    uint8_t getDisplayedOpacity() const;
    // Visible, and every ancestor visible too.
    bool isVisibleOnScreen() const;

    // Transforms: parent space, world (scene) space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // Actions
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    void pause();
    void resume();

    // Timers. Callbacks of a node run only while it is on stage.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float delta);
    void schedule(std::function<void(float)> callback, std::string key);
    void schedule(std::function<void(float)> callback, float interval, std::string key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  std::string key);
    void scheduleOnce(std::function<void(float)> callback, float delay, std::string key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Stage
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its descendants.
    virtual void cleanup();

    // Lays out nodes that carry a layout from the scene file, against their parents' sizes.
    void doLayout();
    struct PercentLayout {
        bool positionEnabled = false;
        Vec2 position;
        bool sizeEnabled = false;
        Size size;
    };
    void setPercentLayout(const PercentLayout& layout) { percentLayout_ = layout; }
    const PercentLayout& getPercentLayout() const { return percentLayout_; }

    // Visits this node and its descendants in tree drawing order (local z-order), back to front.
    // The final order also weighs the global z-order: see sortByGlobalZOrder.
    void visit(const std::function<void(Node*)>& visitor);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

protected:
    Node();

private:
    void insertChild(RefPtr<Node> child);
    void detachChild(size_t index, bool cleanup);

    std::string name_;
    int tag_ = INVALID_TAG;
    void* userData_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    Vec2 position_;
    float rotation_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    Size contentSize_;
    Vec2 anchorPoint_;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_ = Color3B::WHITE;
    bool running_ = false;
    PercentLayout percentLayout_;
};

// Puts items listed in tree drawing order (as Node::visit gives them) in the final drawing order,
// back to front: a higher global z-order is drawn later, equal ones keep tree order. The renderer
// draws in this order and the touch hit-test walks it front to back.
template <class Item, class NodeOf> void sortByGlobalZOrder(std::vector<Item>& items, NodeOf nodeOf) {
    std::stable_sort(items.begin(), items.end(), [&nodeOf](const Item& a, const Item& b) {
        return nodeOf(a)->getGlobalZOrder() < nodeOf(b)->getGlobalZOrder();
    });
}

} // namespace engine
