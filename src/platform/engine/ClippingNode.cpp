/*
 * Passes stage changes on to a stencil held apart from the children, and tests points against its
 * shapes.
 */
#include "platform/engine/ClippingNode.h"

namespace engine {

RefPtr<ClippingNode> ClippingNode::create() {
    return RefPtr<ClippingNode>(new ClippingNode());
}

RefPtr<ClippingNode> ClippingNode::create(RefPtr<Node> stencil) {
    auto clipping = create();
    clipping->setStencil(std::move(stencil));
    return clipping;
}

void ClippingNode::setStencil(RefPtr<Node> stencil) {
    if (stencil_ && isRunning())
        stencil_->onExit();
    // The old stencil must exit before this assignment, which may release it.
    stencil_ = std::move(stencil);
    if (stencil_ && isRunning())
        stencil_->onEnter();
}

bool ClippingNode::isPointShown(Vec2 worldPoint) const {
    auto* shapes = dynamic_cast<DrawNode*>(stencil_.get());
    // Without a DrawNode stencil no shape contains the point, so only inversion shows it.
    if (!shapes)
        return !inverted_;
    Vec2 inClipping = convertToNodeSpace(worldPoint);
    Vec2 inStencil = shapes->getNodeToParentTransform().inverse().apply(inClipping);
    // Inversion flips the answer: inside and inverted gives hidden.
    return shapes->containsPoint(inStencil) != inverted_;
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_)
        stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_)
        stencil_->onExit();
    Node::onExit();
}

} // namespace engine
