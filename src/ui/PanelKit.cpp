/*
 * Gives panels shared tools for working with loaded scene files: finding nodes by path, running
 * timelines, holding event listeners and cutting pictures to rounded frames. Something missing
 * from a scene file is logged under the owner's name and the panel carries on, with a null or
 * false result or, in playThen, the follow-up run at once. Timelines started here share one tag,
 * by which keepRunning recognises them. For pictures, curve points become a polygon, which becomes
 * the stencil of a clipping node.
 */
#include "ui/PanelKit.h"

#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Helper.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "services/LPHelper.h"

#include <algorithm>
#include <cmath>

namespace panelkit {

namespace {

// A direct child wins over a deeper node of the same name; after that, the children's subtrees are
// searched in order and the first match counts.
engine::Node* child(engine::Node* parent, std::string_view name) {
    if (auto* direct = parent->getChildByName(name))
        return direct;
    for (const auto& each : parent->getChildren())
        if (auto* below = engine::ui::Helper::seekNodeByName(each.get(), name))
            return below;
    return nullptr;
}

} // namespace

void log(std::string_view owner, std::string_view what) {
    std::string line(owner);
    line += ": ";
    line += what;
    LPHelper().printLog(line);
}

// Follows the path one name at a time: "a/b" finds a under root, then b under a. Each name may lie
// several levels down, so a path can leave out nodes in between. An empty path gives root itself,
// and a null root or a failed step gives null. Nothing is logged, which suits optional nodes.
engine::Node* lookup(engine::Node* root, std::string_view path) {
    engine::Node* node = root;
    while (node && !path.empty()) {
        auto slash = path.find('/');
        node = child(node, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

engine::Node* find(engine::Node* root, std::string_view path, std::string_view owner) {
    auto* node = lookup(root, path);
    if (!node)
        log(owner, "the scene file has no node \"" + std::string(path) + "\"");
    return node;
}

engine::ui::Widget* findWidget(engine::Node* root, std::string_view path, std::string_view owner) {
    auto* node = find(root, path, owner);
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    // A missing node was already logged by find, so only one of the wrong type is reported here.
    if (node && !widget)
        log(owner, "node \"" + std::string(path) + "\" is not a widget");
    return widget;
}

void setVisible(engine::Node* root, std::string_view path, bool visible, std::string_view owner) {
    if (auto* node = find(root, path, owner))
        node->setVisible(visible);
}

engine::RefPtr<engine::ActionTimeline> runTimeline(engine::Node* target, const std::string& file,
                                                   std::string_view owner) {
    if (!target)
        return nullptr;
    auto timeline = engine::SceneReader::createTimeline(file);
    if (!timeline) {
        log(owner, "no timeline from \"" + file + "\"");
        return nullptr;
    }
    // The tag must be set for keepRunning to find this timeline on the target later.
    timeline->setTag(kTimelineTag);
    target->runAction(timeline);
    return timeline;
}

void keepRunning(engine::Node* target, engine::ActionTimeline* timeline) {
    // Starts the timeline only if the action found under the tag is a different one or none, so
    // repeated calls don't add it twice.
    if (target && timeline && target->getActionByTag(kTimelineTag) != timeline) {
        timeline->setTag(kTimelineTag);
        target->runAction(engine::RefPtr<engine::Action>(timeline));
    }
}

bool play(engine::ActionTimeline* timeline, std::string_view animation, bool loop, std::string_view owner) {
    std::string name(animation);
    if (!timeline || !timeline->IsAnimationInfoExists(name)) {
        log(owner, "no animation \"" + name + "\"");
        return false;
    }
    timeline->play(name, loop);
    return true;
}

// The follow-up must not depend on the artwork: if the animation can't be played, atEnd runs
// before this returns, so callers must be ready for that.
void playThen(engine::ActionTimeline* timeline, std::string_view animation, std::function<void()> atEnd,
              std::string_view owner) {
    if (!play(timeline, animation, false, owner)) {
        if (atEnd)
            atEnd();
        return;
    }
    // The timeline is captured as a plain pointer, because a counted one inside its own callback
    // would keep it alive forever.
    timeline->setLastFrameCallFunc([timeline, atEnd = std::move(atEnd)]() mutable {
        timeline->clearLastFrameCallFunc();
        if (auto done = std::exchange(atEnd, nullptr))
            done();
    });
}

void EventListeners::add(std::string_view eventName, std::function<void(engine::EventCustom*)> callback) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    listeners_.push_back(dispatcher->addCustomEventListener(std::string(eventName), std::move(callback)));
}

void EventListeners::removeAll() {
    // An empty set returns without touching the director, and clearing the list below makes a
    // second call harmless.
    if (listeners_.empty())
        return;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (auto* listener : listeners_)
        dispatcher->removeEventListener(listener);
    listeners_.clear();
}

// Adds one point per segment, starting at from and leaving out to. Four segments give t = 0, 0.25,
// 0.5 and 0.75; zero or fewer add nothing.
void appendCubicBezier(std::vector<engine::Vec2>& points, engine::Vec2 from, engine::Vec2 control1,
                       engine::Vec2 control2, engine::Vec2 to, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float u = 1 - t;
        // The four weights add up to 1 for any t; at t = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125.
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        points.emplace_back(a * from.x + b * control1.x + c * control2.x + d * to.x,
                            a * from.y + b * control1.y + c * control2.y + d * to.y);
    }
}

engine::RefPtr<engine::DrawNode> createRoundedRectMaskNode(engine::Size size, float radius, float borderWidth,
                                                           int segments) {
    const float w = size.width, h = size.height;
    // Limited to half the shorter side so that corners can't overlap: a 100 by 40 frame asked for
    // a radius of 30 gets 20. The size must not be negative, since clamp needs its upper bound to
    // be at least 0.
    const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    // The distance of each control point from the rectangle's corner, in proportion to the radius.
    const float k = kCornerControl * r;
    // With no segments the polygon would have no points; with one, each corner adds a single
    // point.
    segments = std::max(segments, 1);
    std::vector<engine::Vec2> points;
    points.reserve(static_cast<size_t>(4 * segments));
    // Counter-clockwise from the bottom edge; each corner runs from one edge to the next.
    appendCubicBezier(points, {w - r, 0}, {w - k, 0}, {w, k}, {w, r}, segments);
    appendCubicBezier(points, {w, h - r}, {w, h - k}, {w - k, h}, {w - r, h}, segments);
    appendCubicBezier(points, {r, h}, {k, h}, {0, h - k}, {0, h - r}, segments);
    appendCubicBezier(points, {0, r}, {0, k}, {k, 0}, {r, 0}, segments);
    auto stencil = engine::DrawNode::create();
    const engine::Color4F white{1, 1, 1, 1};
    stencil->drawPolygon(points.data(), static_cast<int>(points.size()), white, borderWidth, white);
    return stencil;
}

engine::RefPtr<engine::Node> makeRoundedPicture(const std::string& imagePath, const RoundedPicture& shape) {
    auto texture = engine::TextureCache::getInstance()->addImage(imagePath);
    // A zero dimension would lead to a division by zero in the scale below.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
        return nullptr;
    const engine::Size natural(static_cast<float>(texture->getPixelsWide()),
                               static_cast<float>(texture->getPixelsHigh()));
    // The shorter side is scaled to shape.side. A 200 by 100 picture with a side of 60 gets a
    // scale of 0.6 and measures 120 by 60.
    const float scale = shape.side / std::min(natural.width, natural.height);
    // The frame is smaller than the picture by a factor of 1.2 and keeps its proportions. Those
    // 120 by 60 give a mask of 100 by 50, which hides 10 at the left and right and 5 at the top
    // and bottom.
    const engine::Size mask(natural.width * scale / 1.2f, natural.height * scale / 1.2f);
    auto sprite = engine::Sprite::create(imagePath);
    // The scale was worked out from pixel dimensions, so the sprite must have that same size
    // before it is applied.
    sprite->setContentSize(natural);
    sprite->setScale(scale);
    // Centred in the mask, so the frame shows the middle of the picture whatever its size.
    sprite->setPosition(mask.width / 2, mask.height / 2);
    auto clipping = engine::ClippingNode::create(createRoundedRectMaskNode(mask, shape.radius, 1, shape.segments));
    // Gives the node the size of the visible frame, so callers can lay it out without the hidden
    // margin.
    clipping->setContentSize(mask);
    clipping->addChild(sprite);
    return clipping;
}

} // namespace panelkit
