/*
 * Paints a scene graph into an in-memory Cairo picture, a whole frame for each draw call. The tree
 * is first flattened into items_, with its clipping scopes in clips_; the items are then sorted
 * and painted in runs that share a scope. A scope clips by a Cairo path where its stencil allows,
 * otherwise by a pixel mask built when first needed. Items and scopes refer to each other by
 * index, so both lists must be complete before painting starts. pixelAt and writePng read the
 * finished picture.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Button.h"
#include "platform/engine/CheckBox.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/TextField.h"
#include "platform/engine/TransitionFade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {
namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// The fields go over in Cairo's own order: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
cairo_matrix_t toCairo(const engine::AffineTransform& t) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return matrix;
}

// Applies first and then second to a point. The order matters: a child's transform has to come
// before its parent's, or the child's offset would escape the parent's scale and turn.
cairo_matrix_t then(const cairo_matrix_t& first, const cairo_matrix_t& second) {
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &first, &second);
    return result;
}

void setColor(cairo_t* cairo, const engine::Color4F& color, float opacity) {
    cairo_set_source_rgba(cairo, color.r, color.g, color.b, color.a * opacity);
}

void polygonPath(cairo_t* cairo, const std::vector<Vec2>& points) {
    if (points.empty())
        return;
    cairo_move_to(cairo, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cairo, points[i].x, points[i].y);
    cairo_close_path(cairo);
}

// Whether a stencil shape counts: filled, and above the alpha threshold when one is set.
bool shapeCounts(const engine::DrawNode::Shape& shape, float alphaThreshold) {
    // A threshold of 1 or more switches the test off. A fill of alpha 0.2 counts at threshold 1
    // but not at 0.5.
    return shape.fillColor.a > 0 && (alphaThreshold >= 1 || shape.fillColor.a > alphaThreshold);
}

Color3B multiply(Color3B a, Color3B b) {
    // 255 leaves the other channel unchanged, and 128 with 128 gives 16384 / 255 = 64. The
    // products are formed as int, so they do not overflow a byte before the division.
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}

uint32_t hashOf(const std::string& text) {
    // Unsigned arithmetic wraps, and the result depends on the text alone, so it is the same in
    // every run. The particle scatter relies on that.
    uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// Cairo refuses, for good, a context given a transform it cannot invert.
bool isDrawable(const cairo_matrix_t& matrix) {
    constexpr double kLargest = 1e7;
    double determinant = matrix.xx * matrix.yy - matrix.yx * matrix.xy;
    // The comparison is written as a negation so that NaN, which compares false with everything,
    // is refused as well.
    for (double value : {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0})
        if (!(std::abs(value) < kLargest))
            return false;
    // A zero scale on either axis makes the determinant 0. Scaling both axes by a millionth gives
    // about 1e-12, roughly where drawing stops.
    return std::abs(determinant) > 1e-12;
}

Rect pointBounds(const std::vector<Vec2>& points) {
    if (points.empty())
        return {};
    // Starting from the first point rather than from zero keeps the origin out of the box when the
    // shape lies away from it.
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Vec2& point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool overlap(const Rect& a, const Rect& b) {
    // Strict comparisons let boxes share an edge: 0 to 10 and 10 to 20 do not overlap.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

} // namespace

// Sizes are held between 1 and the largest image side, so a zero or negative request still gives a
// picture of one pixel. The surface is made from the clamped members and the context from the
// surface, so the members have to be declared in that order.
Renderer::Renderer(int width, int height)
    : width_(std::clamp(width, 1, engine::Image::maxSide)),
      height_(std::clamp(height, 1, engine::Image::maxSide)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cairo_(cairo_create(surface_.get())) {}

Renderer::~Renderer() {
    // A Cairo context holds its own reference to its surface, so it can be released before
    // surface_ is.
    cairo_destroy(cairo_);
}

void Renderer::render(engine::Scene* scene) {
    draw(scene);
}

void Renderer::draw(engine::Node* root) {
    // An error in a Cairo context is permanent: later drawing calls on it do nothing. A new
    // context on the same surface keeps one bad frame from blanking all those after it.
    if (cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) {
        engine::log(std::string("render: drawing failed (") + cairo_status_to_string(cairo_status(cairo_)) +
                    "), starting afresh");
        cairo_destroy(cairo_);
        cairo_ = cairo_create(surface_.get());
    }
    surfaces_.beginFrame();
    cairo_identity_matrix(cairo_);
    cairo_reset_clip(cairo_);
    // SOURCE replaces the pixels instead of blending, so nothing of the previous frame remains.
    // The operator must go back to OVER before nodes are drawn, or their transparent parts would
    // overwrite what lies beneath. A null root leaves the picture black.
    cairo_set_operator(cairo_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cairo_, 0, 0, 0);
    cairo_paint(cairo_);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_OVER);
    if (root) {
        // The visible area of the design fills the picture; y grows upwards in the scene.
        Vec2 origin = Vec2::ZERO;
        Size visible(static_cast<float>(width_), static_cast<float>(height_));
        if (auto* view = engine::Director::getInstance()->getOpenGLView();
            view && view->getVisibleSize().width > 0 && view->getVisibleSize().height > 0) {
            origin = view->getVisibleOrigin();
            visible = view->getVisibleSize();
        }
        // The axes scale separately, so a visible area of another shape is stretched. For a 960 by
        // 640 picture and a visible area of 480 by 320 at the origin both scales are 2: the design
        // point (0, 0) lands at pixel (0, 640) and (480, 320) at (960, 0).
        double scaleX = width_ / visible.width, scaleY = height_ / visible.height;
        cairo_matrix_t device;
        cairo_matrix_init(&device, scaleX, 0, 0, -scaleY, -origin.x * scaleX, height_ + origin.y * scaleY);
        auto* change = dynamic_cast<engine::TransitionScene*>(root);
        if (!change) {
            transition_.reset();
            drawTree(root, device);
        } else {
            // A cross-fade: the old scene fades into the colour over the first half, the new
            // one out of it over the second.
            double now = engine::Director::getInstance()->getTotalTime();
            // Time runs from the first frame that draws this transition, not from its creation.
            // Drawing an ordinary scene resets transition_.
            if (transition_ != change) {
                transition_ = change;
                transitionStart_ = now;
            }
            double duration = change->getDuration();
            // A duration of zero goes straight to the end and shows the new scene. The clamp holds
            // the end state if the transition is still the root after its time is up.
            double progress = duration > 0 ? std::clamp((now - transitionStart_) / duration, 0.0, 1.0) : 1.0;
            engine::Scene* shown = progress < 0.5 ? change->getOutScene() : change->getInScene();
            if (shown)
                drawTree(shown, device);
            Color3B color = Color3B::BLACK;
            if (auto* fade = dynamic_cast<engine::TransitionFade*>(change))
                color = fade->getFadeColor();
            cairo_identity_matrix(cairo_);
            // The colour's alpha rises from 0 to 1 at half time and falls again: progress 0.25
            // gives 0.5, 0.5 gives 1 and 0.75 gives 0.5. The scenes change places while the colour
            // is opaque, which hides the jump.
            cairo_set_source_rgba(cairo_, color.r / 255.0, color.g / 255.0, color.b / 255.0,
                                  1 - std::abs(1 - 2 * progress));
            cairo_paint(cairo_);
        }
    }
    text_.endFrame();
    // Cairo may hold back drawing, and pixelAt reads the surface's memory directly, so pending
    // work has to be written out first.
    cairo_surface_flush(surface_.get());
}

void Renderer::drawTree(engine::Node* root, const cairo_matrix_t& device) {
    items_.clear();
    clips_.clear();
    // The mask surfaces of earlier trees stay in masks_ and are handed out again from the first.
    masksTaken_ = 0;
    // The root starts with the device matrix, full opacity, no opacity inherited and clip -1,
    // which stands for no clipping.
    collect(root, device, 1, false, -1);
    engine::sortByGlobalZOrder(items_, [](const Item& item) { return item.node; });
    for (size_t begin = 0; begin < items_.size();) {
        size_t end = begin + 1;
        // Joins neighbours with the same clip, so the clip is set up once for all of them. Clips
        // -1, -1, 0, 0, -1 make three runs. Items of one clip that sorting has separated are not
        // brought together, since that would change what covers what.
        while (end < items_.size() && items_[end].clip == items_[begin].clip)
            ++end;
        paintRun(begin, end);
        begin = end;
    }
}

// Walks the tree depth first and appends items in painting order: the children behind, the node
// itself, then the other children. Matrices and opacities are final here, so painting an item
// needs nothing from its parents.
void Renderer::collect(engine::Node* node, const cairo_matrix_t& parentMatrix, float parentOpacity,
                       bool parentCascades, int clip) {
    if (!node->isVisible())
        return;
    cairo_matrix_t matrix = then(toCairo(node->getNodeToParentTransform()), parentMatrix);
    if (!isDrawable(matrix))
        return; // scaled to nothing (or past all measure): neither it nor its children show
    // The parent's opacity counts where the parent cascades it. A node at 128 under such a parent
    // at 0.5 gets about 0.25; otherwise it keeps its own 0.5.
    float opacity = node->getOpacity() / 255.0f * (parentCascades ? parentOpacity : 1.0f);
    int childClip = clip;
    if (auto* clipping = dynamic_cast<engine::ClippingNode*>(node)) {
        // The scope stores the surrounding clip as its parent, which always has a smaller index,
        // so following parents ends at -1. The matrix is kept because the stencil is placed in the
        // clipping node's space.
        clips_.push_back({clipping, matrix, clip, clipMethodOf(clipping)});
        childClip = static_cast<int>(clips_.size()) - 1;
    }
    const auto& children = node->getChildren();
    size_t behind = node->getChildrenBehindCount();
    bool cascades = node->isCascadeOpacityEnabled();
    for (size_t i = 0; i < behind; ++i)
        collect(children[i], matrix, opacity, cascades, childClip);
    // The node is filed under the outer clip: its stencil limits its children, not itself.
    items_.push_back({node, matrix, opacity, clip});
    for (size_t i = behind; i < children.size(); ++i)
        collect(children[i], matrix, opacity, cascades, childClip);
}

// Plain shapes clip with a path. Inverted, the even-odd rule cuts them out of the picture, which
// is exact only while no two of them overlap; any other stencil needs a mask.
Renderer::ClipMethod Renderer::clipMethodOf(const engine::ClippingNode* clipping) {
    using Method = ClipMethod;
    // A missing stencil fails the cast too and takes the mask way. Its mask stays empty, which
    // hides the children, or shows them all when inverted.
    auto* shapes = dynamic_cast<const engine::DrawNode*>(clipping->getStencil());
    if (!shapes || shapes->getChildrenCount() > 0)
        return Method::MASK;
    if (!clipping->isInverted())
        return Method::PATH;
    std::vector<Rect> bounds;
    for (const auto& shape : shapes->getShapes())
        if (shapeCounts(shape, clipping->getAlphaThreshold()))
            bounds.push_back(pointBounds(shape.points));
    // Bounding boxes are compared, not outlines, so the test errs towards the mask: two triangles
    // whose boxes cross without touching get one although a path would do. The cost grows with the
    // square of the number of shapes.
    for (size_t i = 0; i < bounds.size(); ++i)
        for (size_t j = i + 1; j < bounds.size(); ++j)
            if (overlap(bounds[i], bounds[j]))
                return Method::MASK;
    return Method::INVERTED_PATH;
}

// Paints the items from begin up to but not including end, all under one clip. Path clips are set
// on the context itself; where a mask applies, the items go into a temporary group that is then
// laid down through it.
void Renderer::paintRun(size_t begin, size_t end) {
    int clip = items_[begin].clip;
    if (clip < 0) {
        for (size_t i = begin; i < end; ++i)
            paint(items_[i]);
        return;
    }
    cairo_surface_t* mask = maskFor(clip);
    // The reference stays valid because clips_ does not grow once painting has begun.
    const cairo_rectangle_int_t& bounds = clips_[clip].maskBounds;
    if (mask && (bounds.width <= 0 || bounds.height <= 0))
        return; // the stencil shows nothing
    // Clips can be narrowed but not widened again, so the state saved here is what frees the next
    // run from this one's clip.
    cairo_save(cairo_);
    applyPathClips(clip);
    if (mask) {
        // The group covers only the part of the picture the mask shows.
        cairo_identity_matrix(cairo_);
        cairo_rectangle(cairo_, bounds.x, bounds.y, bounds.width, bounds.height);
        cairo_clip(cairo_);
        cairo_push_group(cairo_);
    }
    for (size_t i = begin; i < end; ++i)
        paint(items_[i]);
    if (mask) {
        cairo_pop_group_to_source(cairo_);
        cairo_identity_matrix(cairo_);
        // The mask has one pixel for each picture pixel, so it is placed under the identity matrix
        // at (0, 0). Its values multiply the alpha of the whole group, which leaves the blending
        // between the items as it was.
        cairo_mask_surface(cairo_, mask, 0, 0);
    }
    cairo_restore(cairo_);
}

void Renderer::applyPathClips(int clip) {
    // Each cairo_clip intersects with the clip already set, so going from the innermost scope
    // outwards gives the same area as the reverse. Scopes with a mask are left to maskFor.
    for (; clip >= 0; clip = clips_[clip].parent) {
        const Clip& scope = clips_[clip];
        if (scope.method == ClipMethod::MASK)
            continue;
        // The cast holds because clipMethodOf picks a path method only for a DrawNode stencil.
        auto* shapes = static_cast<engine::DrawNode*>(scope.node->getStencil());
        bool inverted = scope.method == ClipMethod::INVERTED_PATH;
        cairo_new_path(cairo_);
        cairo_identity_matrix(cairo_);
        // With the whole picture as the outer rectangle, a point outside the shapes lies within
        // one outline and stays; a point inside a shape lies within two and is cut out.
        if (inverted)
            cairo_rectangle(cairo_, 0, 0, width_, height_);
        // A hidden stencil adds no shapes: the plain clip then hides everything, while the
        // inverted one keeps the whole picture.
        if (shapes->isVisible()) {
            cairo_matrix_t matrix = then(toCairo(shapes->getNodeToParentTransform()), scope.matrix);
            cairo_set_matrix(cairo_, &matrix);
            for (const auto& shape : shapes->getShapes())
                if (shapeCounts(shape, scope.node->getAlphaThreshold()))
                    polygonPath(cairo_, shape.points);
        }
        cairo_identity_matrix(cairo_);
        cairo_set_fill_rule(cairo_, inverted ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cairo_); // an empty path hides everything
        // The fill rule is put back because the shapes painted afterwards use the same context.
        cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
    }
}

// Answers the mask that combines this scope with all mask scopes around it, or null if there is
// none. The result is kept in the scope, so later runs with the same clip reuse it.
cairo_surface_t* Renderer::maskFor(int clip) {
    if (clip < 0)
        return nullptr;
    Clip& scope = clips_[clip];
    if (scope.maskBuilt)
        return scope.mask;
    // Set before the work so that a null answer is remembered as well as a mask.
    scope.maskBuilt = true;
    // The outer mask is made first because its pixels are multiplied into this one below.
    cairo_surface_t* outer = maskFor(scope.parent);
    if (scope.method != ClipMethod::MASK) {
        // Path clips are applied by applyPathClips; only the masks around this one remain.
        if (outer) {
            scope.mask = outer;
            scope.maskBounds = clips_[scope.parent].maskBounds;
        }
        return outer;
    }
    // The pool grows when a tree needs more masks at once than any before it. Each mask has the
    // picture's size, so mask and picture coordinates agree.
    if (masksTaken_ == masks_.size())
        masks_.emplace_back(cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_));
    cairo_surface_t* mask = masks_[masksTaken_++].get();
    cairo_t* cairo = cairo_create(mask);
    // A reused surface still holds an earlier stencil and has to be cleared.
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    float threshold = scope.node->getAlphaThreshold();
    bool alphaTest = threshold < 1;
    if (engine::Node* stencil = scope.node->getStencil())
        paintStencil(cairo, stencil, scope.matrix, alphaTest);
    cairo_destroy(cairo);
    // The drawing must have reached memory before the bytes are read and changed directly.
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    bool inverted = scope.node->isInverted();
    // Mask bytes run from 0 to 255. A threshold of 0.5 gives 127, so 128 passes and 127 does not.
    auto limit = static_cast<unsigned char>(std::clamp(threshold, 0.0f, 1.0f) * 255);
    const unsigned char* outerData = outer ? cairo_image_surface_get_data(outer) : nullptr;
    int minX = width_, maxX = -1, minY = height_, maxY = -1;
    for (int y = 0; y < height_; ++y) {
        unsigned char* row = data + y * stride;
        // The outer mask has the same format and width, so its rows have the same stride.
        const unsigned char* outerRow = outerData ? outerData + y * stride : nullptr;
        int rowMin = width_, rowMax = -1;
        for (int x = 0; x < width_; ++x) {
            unsigned value = row[x];
            // The order counts: the test applies to the stencil's own alpha, inversion to the
            // tested value, and the outer mask comes last so that inverting cannot reopen what it
            // hides. Without a test soft edges survive: 64 inverted is 191, and under an outer
            // value of 128 it becomes 191 * 128 / 255 = 95.
            if (alphaTest)
                value = value > limit ? 255 : 0;
            if (inverted)
                value = 255 - value;
            if (outerRow)
                value = value * outerRow[x] / 255;
            row[x] = static_cast<unsigned char>(value);
            if (value) {
                rowMin = std::min(rowMin, x);
                // x only rises within a row, so the latest hit is the largest; the same goes for
                // maxY below.
                rowMax = x;
            }
        }
        if (rowMax >= 0) {
            minX = std::min(minX, rowMin);
            maxX = std::max(maxX, rowMax);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    // Cairo has to be told that the pixels were changed behind its back, or it may use stale data.
    cairo_surface_mark_dirty(mask);
    scope.mask = mask;
    // The maximum is inclusive, hence the + 1: columns 10 to 19 are 10 wide. An empty mask gets a
    // zero rectangle, which makes paintRun skip the run.
    scope.maskBounds = maxX < 0 ? cairo_rectangle_int_t{0, 0, 0, 0}
                                : cairo_rectangle_int_t{minX, minY, maxX - minX + 1, maxY - minY + 1};
    return mask;
}

// Adds a stencil node and its children to the mask. Node opacity is not consulted, so a faded
// stencil clips as a solid one does. A node that is neither a shape, a sprite nor an image view
// adds just its children.
void Renderer::paintStencil(cairo_t* cairo, engine::Node* node, const cairo_matrix_t& parentMatrix,
                            bool alphaTest) {
    if (!node->isVisible())
        return;
    cairo_matrix_t matrix = then(toCairo(node->getNodeToParentTransform()), parentMatrix);
    if (!isDrawable(matrix))
        return;
    cairo_set_matrix(cairo, &matrix);
    if (auto* shapes = dynamic_cast<engine::DrawNode*>(node)) {
        for (const auto& shape : shapes->getShapes()) {
            if (shape.fillColor.a <= 0)
                continue;
            polygonPath(cairo, shape.points);
            // Without an alpha test a faint fill counts as fully as a solid one, as it does in the
            // path methods.
            cairo_set_source_rgba(cairo, 0, 0, 0, alphaTest ? shape.fillColor.a : 1.0);
            cairo_fill(cairo);
        }
    } else {
        std::string file;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
            file = sprite->getTextureFile();
        else if (auto* image = dynamic_cast<engine::ui::ImageView*>(node))
            file = image->getTextureFile();
        if (!file.empty()) {
            Rect box = boxOf(node, surfaces_.sizeOf(file));
            cairo_surface_t* surface = alphaTest ? surfaces_.get(file) : nullptr;
            if (surface) {
                // Without an alpha test the whole picture counts, transparent pixels too.
                int width = cairo_image_surface_get_width(surface);
                int height = cairo_image_surface_get_height(surface);
                // Image rows run downwards and the node's y upwards, so drawing starts at the top
                // edge with a negative y scale. A 64 by 32 image in a 128 by 64 box at the origin
                // starts at (0, 64) with scale (2, -2), and its last corner falls on (128, 0).
                cairo_translate(cairo, box.origin.x, box.getMaxY());
                cairo_scale(cairo, box.size.width / width, -box.size.height / height);
                cairo_set_source_surface(cairo, surface, 0, 0);
                cairo_paint(cairo);
            } else {
                cairo_rectangle(cairo, box.origin.x, box.origin.y, box.size.width, box.size.height);
                cairo_set_source_rgba(cairo, 0, 0, 0, 1);
                cairo_fill(cairo);
            }
        }
    }
    // Children get the node's own matrix; the shift and scale made for the picture stay out of it.
    for (const auto& child : node->getChildren())
        paintStencil(cairo, child, matrix, alphaTest);
}

Rect Renderer::boxOf(const engine::Node* node, Size natural) {
    const Size& size = node->getContentSize();
    // Both sides must be positive and below the limit, otherwise the natural size is used for
    // both.
    if (size.width > 0 && size.height > 0 && size.width < 1e7 && size.height < 1e7)
        return {Vec2::ZERO, size};
    // The engine places a node of no size by its position alone; the picture keeps its anchor.
    if (node->isIgnoreAnchorPointForPosition())
        return {Vec2::ZERO, natural};
    Vec2 anchor = node->getAnchorPoint();
    // With anchor (0.5, 0.5) and a natural size of 64 by 32 the box starts at (-32, -16), so the
    // node's position falls at its centre.
    return {{-anchor.x * natural.width, -anchor.y * natural.height}, natural};
}

void Renderer::paintImage(const std::string& file, const Rect& box, const Item& item, bool flipX,
                          bool flipY) {
    if (file.empty())
        return;
    Color3B tint = item.node->getColor();
    cairo_surface_t* surface = surfaces_.get(file, tint);
    if (!surface) {
        paintPlaceholder(file, box, item.opacity);
        return;
    }
    // The negated comparisons also stop NaN sizes. A zero size would give a scale that Cairo
    // cannot invert.
    if (!(box.size.width > 0) || !(box.size.height > 0) || !(item.opacity > 0))
        return;
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    cairo_save(cairo_);
    cairo_translate(cairo_, box.origin.x, box.getMaxY());
    cairo_scale(cairo_, box.size.width / width, -box.size.height / height);
    // Mirroring alone would put the picture on the far side of its edge; the shift by its width
    // brings it back into the box, with column 0 at the right.
    if (flipX) {
        cairo_translate(cairo_, width, 0);
        cairo_scale(cairo_, -1, 1);
    }
    if (flipY) {
        cairo_translate(cairo_, 0, height);
        cairo_scale(cairo_, 1, -1);
    }
    // Draw a copy resampled once for the way the picture is shown, at a whole pixel: each frame
    // then only blends pixels, whatever the scale and turn.
    cairo_matrix_t matrix;
    // At this point the matrix takes image pixels to picture pixels, with fitting to the box,
    // flips and the node's transform all included.
    cairo_get_matrix(cairo_, &matrix);
    Surfaces::Copy copy = surfaces_.transformed(file, tint, matrix);
    if (copy.surface) {
        // The copy already contains the scale and turn, so applying the matrix again would
        // transform it twice.
        cairo_identity_matrix(cairo_);
        cairo_set_source_surface(cairo_, copy.surface, std::round(matrix.x0) + copy.offsetX,
                                 std::round(matrix.y0) + copy.offsetY);
    } else {
        cairo_set_source_surface(cairo_, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_BILINEAR);
    }
    cairo_paint_with_alpha(cairo_, item.opacity);
    cairo_restore(cairo_);
}

void Renderer::paintPlaceholder(const std::string& file, const Rect& given, float opacity) {
    Rect box = given;
    // With no known size a square of 64 is centred on the box's origin, so the absent picture can
    // still be seen.
    if (box.size.width <= 0 || box.size.height <= 0)
        box = {box.origin - Vec2(32, 32), Size(64, 64)};
    cairo_rectangle(cairo_, box.origin.x, box.origin.y, box.size.width, box.size.height);
    cairo_set_source_rgba(cairo_, 0.5, 0.5, 0.5, 0.85 * opacity);
    cairo_fill_preserve(cairo_);
    cairo_set_source_rgba(cairo_, 0.25, 0.25, 0.25, opacity);
    cairo_set_line_width(cairo_, 2);
    cairo_stroke(cairo_);
    // A quarter of the height, held between 8 and 14: a box 40 high gives 10, while one 64 high
    // gives 14 instead of 16.
    TextPainter::Style style{"", std::clamp(box.size.height / 4, 8.0f, 14.0f), {255, 255, 255, 255}};
    text_.draw(cairo_, file, style, box, opacity);
}

// Draws one item according to its type. The first cast that succeeds decides, so a class derived
// from another in this chain has to be tested before its base.
void Renderer::paint(const Item& item) {
    engine::Node* node = item.node;
    if (item.opacity <= 0)
        return;
    // Set anew for each item, since the one before may have left another matrix behind.
    cairo_set_matrix(cairo_, &item.matrix);
    using namespace engine::ui;
    if (auto* button = dynamic_cast<Button*>(node)) {
        const std::string& file = button->getDisplayedTextureFile();
        Rect box = boxOf(node, surfaces_.sizeOf(file));
        paintImage(file, box, item);
        if (!button->getTitleText().empty()) {
            Color3B color = button->getTitleColor();
            TextPainter::Style style{
                button->getTitleFontName(), button->getTitleFontSize(), {color.r, color.g, color.b, 255}};
            text_.draw(cairo_, button->getTitleText(), style, box, item.opacity);
        }
    } else if (auto* check = dynamic_cast<CheckBox*>(node)) {
        Rect box = boxOf(node, surfaces_.sizeOf(check->getBackgroundTextureFile()));
        paintImage(check->getBackgroundTextureFile(), box, item);
        if (check->isSelected())
            paintImage(check->getCrossTextureFile(), box, item);
    } else if (auto* slider = dynamic_cast<Slider*>(node)) {
        Rect box = boxOf(node, surfaces_.sizeOf(slider->getBarTextureFile()));
        paintImage(slider->getBarTextureFile(), box, item);
        // The cast forces a fractional division: 25 of 50 is 0.5, where whole numbers would give
        // 0.
        float fraction = static_cast<float>(slider->getPercent()) / slider->getMaxPercent();
        if (fraction > 0 && !slider->getProgressBarTextureFile().empty()) {
            cairo_save(cairo_);
            // The progress picture is laid over the full box and cut off at the fraction, so it is
            // uncovered and not squeezed.
            cairo_rectangle(cairo_, box.origin.x, box.origin.y, box.size.width * fraction, box.size.height);
            cairo_clip(cairo_);
            paintImage(slider->getProgressBarTextureFile(), box, item);
            cairo_restore(cairo_);
        }
        Size ball = surfaces_.sizeOf(slider->getBallTextureFile());
        // The ball's centre sits at the end of the filled part; at zero, half of it hangs over the
        // left edge.
        Vec2 centre(box.origin.x + box.size.width * fraction, box.getMidY());
        paintImage(slider->getBallTextureFile(), {centre - Vec2(ball.width / 2, ball.height / 2), ball},
                   item);
    } else if (auto* bar = dynamic_cast<LoadingBar*>(node)) {
        Rect box = boxOf(node, surfaces_.sizeOf(bar->getTextureFile()));
        // In a box 200 wide, 30 percent fills 60: from 0 to 60 for LEFT, otherwise from 140 to
        // 200.
        float filled = box.size.width * bar->getPercent() / 100;
        if (filled <= 0)
            return;
        cairo_save(cairo_);
        float left =
            bar->getDirection() == LoadingBar::Direction::LEFT ? box.origin.x : box.getMaxX() - filled;
        cairo_rectangle(cairo_, left, box.origin.y, filled, box.size.height);
        cairo_clip(cairo_);
        paintImage(bar->getTextureFile(), box, item);
        cairo_restore(cairo_);
    } else if (auto* image = dynamic_cast<ImageView*>(node)) {
        paintImage(image->getTextureFile(), boxOf(node, surfaces_.sizeOf(image->getTextureFile())), item);
    } else if (auto* field = dynamic_cast<TextField*>(node)) {
        bool placeholder = field->getString().empty();
        std::string shown = placeholder ? field->getPlaceHolder() : field->getString();
        // The placeholder stays readable in a password field, as it is not something the user
        // typed.
        if (!placeholder && field->isPasswordEnabled()) {
            size_t characters = 0;
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
            // two-byte letter gives one bullet, not two.
            for (unsigned char c : shown)
                characters += (c & 0xc0) != 0x80;
            shown.clear();
            for (size_t i = 0; i < characters; ++i)
                shown += "\u2022";
        }
        Color3B color = node->getColor();
        TextPainter::Style style{field->getFontName(),
                                 field->getFontSize(),
                                 {color.r, color.g, color.b, static_cast<uint8_t>(placeholder ? 140 : 255)},
                                 false};
        // The measured text size serves as the natural size when the node has none of its own.
        text_.draw(cairo_, shown, style, boxOf(node, text_.measure(shown, style)), item.opacity);
    } else if (auto* text = dynamic_cast<Text*>(node)) {
        Color4B textColor = text->getTextColor();
        // A white node leaves the text colour as it is. The alpha comes from the text colour, and
        // the item's opacity is passed separately.
        Color3B color = multiply({textColor.r, textColor.g, textColor.b}, node->getColor());
        TextPainter::Style style{
            text->getFontName(), text->getFontSize(), {color.r, color.g, color.b, textColor.a}};
        text_.draw(cairo_, text->getString(), style, boxOf(node, text_.measure(text->getString(), style)),
                   item.opacity);
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        const std::string& file = sprite->getTextureFile();
        paintImage(file, boxOf(node, surfaces_.sizeOf(file)), item, sprite->isFlippedX(),
                   sprite->isFlippedY());
    } else if (auto* shapes = dynamic_cast<engine::DrawNode*>(node)) {
        for (const auto& shape : shapes->getShapes()) {
            polygonPath(cairo_, shape.points);
            if (shape.fillColor.a > 0) {
                setColor(cairo_, shape.fillColor, item.opacity);
                // The path is kept for the border, which is stroked over the fill and centred on
                // the outline, so half its width covers the fill's edge.
                cairo_fill_preserve(cairo_);
            }
            if (shape.borderWidth > 0 && shape.borderColor.a > 0) {
                setColor(cairo_, shape.borderColor, item.opacity);
                cairo_set_line_width(cairo_, shape.borderWidth);
                cairo_stroke_preserve(cairo_);
            }
            // Drops the kept path, which would otherwise be drawn again with the next shape.
            cairo_new_path(cairo_);
        }
    } else if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) {
        if (!particles->isActive())
            return;
        // A fixed scatter of small stars, the same for the same file every frame.
        Rect box = boxOf(node, {48, 48});
        uint32_t seed = hashOf(particles->getFile());
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below
            // 1.
            return (seed >> 8) / static_cast<float>(1u << 24);
        };
        Color3B tint = node->getColor();
        for (int i = 0; i < 14; ++i) {
            // Each star takes four numbers in a fixed order: angle, distance, radius, alpha. An
            // added or removed call would move every star after it.
            float angle = next() * 2 * std::numbers::pi_v<float>;
            // The square root spreads the stars evenly over the area; without it they would crowd
            // in the middle. Half of it keeps each centre within the box: 0.25 gives a distance of
            // 0.25 of the side.
            float distance = std::sqrt(next()) / 2;
            float x = box.getMidX() + std::cos(angle) * distance * box.size.width;
            float y = box.getMidY() + std::sin(angle) * distance * box.size.height;
            float radius = 1.5f + next() * 3;
            cairo_set_source_rgba(cairo_, tint.r / 255.0, tint.g / 255.0, (tint.b / 255.0) * 0.75,
                                  (0.5 + next() / 2) * item.opacity);
            cairo_move_to(cairo_, x - radius * 2, y);
            cairo_line_to(cairo_, x, y + radius * 0.4);
            cairo_line_to(cairo_, x + radius * 2, y);
            cairo_line_to(cairo_, x, y - radius * 0.4);
            cairo_close_path(cairo_);
            cairo_move_to(cairo_, x, y - radius * 2);
            cairo_line_to(cairo_, x + radius * 0.4, y);
            cairo_line_to(cairo_, x, y + radius * 2);
            cairo_line_to(cairo_, x - radius * 0.4, y);
            cairo_close_path(cairo_);
            cairo_fill(cairo_);
        }
    }
}

Color4B Renderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    // ARGB32 is a 32-bit word in the machine's own byte order, so reading it whole and shifting
    // gives the right channels on any machine.
    uint32_t pixel =
        *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_.get()) + x * 4);
    uint32_t a = pixel >> 24;
    auto channel = [a](uint32_t value) {
        // Cairo stores colours multiplied by alpha; this divides it out, rounding to nearest. A
        // stored 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 answers 0 instead of
        // dividing by it.
        return static_cast<uint8_t>(a ? std::min(255u, (value * 255 + a / 2) / a) : 0);
    };
    return {channel((pixel >> 16) & 0xff), channel((pixel >> 8) & 0xff), channel(pixel & 0xff),
            static_cast<uint8_t>(a)};
}

bool Renderer::writePng(const std::string& path) const {
    cairo_status_t status = cairo_surface_write_to_png(surface_.get(), path.c_str());
    if (status == CAIRO_STATUS_SUCCESS)
        return true;
    engine::log("render: cannot write '" + path + "': " + cairo_status_to_string(status));
    return false;
}

bool writeSnapshot(engine::Node* root, Size size, const std::string& path) {
    // Sizes are rounded to the nearest pixel. The renderer is new, so a transition given as the
    // root is drawn at its very start unless its duration is zero.
    Renderer renderer(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
    renderer.draw(root);
    return renderer.writePng(path);
}

} // namespace render
