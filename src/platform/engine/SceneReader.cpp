/*
 * Turns JSON scene files into node trees and timelines. The Library finds and parses a file and
 * checks its timeline once, then keeps it by full path. A Builder walks the file's "node" object
 * depth first: it makes a node from an embedded file, a registered reader or a built-in type,
 * applies the members, and then goes on to the children. Members are read through a wrapper that
 * notes the first failure in a slot shared along the way, which later steps test. A failed load or
 * build ends in null and a log line. Readers must be registered before a tree naming them is
 * built.
 */
#include "platform/engine/SceneReader.h"

#include "platform/engine/Button.h"
#include "platform/engine/CheckBox.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Layer.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/TextField.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace engine {
namespace {

using rapidjson::Value;

// Deeper trees and chains of embedded files than this are taken for mistakes (or loops).
constexpr int kMaxDepth = 64;

// One parsed file, held by shared pointer in the cache and by whoever builds from it. Values read
// during a build point into the document, so the builder's share must last until the tree is done,
// even if the cache is purged.
struct SceneFile {
    rapidjson::Document json;
    // Set on every file that loads; a file without a "timeline" member gets an empty one.
    std::shared_ptr<const TimelineData> timeline;
};

// What went wrong, and where: a node path or a timeline part.
struct Failure {
    std::string where;
    std::string what;
};

// An unknown type gives, for example: scene file "menu.json": node "root/title": unknown type
// "Foo". A failure of the file as a whole has an empty place and leaves that part out.
std::string describe(const std::string& file, const Failure& failure) {
    std::string line = "scene file \"" + file + "\": ";
    if (!failure.where.empty())
        line += failure.where + ": ";
    return line + failure.what;
}

// Reads the members of one JSON object; a member of the wrong type records a failure and reads
// as absent.
class Members {
public:
    // Holds the JSON object and the failure slot by reference, so both must outlive this reader.
    // The place is copied.
    Members(const Value& object, std::optional<Failure>& failure, std::string where)
        : object_(object), failure_(failure), where_(std::move(where)) {}

    const Value* find(const char* key) const {
        auto member = object_.FindMember(key);
        return member == object_.MemberEnd() ? nullptr : &member->value;
    }
    bool has(const char* key) const { return find(key) != nullptr; }

    std::optional<std::string> text(const char* key) {
        const Value* value = find(key);
        if (!value)
            return std::nullopt;
        if (!value->IsString())
            return mistyped(key, "a text");
        // The stored length is used, so a text holding a zero character is not cut short.
        return std::string(value->GetString(), value->GetStringLength());
    }
    std::optional<int> integer(const char* key, int min = std::numeric_limits<int>::min(),
                               int max = std::numeric_limits<int>::max()) {
        const Value* value = find(key);
        if (!value)
            return std::nullopt;
        // IsInt comes first because GetInt is valid just for values that fit an int. RapidJSON
        // keeps 3.0 as a double, so it is refused even though it is whole.
        if (!value->IsInt() || value->GetInt() < min || value->GetInt() > max)
            return mistyped(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return value->GetInt();
    }
    std::optional<float> number(const char* key) {
        const Value* value = find(key);
        if (!value)
            return std::nullopt;
        if (!isFiniteNumber(*value))
            return mistyped(key, "a number");
        return static_cast<float>(value->GetDouble());
    }
    std::optional<bool> flag(const char* key) {
        const Value* value = find(key);
        if (!value)
            return std::nullopt;
        if (!value->IsBool())
            return mistyped(key, "true or false");
        return value->GetBool();
    }
    // [x, y]
    std::optional<Vec2> pair(const char* key) {
        const Value* value = find(key);
        if (!value)
            return std::nullopt;
        auto numbers = numberArray(*value, 2);
        if (!numbers)
            return mistyped(key, "[x, y]");
        return Vec2((*numbers)[0], (*numbers)[1]);
    }
    // A number for both, or [x, y].
    std::optional<Vec2> scale(const char* key) {
        // A plain 2 gives (2, 2). Anything else, a missing member included, goes to pair, so a
        // wrong value is reported as needing [x, y].
        const Value* value = find(key);
        if (value && isFiniteNumber(*value))
            return Vec2(static_cast<float>(value->GetDouble()), static_cast<float>(value->GetDouble()));
        return pair(key);
    }
    // The list length must match exactly: with withAlpha false, [255, 128, 0] gives an opaque
    // {255, 128, 0, 255}, while a list of four is refused.
    std::optional<Color4B> color(const char* key, bool withAlpha) {
        const Value* value = find(key);
        if (!value)
            return std::nullopt;
        size_t count = withAlpha ? 4 : 3;
        bool valid = value->IsArray() && value->Size() == count;
        // Starting from `valid` keeps the loop from indexing a value that is no array or has the
        // wrong length, and ends it at the first bad channel.
        for (size_t i = 0; valid && i < count; ++i)
            valid = (*value)[i].IsInt() && (*value)[i].GetInt() >= 0 && (*value)[i].GetInt() <= 255;
        if (!valid)
            return mistyped(key, withAlpha ? "[r, g, b, a] of 0 to 255" : "[r, g, b] of 0 to 255");
        auto channel = [&](size_t i) { return static_cast<uint8_t>((*value)[i].GetInt()); };
        return Color4B{channel(0), channel(1), channel(2), withAlpha ? channel(3) : uint8_t{255}};
    }
    // Null means absent or of the wrong type. Callers may skip the member in both cases, since the
    // second has left a failure that is tested later.
    const Value* array(const char* key) {
        const Value* value = find(key);
        if (value && !value->IsArray()) {
            mistyped(key, "a list");
            return nullptr;
        }
        return value;
    }
    const Value* object(const char* key) {
        const Value* value = find(key);
        if (value && !value->IsObject()) {
            mistyped(key, "an object");
            return nullptr;
        }
        return value;
    }

    // The members of an object inside this one, failing in the same place or a place within.
    Members nested(const Value& object) const { return Members(object, failure_, where_); }
    // Shares the failure slot with the outer object, so a problem deep inside stops the outer read
    // as well.
    Members nested(const Value& object, std::string where) const {
        return Members(object, failure_, std::move(where));
    }

    // The first failure stays. A mistyped "frame" is reported as such, even though readKeyframe
    // then also complains that the frame is missing.
    void fail(std::string what) {
        if (!failure_)
            failure_ = Failure{where_, std::move(what)};
    }
    const std::string& where() const { return where_; }

    // The limit makes the later cast to float well defined: 1e39 is a fine double but lies beyond
    // the largest float, about 3.4e38.
    static bool isFiniteNumber(const Value& value) {
        return value.IsNumber() && std::abs(value.GetDouble()) <= std::numeric_limits<float>::max();
    }
    // Records no failure itself, being static; callers word their own message when it answers
    // nothing. One bad element refuses the whole list.
    static std::optional<std::vector<float>> numberArray(const Value& value, size_t count) {
        if (!value.IsArray() || value.Size() != count)
            return std::nullopt;
        std::vector<float> numbers;
        for (const auto& element : value.GetArray()) {
            if (!isFiniteNumber(element))
                return std::nullopt;
            numbers.push_back(static_cast<float>(element.GetDouble()));
        }
        return numbers;
    }

private:
    // Returning nullopt lets readers of different optional types record the failure and answer
    // "absent" in a single return.
    std::nullopt_t mistyped(const char* key, const std::string& expected) {
        fail("\"" + std::string(key) + "\" must be " + expected);
        return std::nullopt;
    }

    const Value& object_;
    std::optional<Failure>& failure_;
    std::string where_;
};

// Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2 and 255 becomes exactly 1.
Color4F toColor4F(Color4B color) {
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

// Sets just the members that are present, so whatever the factory, the custom reader or the
// embedded file gave the node otherwise stays. Mistyped members are skipped here, and build drops
// the tree afterwards.
void applyCommon(Node& node, Members& members) {
    if (auto name = members.text("name"))
        node.setName(*name);
    if (auto tag = members.integer("tag"))
        node.setTag(*tag);
    if (auto size = members.pair("size"))
        node.setContentSize({size->x, size->y});
    if (auto anchor = members.pair("anchor"))
        node.setAnchorPoint(*anchor);
    if (auto position = members.pair("position"))
        node.setPosition(*position);
    if (auto scale = members.scale("scale"))
        node.setScale(scale->x, scale->y);
    if (auto rotation = members.number("rotation"))
        node.setRotation(*rotation);
    if (auto opacity = members.integer("opacity", 0, 255))
        node.setOpacity(static_cast<uint8_t>(*opacity));
    if (auto visible = members.flag("visible"))
        node.setVisible(*visible);
    if (auto zOrder = members.integer("zOrder"))
        node.setLocalZOrder(*zOrder);
    if (auto globalZOrder = members.number("globalZOrder"))
        node.setGlobalZOrder(*globalZOrder);
    if (auto color = members.color("color", false))
        node.setColor({color->r, color->g, color->b});
    if (auto cascade = members.flag("cascadeOpacity"))
        node.setCascadeOpacityEnabled(*cascade);
    // Both percentages are gathered and handed over in one call. With neither present no call is
    // made, so a layout that came with an embedded root or a custom node is kept.
    Node::PercentLayout layout;
    if (auto position = members.pair("percentPosition"))
        layout.positionEnabled = true, layout.position = *position;
    if (auto size = members.pair("percentSize"))
        layout.sizeEnabled = true, layout.size = {size->x, size->y};
    if (layout.positionEnabled || layout.sizeEnabled)
        node.setPercentLayout(layout);
}

// Runs for whatever turns out to be a widget at run time, embedded roots and custom nodes
// included, not just for types from the table.
void applyWidget(ui::Widget& widget, Members& members) {
    if (auto touchEnabled = members.flag("touchEnabled"))
        widget.setTouchEnabled(*touchEnabled);
    if (auto enabled = members.flag("enabled"))
        widget.setEnabled(*enabled);
    if (auto bright = members.flag("bright"))
        widget.setBright(*bright);
    if (auto swallow = members.flag("swallowTouches"))
        widget.setSwallowTouches(*swallow);
}

void applySprite(Node& node, Members& members) {
    auto& sprite = static_cast<Sprite&>(node);
    if (auto image = members.text("image"))
        sprite.setTexture(*image);
    if (auto flipped = members.flag("flippedX"))
        sprite.setFlippedX(*flipped);
    if (auto flipped = members.flag("flippedY"))
        sprite.setFlippedY(*flipped);
}

void applyImageView(Node& node, Members& members) {
    if (auto image = members.text("image"))
        static_cast<ui::ImageView&>(node).loadTexture(*image);
}

void applyText(Node& node, Members& members) {
    auto& text = static_cast<ui::Text&>(node);
    if (auto string = members.text("text"))
        text.setString(*string);
    if (auto size = members.number("fontSize"))
        text.setFontSize(*size);
    if (auto font = members.text("fontName"))
        text.setFontName(*font);
    if (auto color = members.color("textColor", true))
        text.setTextColor(*color);
}

void applyTextField(Node& node, Members& members) {
    auto& field = static_cast<ui::TextField&>(node);
    if (auto placeholder = members.text("placeholder"))
        field.setPlaceHolder(*placeholder);
    if (auto size = members.number("fontSize"))
        field.setFontSize(*size);
    if (auto font = members.text("fontName"))
        field.setFontName(*font);
    // Giving a length is what switches the limit on, and 0 is accepted as a length. Without the
    // member the field keeps its own setting.
    if (auto length = members.integer("maxLength", 0)) {
        field.setMaxLengthEnabled(true);
        field.setMaxLength(*length);
    }
    if (auto password = members.flag("password"))
        field.setPasswordEnabled(*password);
    // Set last, so the length limit and the password mode are already in place when the text
    // arrives.
    if (auto string = members.text("text"))
        field.setString(*string);
}

void applyButton(Node& node, Members& members) {
    auto& button = static_cast<ui::Button&>(node);
    if (auto normal = members.text("normal"))
        button.loadTextureNormal(*normal);
    if (auto pressed = members.text("pressed"))
        button.loadTexturePressed(*pressed);
    if (auto disabled = members.text("disabled"))
        button.loadTextureDisabled(*disabled);
    if (auto title = members.text("title"))
        button.setTitleText(*title);
    if (auto size = members.number("titleFontSize"))
        button.setTitleFontSize(*size);
    if (auto font = members.text("titleFontName"))
        button.setTitleFontName(*font);
    // Takes three channels, unlike the "textColor" of a Text, which needs four.
    if (auto color = members.color("titleColor", false))
        button.setTitleColor({color->r, color->g, color->b});
}

void applyCheckBox(Node& node, Members& members) {
    auto& box = static_cast<ui::CheckBox&>(node);
    auto background = members.text("background");
    auto cross = members.text("cross");
    // Both images go in one call, which is made even when the file names neither.
    box.loadTextures(background.value_or(""), cross.value_or(""));
    if (auto selected = members.flag("selected"))
        box.setSelected(*selected);
}

void applySlider(Node& node, Members& members) {
    auto& slider = static_cast<ui::Slider&>(node);
    if (auto bar = members.text("bar"))
        slider.loadBarTexture(*bar);
    if (auto progress = members.text("progressBar"))
        slider.loadProgressBarTexture(*progress);
    if (auto ball = members.text("ball"))
        slider.loadSlidBallTextures(*ball);
    // The maximum goes in before the percent: for maxPercent 200 and percent 150, the range
    // already reaches 200 when 150 is set. At least 1 is required, so the range cannot be empty.
    if (auto maxPercent = members.integer("maxPercent", 1))
        slider.setMaxPercent(*maxPercent);
    if (auto percent = members.integer("percent", 0))
        slider.setPercent(*percent);
}

void applyLoadingBar(Node& node, Members& members) {
    auto& bar = static_cast<ui::LoadingBar&>(node);
    if (auto image = members.text("image"))
        bar.loadTexture(*image);
    if (auto percent = members.number("percent"))
        bar.setPercent(*percent);
    if (auto direction = members.text("direction")) {
        // A wrong word still sets LEFT below, but the recorded failure makes build discard the
        // node.
        if (*direction != "left" && *direction != "right")
            members.fail("\"direction\" must be \"left\" or \"right\"");
        bar.setDirection(*direction == "right" ? ui::LoadingBar::Direction::RIGHT
                                               : ui::LoadingBar::Direction::LEFT);
    }
}

void applyParticleSystem(Node& node, Members& members) {
    auto& particles = static_cast<ParticleSystem&>(node);
    if (auto duration = members.number("duration"))
        particles.setDuration(*duration);
    // Acts on false alone; true leaves the system in the state its factory gave it.
    if (auto active = members.flag("active"); active && !*active)
        particles.stopSystem();
    if (auto autoRemove = members.flag("autoRemove"))
        particles.setAutoRemoveOnFinish(*autoRemove);
}

void applyClippingNode(Node& node, Members& members) {
    auto& clipping = static_cast<ClippingNode&>(node);
    if (auto inverted = members.flag("inverted"))
        clipping.setInverted(*inverted);
    if (auto threshold = members.number("alphaThreshold"))
        clipping.setAlphaThreshold(*threshold);
}

// Draws the shapes in file order and stops at the first malformed one. What was drawn by then does
// not matter, as the failure discards the node.
void applyDrawNode(Node& node, Members& members) {
    auto& draw = static_cast<DrawNode&>(node);
    const Value* shapes = members.array("shapes");
    if (!shapes)
        return;
    for (const auto& shape : shapes->GetArray()) {
        if (!shape.IsObject())
            return members.fail("every entry of \"shapes\" must be an object");
        Members parts = members.nested(shape);
        Color4F color = toColor4F(parts.color("color", true).value_or(Color4B{}));
        // A shape is drawn once: "rect" is looked for first, then "polygon", then "dot", and the
        // others are ignored.
        if (const Value* rect = parts.find("rect")) {
            auto numbers = Members::numberArray(*rect, 4);
            if (!numbers)
                return members.fail("\"rect\" must be [x, y, width, height]");
            // The file gives a size but the draw call takes two corners: [10, 20, 30, 40] becomes
            // (10, 20) and (40, 60).
            Vec2 origin{(*numbers)[0], (*numbers)[1]};
            draw.drawSolidRect(origin, origin + Vec2((*numbers)[2], (*numbers)[3]), color);
        } else if (const Value* polygon = parts.array("polygon")) {
            std::vector<Vec2> points;
            for (const auto& point : polygon->GetArray()) {
                auto xy = Members::numberArray(point, 2);
                if (!xy)
                    return members.fail("\"polygon\" must be a list of [x, y]");
                points.push_back({(*xy)[0], (*xy)[1]});
            }
            if (points.size() < 3)
                return members.fail("a polygon needs three points or more");
            draw.drawPolygon(points.data(), static_cast<int>(points.size()), color, 0, color);
        } else if (auto dot = parts.pair("dot")) {
            // A dot without a "radius" gets radius 1.
            draw.drawDot(*dot, parts.number("radius").value_or(1), color);
        } else if (!parts.has("polygon") && !parts.has("dot")) {
            // Reached when none of the three is present. A "polygon" or "dot" of the wrong type
            // also gets past the branches above, but its own failure is already recorded.
            return members.fail("a shape needs \"rect\", \"polygon\" or \"dot\"");
        }
    }
}

// One built-in type. `apply` may be null for types that have no members of their own, and build
// checks for that.
struct NodeType {
    std::string_view name;
    RefPtr<Node> (*create)();
    void (*apply)(Node&, Members&);
};

// `name` is what a file writes in "type". The apply functions cast the node without a check, so
// each row must pair one with a factory making that very class. Lambdas that capture nothing
// convert to the plain function pointers stored here.
constexpr NodeType kNodeTypes[] = {
    {"Node", [] { return Node::create(); }, nullptr},
    {"Layer", [] { return RefPtr<Node>(Layer::create()); }, nullptr},
    {"Widget", [] { return RefPtr<Node>(ui::Widget::create()); }, nullptr},
    {"Sprite", [] { return RefPtr<Node>(Sprite::create()); }, applySprite},
    {"ImageView", [] { return RefPtr<Node>(ui::ImageView::create()); }, applyImageView},
    {"Text", [] { return RefPtr<Node>(ui::Text::create()); }, applyText},
    {"TextField", [] { return RefPtr<Node>(ui::TextField::create()); }, applyTextField},
    {"Button", [] { return RefPtr<Node>(ui::Button::create()); }, applyButton},
    {"CheckBox", [] { return RefPtr<Node>(ui::CheckBox::create()); }, applyCheckBox},
    {"Slider", [] { return RefPtr<Node>(ui::Slider::create()); }, applySlider},
    {"LoadingBar", [] { return RefPtr<Node>(ui::LoadingBar::create()); }, applyLoadingBar},
    {"ParticleSystem", [] { return RefPtr<Node>(ParticleSystem::create()); }, applyParticleSystem},
    {"ClippingNode", [] { return RefPtr<Node>(ClippingNode::create()); }, applyClippingNode},
    {"DrawNode", [] { return RefPtr<Node>(DrawNode::create()); }, applyDrawNode},
};

// The match is exact, including case; null means the type is unknown.
const NodeType* findType(std::string_view name) {
    for (const NodeType& type : kNodeTypes)
        if (type.name == name)
            return &type;
    return nullptr;
}

// Frame numbers beyond this are taken for mistakes; it keeps frame arithmetic far from overflow.
constexpr int kMaxFrame = 10'000'000;

std::optional<TimelineData::Property> propertyNamed(std::string_view name) {
    constexpr std::pair<std::string_view, TimelineData::Property> kProperties[] = {
        {"visible", TimelineData::Property::VISIBLE}, {"position", TimelineData::Property::POSITION},
        {"scale", TimelineData::Property::SCALE},     {"rotation", TimelineData::Property::ROTATION},
        {"opacity", TimelineData::Property::OPACITY},
    };
    for (const auto& [text, property] : kProperties)
        if (text == name)
            return property;
    return std::nullopt;
}

// Packs the value into x and y: visibility as 1 or 0 in x, rotation and opacity in x, position and
// scale in both. A value of the wrong type still gives a keyframe, but its recorded failure makes
// parseTimeline return null in the end.
std::optional<TimelineData::Keyframe> readKeyframe(Members& key, TimelineData::Property property) {
    auto frame = key.integer("frame", 0, kMaxFrame);
    if (!frame) {
        key.fail("every keyframe needs a \"frame\"");
        return std::nullopt;
    }
    // Checked apart from the type, because a missing member reads as absent without recording a
    // failure.
    if (!key.has("value")) {
        key.fail("every keyframe needs a \"value\"");
        return std::nullopt;
    }
    TimelineData::Keyframe keyframe{*frame};
    switch (property) {
    case TimelineData::Property::VISIBLE:
        if (auto visible = key.flag("value"))
            keyframe.x = *visible ? 1 : 0;
        break;
    case TimelineData::Property::POSITION:
        if (auto position = key.pair("value"))
            keyframe.x = position->x, keyframe.y = position->y;
        break;
    case TimelineData::Property::SCALE:
        if (auto scale = key.scale("value"))
            keyframe.x = scale->x, keyframe.y = scale->y;
        break;
    case TimelineData::Property::ROTATION:
        if (auto rotation = key.number("value"))
            keyframe.x = *rotation;
        break;
    case TimelineData::Property::OPACITY:
        if (auto opacity = key.integer("value", 0, 255))
            keyframe.x = static_cast<float>(*opacity);
        break;
    }
    return keyframe;
}

// Each entry of a list member must be an object; `read` takes its members.
template <class Read>
void forEachObject(Members& owner, const char* key, const std::string& what, Read read) {
    const Value* list = owner.array(key);
    if (!list)
        return;
    size_t index = 0;
    for (const auto& entry : list->GetArray()) {
        // Places are built up level by level and count from 0: the first keyframe of the second
        // track reports as "timeline, track 1, keyframe 0".
        std::string place = what + " " + std::to_string(index++);
        if (!entry.IsObject())
            return owner.fail(place + " must be an object");
        Members members = owner.nested(entry, owner.where() + ", " + place);
        // A failure inside one entry does not end the loop. The remaining entries are still read,
        // and the first failure is the one kept.
        read(members);
    }
}

// A missing timeline gives empty data and no failure. Null is returned together with a failure, so
// the caller can test either.
std::shared_ptr<const TimelineData> parseTimeline(const Value& root, std::optional<Failure>& failure) {
    auto data = std::make_shared<TimelineData>();
    auto member = root.FindMember("timeline");
    if (member == root.MemberEnd())
        return data;
    if (!member->value.IsObject()) {
        failure = Failure{"timeline", "must be an object"};
        return nullptr;
    }
    Members timeline(member->value, failure, "timeline");
    // The highest frame seen in animation ends, keyframes and events; it becomes the duration when
    // the file gives none.
    int lastFrame = 0;
    if (auto speed = timeline.number("speed")) {
        if (*speed <= 0)
            timeline.fail("\"speed\" must be above 0");
        data->speed = *speed;
    }
    forEachObject(timeline, "animations", "animation", [&](Members& animation) {
        auto name = animation.text("name");
        auto start = animation.integer("start", 0, kMaxFrame);
        auto end = animation.integer("end", 0, kMaxFrame);
        // An empty name counts as missing. A start equal to the end is accepted by the next check,
        // as an animation of a single frame.
        if (!name || name->empty() || !start || !end)
            return animation.fail("every animation needs a \"name\", a \"start\" and an \"end\"");
        if (*end < *start)
            return animation.fail("animation \"" + *name + "\" ends before it starts");
        data->animations.push_back({*name, *start, *end});
        lastFrame = std::max(lastFrame, *end);
    });
    forEachObject(timeline, "tracks", "track", [&](Members& track) {
        auto node = track.text("node").value_or("");
        auto propertyName = track.text("property");
        auto property = propertyName ? propertyNamed(*propertyName) : std::nullopt;
        if (!property)
            return track.fail("track of node \"" + node +
                              "\": \"property\" must be visible, position, scale, rotation or opacity");
        TimelineData::Track parsed{node, *property, {}};
        forEachObject(track, "keyframes", "keyframe", [&](Members& key) {
            if (auto keyframe = readKeyframe(key, *property)) {
                parsed.keyframes.push_back(*keyframe);
                lastFrame = std::max(lastFrame, keyframe->frame);
            }
        });
        // Files may list keyframes in any order. The stable sort keeps file order within a frame:
        // 30, 0, 30 becomes 0, then the first 30, then the second.
        std::stable_sort(parsed.keyframes.begin(), parsed.keyframes.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
        data->tracks.push_back(std::move(parsed));
    });
    forEachObject(timeline, "events", "event", [&](Members& event) {
        auto frame = event.integer("frame", 0, kMaxFrame);
        auto text = event.text("text");
        if (!frame || !text)
            return event.fail("every event needs a \"frame\" and a \"text\"");
        data->events.push_back({*frame, event.text("node").value_or(""), *text});
        lastFrame = std::max(lastFrame, *frame);
    });
    std::stable_sort(data->events.begin(), data->events.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    // With an animation ending at 60, a keyframe at 90 and an event at 45, the default is 90. A
    // given duration wins even if it is shorter.
    data->duration = timeline.integer("duration", 0, kMaxFrame).value_or(lastFrame);
    // One test is enough for everything above, since all the nested readers write to this same
    // slot.
    if (failure)
        return nullptr;
    return data;
}

// Registered readers and parsed files, for the whole run.
class Library {
public:
    // Created on first use and kept until the program ends, so registration works at any time,
    // even from static initialisers elsewhere.
    static Library& instance() {
        static Library library;
        return library;
    }

    // Null, with the failure, when the file cannot be used.
    std::shared_ptr<const SceneFile> load(const std::string& file, Failure& failure) {
        auto* files = FileUtils::getInstance();
        // The full path is the cache key, so different spellings that resolve to the same path
        // share one entry.
        std::string path = files->fullPathForFilename(file);
        if (path.empty()) {
            failure = {"", "not found"};
            return nullptr;
        }
        if (auto cached = cache_.find(path); cached != cache_.end())
            return cached->second;
        std::string text = files->getStringFromFile(path);
        auto scene = std::make_shared<SceneFile>();
        // The iterative parser keeps its state on the heap, so deeply nested JSON cannot exhaust
        // the call stack here, before build gets to apply its depth limit.
        scene->json.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (scene->json.HasParseError()) {
            failure = {"", "not valid JSON at byte " + std::to_string(scene->json.GetErrorOffset()) + ": " +
                               rapidjson::GetParseError_En(scene->json.GetParseError())};
            return nullptr;
        }
        if (!scene->json.IsObject()) {
            failure = {"", "must hold one JSON object"};
            return nullptr;
        }
        std::optional<Failure> timelineFailure;
        // Parsed along with the nodes, so a broken timeline makes the file unusable for createNode
        // too, not just for createTimeline.
        scene->timeline = parseTimeline(scene->json, timelineFailure);
        if (timelineFailure) {
            failure = *timelineFailure;
            return nullptr;
        }
        // Reached by usable files alone; a file that failed is read afresh at the next request.
        cache_.emplace(path, scene);
        return scene;
    }

    // Registering a class name again replaces its factory.
    void registerReader(const std::string& className, SceneReader::ReaderFactory factory) {
        readers_[className] = std::move(factory);
    }
    // The map's transparent comparison lets a string_view be looked up without making a string. An
    // empty factory counts as not registered.
    NodeReader* reader(std::string_view className) const {
        auto found = readers_.find(className);
        if (found == readers_.end() || !found->second)
            return nullptr;
        // Calls a copy, so a factory that registers its own class again while running does not
        // overwrite the function being executed.
        auto factory = found->second;
        return factory();
    }
    // Drops parsed files but keeps the registered readers. A build under way holds its own share
    // of its file and can finish.
    void purge() { cache_.clear(); }

private:
    std::map<std::string, SceneReader::ReaderFactory, std::less<>> readers_;
    std::map<std::string, std::shared_ptr<const SceneFile>> cache_;
};

// Falls back to the index when a child has no usable name: under "root", the third child is
// "root/[2]", or "root/title" if named "title". Siblings may share a name, so a path need not be
// unique.
std::string childPath(const std::string& parentPath, const Value& description, size_t index) {
    std::string name = "[" + std::to_string(index) + "]";
    if (description.IsObject()) {
        auto member = description.FindMember("name");
        if (member != description.MemberEnd() && member->value.IsString() &&
            member->value.GetStringLength() > 0)
            name.assign(member->value.GetString(), member->value.GetStringLength());
    }
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// Builds the node tree of one file; the first problem fails the whole tree.
class Builder {
public:
    // The list of open files is shared by reference with the builders of embedded files, so it
    // must outlive this one.
    Builder(std::string file, std::vector<std::string>& openFiles)
        : file_(std::move(file)), openFiles_(openFiles) {}

    // `depth` is 0 for the outermost file and carries on from the embedding node otherwise, so one
    // limit covers the whole nest of files. `handler` may be null.
    RefPtr<Node> buildRoot(const SceneFile& scene, WidgetCallBackHandlerProtocol* handler, int depth) {
        auto root = scene.json.FindMember("node");
        if (root == scene.json.MemberEnd()) {
            failure = Failure{"", "has no \"node\""};
            return nullptr;
        }
        return build(root->value, childPath("", root->value, 0), handler, depth);
    }

    // Read by the caller after a null root, to report it or wrap it in the message of the
    // embedding file.
    std::optional<Failure> failure;

private:
    // Makes one node, applies its members, then builds its stencil and children by recursion.
    // "file" is preferred to "reader" and "reader" to "type"; with none of them the node is a
    // plain Node.
    RefPtr<Node> build(const Value& description, const std::string& path,
                       WidgetCallBackHandlerProtocol* handler, int depth) {
        if (!description.IsObject())
            return fail(path, "a node must be an object");
        // The root is at depth 0, so depth 64 still passes and 65 fails.
        if (depth > kMaxDepth)
            return fail(path, "nested too deeply");
        Members members(description, failure, "node \"" + path + "\"");
        const NodeType* type = nullptr;
        RefPtr<Node> node;
        if (auto file = members.text("file")) {
            node = buildEmbedded(*file, path, handler, depth);
        } else if (auto reader = members.text("reader")) {
            node = buildCustom(*reader, members, path);
        } else {
            std::string typeName = members.text("type").value_or("Node");
            type = findType(typeName);
            if (!type)
                return fail(path, "unknown type \"" + typeName + "\"");
            node = type->create();
        }
        // Also catches a mistyped "file" or "reader", which read as absent and let the type branch
        // make a node.
        if (!node || failure)
            return nullptr;
        // For an embedded file this comes after its root was fully built, so members written here
        // override those in that file: a "position" here replaces the root's own.
        applyCommon(*node, members);
        if (auto* widget = dynamic_cast<ui::Widget*>(node.get()))
            applyWidget(*widget, members);
        // `type` is null for embedded and custom nodes, so members such as "image" are not applied
        // to them.
        if (type && type->apply)
            type->apply(*node, members);
        // Must come before the handler changes below: a node's own callback belongs to the handler
        // above it, while those of its stencil and children go to the node itself if it is a
        // handler.
        bindCallback(*node, members, handler);
        // A custom node that answers callbacks itself binds the ones below it.
        if (auto* own = dynamic_cast<WidgetCallBackHandlerProtocol*>(node.get()))
            handler = own;
        // The node is tested at run time, so embedded and custom clipping nodes take a stencil
        // too. A stencil that cannot be built leaves a failure, which the checks below turn into
        // null.
        if (auto* clipping = dynamic_cast<ClippingNode*>(node.get()); clipping && members.object("stencil"))
            clipping->setStencil(build(*members.find("stencil"), path + "/stencil", handler, depth + 1));
        if (const Value* children = members.array("children")) {
            size_t index = 0;
            for (const auto& description : children->GetArray()) {
                auto child = build(description, childPath(path, description, index++), handler, depth + 1);
                if (!child)
                    return nullptr;
                // Passes the order that applyCommon has just set on the child, so adding it keeps
                // the "zOrder" from the file.
                node->addChild(child, child->getLocalZOrder());
            }
        }
        // Gathers failures from members, callbacks and stencil, which record a problem without
        // returning at once.
        if (failure)
            return nullptr;
        return node;
    }

    RefPtr<Node> buildEmbedded(const std::string& file, const std::string& path,
                               WidgetCallBackHandlerProtocol* handler, int depth) {
        // Compares names as written. A loop that goes through different spellings of a file is
        // ended by the depth limit instead.
        if (std::find(openFiles_.begin(), openFiles_.end(), file) != openFiles_.end())
            return fail(path, "embedded scene file \"" + file + "\" contains itself");
        Failure loadFailure;
        auto scene = Library::instance().load(file, loadFailure);
        if (!scene)
            return fail(path, "embedded " + describe(file, loadFailure));
        // The name stays on the list just while this file is being built and is removed on failure
        // too. The same file can therefore be embedded twice side by side, but not inside itself.
        openFiles_.push_back(file);
        Builder inner(file, openFiles_);
        auto root = inner.buildRoot(*scene, handler, depth + 1);
        openFiles_.pop_back();
        // Wraps the inner failure, giving for example: node "root/panel": embedded scene file
        // "b.json": node "x": unknown type "Foo".
        if (!root)
            return fail(path, "embedded " + describe(file, *inner.failure));
        return root;
    }

    // The reader just makes the node, knowing the file, the path, the name and the custom text.
    // Position, size, callbacks and children are handled afterwards by build, as for other nodes.
    RefPtr<Node> buildCustom(const std::string& className, Members& members, const std::string& path) {
        NodeReader* reader = Library::instance().reader(className);
        if (!reader)
            return fail(path, "no reader registered for class \"" + className + "\"");
        std::string name = members.text("name").value_or("");
        std::string customProperty = members.text("customProperty").value_or("");
        auto node = reader->createNodeWithSceneFile({file_, path, name, customProperty});
        if (!node)
            return fail(path, "reader \"" + className + "\" made no node");
        return node;
    }

    // Name and type must come together and on a widget. Both are stored on the widget even when
    // there is no handler to bind them.
    void bindCallback(Node& node, Members& members, WidgetCallBackHandlerProtocol* handler) {
        auto name = members.text("callbackName");
        auto type = members.text("callbackType");
        if (!name && !type)
            return;
        auto* widget = dynamic_cast<ui::Widget*>(&node);
        if (!widget)
            return members.fail("only widgets have callbacks");
        if (!name || !type || (*type != "Touch" && *type != "Click" && *type != "Event"))
            return members.fail(
                "a callback needs a \"callbackName\" and a \"callbackType\" of Touch, Click or Event");
        widget->setCallbackName(*name);
        widget->setCallbackType(*type);
        if (!handler)
            return;
        if (*type == "Touch") {
            // A handler that answers with an empty callback adds no listener, and this is not
            // treated as a failure.
            if (auto callback = handler->onLocateTouchCallback(*name))
                widget->addTouchEventListener(std::move(callback));
        } else if (*type == "Click") {
            if (auto callback = handler->onLocateClickCallback(*name))
                widget->addClickEventListener(std::move(callback));
        } else if (auto callback = handler->onLocateEventCallback(*name)) {
            widget->addCCSEventListener(std::move(callback));
        }
    }

    // Like Members::fail, keeps the first failure. The returned nullptr converts to an empty
    // RefPtr, so callers can report and return in one line.
    std::nullptr_t fail(const std::string& path, std::string what) {
        if (!failure)
            failure = Failure{"node \"" + path + "\"", std::move(what)};
        return nullptr;
    }

    std::string file_;
    // Names of the files now being built, from the outermost to this one.
    std::vector<std::string>& openFiles_;
};

} // namespace

// Without a handler, callbacks are still bound below custom nodes that are handlers themselves.
RefPtr<Node> SceneReader::createNode(const std::string& file) {
    return createNode(file, nullptr);
}

RefPtr<Node> SceneReader::createNode(const std::string& file, WidgetCallBackHandlerProtocol* handler) {
    Failure failure;
    auto scene = Library::instance().load(file, failure);
    if (!scene) {
        log(describe(file, failure));
        return nullptr;
    }
    // Starts with the outermost file, so embedding it again at a deeper level is noticed.
    std::vector<std::string> openFiles{file};
    Builder builder(file, openFiles);
    auto node = builder.buildRoot(*scene, handler, 0);
    // The fallback text covers a root that came back null without a recorded failure.
    if (!node)
        log(describe(file, builder.failure.value_or(Failure{"", "could not be built"})));
    return node;
}

// Builds no nodes, so a mistake in the node tree does not stop it. The timeline data is shared
// with the cached file, not parsed again.
RefPtr<ActionTimeline> SceneReader::createTimeline(const std::string& file) {
    Failure failure;
    auto scene = Library::instance().load(file, failure);
    if (!scene) {
        log(describe(file, failure));
        return nullptr;
    }
    return ActionTimeline::create(scene->timeline);
}

void SceneReader::registerReader(const std::string& className, ReaderFactory factory) {
    Library::instance().registerReader(className, std::move(factory));
}

// The next request for a file reads and parses it again, which is how changes on disk are picked
// up.
void SceneReader::purgeCache() {
    Library::instance().purge();
}

} // namespace engine
