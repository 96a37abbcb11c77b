#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/Node.h"
#include "platform/engine/Widget.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class EventCustom;
class EventListenerCustom;
} // namespace engine

// Small tools the lobby's panels share: node lookup by name path with one diagnostic for what a
// scene file lacks, timelines played by name, listeners of application events, and the rounded
// picture masks.
namespace panelkit {

// The node at `path` (names joined by "/") below `root`. Each name is looked for among the
// children first and then anywhere below, so a path survives an extra level of nesting. Null,
// with one diagnostic naming `owner`, when a name is missing.
engine::Node* find(engine::Node* root, std::string_view path, std::string_view owner);
// The same without a diagnostic, for nodes a scene file may leave out.
engine::Node* lookup(engine::Node* root, std::string_view path);
// A widget at `path`; null, with one diagnostic, when it is missing or not a widget.
engine::ui::Widget* findWidget(engine::Node* root, std::string_view path, std::string_view owner);

// Shows or hides the node at `path`, when there is one.
void setVisible(engine::Node* root, std::string_view path, bool visible, std::string_view owner);

// A fresh timeline of `file` run on `target`; null, with one diagnostic, when it cannot be made.
engine::RefPtr<engine::ActionTimeline> runTimeline(engine::Node* target, const std::string& file,
                                                   std::string_view owner);
// The tag of a panel's own timeline among its node's actions.
inline constexpr int kTimelineTag = 0x7e1;
// Runs `timeline` on `target` again when a cleanup took it off (a panel moved to another parent).
void keepRunning(engine::Node* target, engine::ActionTimeline* timeline);
// Plays an animation; false, with one diagnostic, when the timeline lacks it.
bool play(engine::ActionTimeline* timeline, std::string_view animation, bool loop, std::string_view owner);
// Plays an animation and calls `atEnd` once when it reaches its last frame. Without the
// animation `atEnd` runs at once, so a panel never stays half closed.
void playThen(engine::ActionTimeline* timeline, std::string_view animation, std::function<void()> atEnd,
              std::string_view owner);

void log(std::string_view owner, std::string_view what);

// Listeners of application events that a panel holds while it is on stage. Leaving removes the
// panel's own listeners only: another screen's listeners of the same names stay (a lobby entering
// while the old one leaves registers the same names).
class EventListeners {
public:
    ~EventListeners() { removeAll(); }
    void add(std::string_view eventName, std::function<void(engine::EventCustom*)> callback);
    void removeAll();
    bool empty() const { return listeners_.empty(); }

private:
    std::vector<engine::EventListenerCustom*> listeners_;
};

// Tells callbacks that arrive later (downloads, server answers) whether their panel still exists.
class LifeToken {
public:
    std::weak_ptr<const bool> watch() const { return token_; }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

// Rounded-rectangle masks for pictures: each corner is one cubic Bezier curve whose control
// points lie `kCornerControl` times the radius from the corner, sampled in `segments` points.
inline constexpr float kCornerControl = 0.44777155f;

// Appends `segments` points of the curve from `from` to `to` (the end point itself excluded).
void appendCubicBezier(std::vector<engine::Vec2>& points, engine::Vec2 from, engine::Vec2 control1,
                       engine::Vec2 control2, engine::Vec2 to, int segments);
// A stencil with the rounded rectangle from (0, 0) to `size`.
engine::RefPtr<engine::DrawNode> createRoundedRectMaskNode(engine::Size size, float radius, float borderWidth,
                                                           int segments);

// A downloaded or saved picture in a rounded frame: the picture is scaled so that its smaller
// side measures `side`, the mask is that size divided by 1.2, and the picture is centred in it.
struct RoundedPicture {
    float side = 0;
    float radius = 0;
    int segments = 0;
};
// The clipping node holding a sprite of the picture file; null when the file is no picture.
engine::RefPtr<engine::Node> makeRoundedPicture(const std::string& imagePath, const RoundedPicture& shape);

} // namespace panelkit
