#pragma once

#include "platform/engine/DrawNode.h"

namespace engine {

// Shows its children only where the stencil has shapes (or only where it has none, inverted).
// The stencil lies in the clipping node's space and goes on and off stage with it.
class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(RefPtr<Node> stencil);

    Node* getStencil() const { return stencil_; }
    void setStencil(RefPtr<Node> stencil);
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    // Whether a point in world space is shown through the stencil.
    bool isPointShown(Vec2 worldPoint) const;

    void onEnter() override;
    void onExit() override;

private:
    ClippingNode() = default;

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

} // namespace engine
