/*
 * Keeps a list of outlines instead of painting: each draw call turns its arguments into a point
 * list with a fill and a border and appends it in call order. The hit test reads the same list
 * back, so what was drawn as filled is also what can be hit. Points stay in the coordinates the
 * caller passed.
 */
#include "platform/engine/DrawNode.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Even-odd rule.
bool insidePolygon(const std::vector<Vec2>& polygon, Vec2 point) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[j];
        // The first test is true only for an edge whose ends lie on different sides of the point's
        // height, so b.y - a.y is never zero in the division.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::vector<Vec2> rectangle(Vec2 origin, Vec2 destination) {
    return {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
}

} // namespace

RefPtr<DrawNode> DrawNode::create() {
    return RefPtr<DrawNode>(new DrawNode());
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count < 3)
        return;
    shapes_.push_back({std::vector<Vec2>(points, points + count), fillColor, borderWidth, borderColor});
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, const Color4F& color) {
    shapes_.push_back({rectangle(origin, destination), color, 0, color});
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, const Color4F& color) {
    // The zero alpha fill makes containsPoint pass over this outline, even for points within it.
    shapes_.push_back({rectangle(origin, destination), {0, 0, 0, 0}, 1, color});
}

void DrawNode::drawDot(Vec2 position, float radius, const Color4F& color) {
    constexpr int kSegments = 24;
    std::vector<Vec2> circle;
    for (int i = 0; i < kSegments; ++i) {
        float angle = 2 * std::numbers::pi_v<float> * i / kSegments;
        circle.push_back({position.x + radius * std::cos(angle), position.y + radius * std::sin(angle)});
    }
    shapes_.push_back({std::move(circle), color, 0, color});
}

bool DrawNode::containsPoint(Vec2 point) const {
    for (const Shape& shape : shapes_)
        if (shape.fillColor.a > 0 && insidePolygon(shape.points, point))
            return true;
    return false;
}

} // namespace engine
