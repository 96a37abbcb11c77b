/*
 * Keeps a tree of nodes in drawing order and carries stage events, transforms, opacity and visits
 * through it. Children sit in one vector sorted by local z-order and then by arrival, and
 * inserting, reordering and visiting rely on that order. A child added to a running node gets its
 * enter events at once; one detached from a running node gets its exit events before its link to
 * the parent is cut. Actions and timers live in the director's action manager and scheduler, with
 * the node as their target; they are added paused while the node is off stage and resumed by
 * onEnter().
 */
#include "platform/engine/Node.h"

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Nodes belong to the main thread; other threads reach them through the main-thread queue.
void assertMainThread() {
    assert(Director::isMainThread() && "nodes are touched on the main thread only");
}

// One counter serves all nodes, so a later insertion has a higher number whichever parent it goes
// to.
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}

bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

} // namespace

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node());
}

Node::Node() {
    assertMainThread();
}

Node::~Node() {
    // A child may outlive its parent if someone else holds a RefPtr to it, so its raw back pointer
    // is cleared.
    for (auto& child : children_)
        child->parent_ = nullptr;
    auto* director = Director::getInstance();
    // The managers were given this node as a raw pointer, so what they keep for it must go before
    // the memory does.
    director->getActionManager()->forgetTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getScheduler()->resumeTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
}

void Node::addChild(RefPtr<Node> child) {
    // The z-order is read before the move empties the pointer. A null child passes through and is
    // dropped by the overload below.
    int localZOrder = child ? child->localZOrder_ : 0;
    addChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder) {
    assertMainThread();
    if (!child)
        return;
    assert(!child->parent_ && "a node has one parent");
    // Where assertions are compiled out, a child that already has a parent stays where it is.
    if (child->parent_)
        return;
    child->localZOrder_ = localZOrder;
    child->parent_ = this;
    Node* added = child;
    insertChild(std::move(child));
    // On a running parent the child gets both enter events in a row; otherwise they come when the
    // parent enters.
    if (running_) {
        added->onEnter();
        added->onEnterTransitionDidFinish();
    }
}

void Node::addChild(RefPtr<Node> child, int localZOrder, int tag) {
    // Set before adding, because a running parent calls the child's onEnter() at once and that may
    // look at the tag.
    if (child)
        child->setTag(tag);
    addChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, std::string name) {
    if (child)
        child->setName(std::move(name));
    addChild(std::move(child), localZOrder);
}

void Node::insertChild(RefPtr<Node> child) {
    child->orderOfArrival_ = nextOrderOfArrival();
    // The new arrival number is the highest so far, so the child lands behind its equals in the
    // vector and is drawn over them: with z-orders 0, 0, 5 a new 0 goes to index 2.
    auto place =
        std::upper_bound(children_.begin(), children_.end(), child.get(),
                         [](const Node* a, const RefPtr<Node>& b) { return drawsBefore(a, b.get()); });
    children_.insert(place, std::move(child));
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    assertMainThread();
    auto found =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c == child; });
    if (found != children_.end())
        detachChild(found - children_.begin(), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    // This reference keeps the child alive through its exit handlers and after the vector has let
    // go of it.
    RefPtr<Node> child = children_[index];
    // Exit events and cleanup run while parent_ is still set, so handlers can still reach the
    // parent.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // onExit may have changed the children; find the child again.
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end())
        children_.erase(found);
    child->parent_ = nullptr;
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    assertMainThread();
    // The size is read afresh each round because exit handlers may change the list; children they
    // add are removed too.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

// The parent may hold the last reference, so this node may be gone when the call returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

// Climbs to the root, which counts only if it is a Scene; a detached subtree gives null.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_)
        node = node->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::setLocalZOrder(int localZOrder) {
    assertMainThread();
    if (!parent_) {
        localZOrder_ = localZOrder;
        return;
    }
    auto& siblings = parent_->children_;
    auto found = std::find(siblings.begin(), siblings.end(), this);
    // The extra reference keeps the node alive between erase and insert. The z-order changes while
    // the node is out of the vector, so the remaining siblings stay sorted for the search.
    // Inserting again gives a new arrival number, so the node moves in front of siblings with the
    // same z-order, even if its own value did not change.
    RefPtr<Node> self = *found;
    siblings.erase(found);
    localZOrder_ = localZOrder;
    parent_->insertChild(std::move(self));
}

void Node::setPosition(Vec2 position) {
    assertMainThread();
    position_ = position;
}

void Node::setRotation(float degrees) {
    assertMainThread();
    rotation_ = degrees;
}

void Node::setScale(float scaleX, float scaleY) {
    assertMainThread();
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Node::setContentSize(const Size& size) {
    assertMainThread();
    contentSize_ = size;
}

void Node::setAnchorPoint(Vec2 anchorPoint) {
    assertMainThread();
    anchorPoint_ = anchorPoint;
}

// A size of 200 by 100 with anchor (0.5, 0.5) gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
}

void Node::setVisible(bool visible) {
    assertMainThread();
    visible_ = visible;
}

void Node::setOpacity(uint8_t opacity) {
    assertMainThread();
    opacity_ = opacity;
}

// The walk ends at the first ancestor that does not cascade, even if one above it does. The
// product stays a float until the end, so rounding happens once: 128 under a cascading parent of
// 128 gives 64.25, returned as 64.
uint8_t Node::getDisplayedOpacity() const {
    float opacity = opacity_;
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (!ancestor->cascadeOpacity_)
            break;
        opacity = opacity * ancestor->opacity_ / 255.0f;
    }
    return static_cast<uint8_t>(std::lround(opacity));
}

bool Node::isVisibleOnScreen() const {
    // Asks through the virtual isVisible(), so an override in an ancestor counts too.
    for (const Node* node = this; node; node = node->parent_)
        if (!node->isVisible())
            return false;
    return true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // Rotation is kept in clockwise degrees, while the matrix below is built for the opposite
    // turn, hence the minus.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180;
    float cosine = std::cos(radians), sine = std::sin(radians);
    AffineTransform transform{cosine * scaleX_, sine * scaleX_, -sine * scaleY_, cosine * scaleY_, 0, 0};
    Vec2 anchor = getAnchorPointInPoints();
    // Scaling and rotation turn about the anchor in both cases; ignoring it only makes the
    // position stand for the content's origin at scale 1. For position (50, 50), size 20 by 10, a
    // middle anchor and scale 2, tx and ty are 30 and 40, or 40 and 45 when the anchor is ignored.
    Vec2 translation = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    transform.tx = translation.x - (transform.a * anchor.x + transform.c * anchor.y);
    transform.ty = translation.y - (transform.b * anchor.x + transform.d * anchor.y);
    return transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform transform = getNodeToParentTransform();
    // Works from the nearest parent up to the root, putting each ancestor's transform in front of
    // those gathered so far.
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        transform = ancestor->getNodeToParentTransform() * transform;
    return transform;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

// The AR forms measure node points from the anchor: with size 200 by 100 and a middle anchor, (0,
// 0) here means (100, 50) from the content's origin.
Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Action* Node::runAction(RefPtr<Action> action) {
    assertMainThread();
    if (!action)
        return nullptr;
    // Taken before the move empties the pointer. The caller only borrows the result, as the action
    // manager holds the reference.
    Action* started = action;
    getActionManager()->addAction(std::move(action), this, !running_);
    return started;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// Passes on this node alone: descendants are not paused, and event listeners are left as they are.
void Node::pause() {
    getActionManager()->pauseTarget(this);
    getScheduler()->pauseTarget(this);
}

void Node::resume() {
    getActionManager()->resumeTarget(this);
    getScheduler()->resumeTarget(this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, std::string key) {
    schedule(std::move(callback), 0, Scheduler::REPEAT_FOREVER, 0, std::move(key));
}

void Node::schedule(std::function<void(float)> callback, float interval, std::string key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, std::move(key));
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    std::string key) {
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, std::string key) {
    schedule(std::move(callback), 0, 0, delay, std::move(key));
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::onEnter() {
    assertMainThread();
    // Set before the children are walked, so a child added by one of their handlers gets its
    // onEnter() from addChild(), as the copy below does not contain it.
    running_ = true;
    resume();
    // A child may leave during its parent's onEnter; walk a copy.
    auto children = children_;
    // The copy holds references, so a child removed midway stays valid and the parent check skips
    // it.
    for (auto& child : children)
        if (child->parent_ == this)
            child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
}

// The node pauses and goes off stage before its children do, the same parent-first order as
// onEnter().
void Node::onExit() {
    assertMainThread();
    pause();
    running_ = false;
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this)
            child->onExit();
}

// Unlike pause(), this drops actions and timers for good. A node detached without cleanup keeps
// them paused and picks them up again in its next onEnter().
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    auto children = children_;
    for (auto& child : children)
        child->cleanup();
}

void Node::doLayout() {
    if (parent_) {
        // Layout values are fractions, not 0 to 100: in a parent of 960 by 640, a size of (0.5,
        // 0.25) gives 480 by 160. The node is sized before its children, since they measure
        // against the result.
        const Size& area = parent_->getContentSize();
        if (percentLayout_.sizeEnabled)
            setContentSize(
                {area.width * percentLayout_.size.width, area.height * percentLayout_.size.height});
        if (percentLayout_.positionEnabled)
            setPosition(area.width * percentLayout_.position.x, area.height * percentLayout_.position.y);
    }
    for (auto& child : children_)
        child->doLayout();
}

size_t Node::getChildrenBehindCount() const {
    // Binary search is possible because the children are sorted by z-order: -2, -1, 0, 3 gives 2.
    auto front = std::partition_point(children_.begin(), children_.end(),
                                      [](const RefPtr<Node>& child) { return child->localZOrder_ < 0; });
    return static_cast<size_t>(front - children_.begin());
}

void Node::visit(const std::function<void(Node*)>& visitor) {
    // Children with z-orders -1, 0 and 2 give the order -1, this node, 0, 2. The count is taken
    // once and the live vector is indexed, so the visitor must not add, remove or reorder
    // children.
    size_t behind = getChildrenBehindCount();
    for (size_t index = 0; index < behind; ++index)
        children_[index]->visit(visitor);
    visitor(this);
    for (size_t index = behind; index < children_.size(); ++index)
        children_[index]->visit(visitor);
}

// The managers are fetched from the director on each call, so a node keeps no pointer to them.
Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

} // namespace engine
