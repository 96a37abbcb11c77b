#pragma once

#include "platform/engine/Node.h"

#include <vector>

namespace engine {

// Records the shapes drawn into it; a clipping node uses them as its stencil.
class DrawNode : public Node {
public:
    struct Shape {
        std::vector<Vec2> points;
        Color4F fillColor;
        float borderWidth = 0;
        Color4F borderColor;
    };

    static RefPtr<DrawNode> create();

    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidRect(Vec2 origin, Vec2 destination, const Color4F& color);
    void drawRect(Vec2 origin, Vec2 destination, const Color4F& color);
    void drawDot(Vec2 position, float radius, const Color4F& color);
    void clear() { shapes_.clear(); }
    const std::vector<Shape>& getShapes() const { return shapes_; }
    // Whether a point in this node's space lies inside a filled shape.
    bool containsPoint(Vec2 point) const;

private:
    DrawNode() = default;
    std::vector<Shape> shapes_;
};

} // namespace engine
