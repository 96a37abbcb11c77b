#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"
#include "platform/engine/RenderTarget.h"
#include "platform/render/Surfaces.h"
#include "platform/render/TextPainter.h"

#include <cairo.h>
#include <string>
#include <vector>

namespace engine {
class ClippingNode;
}

namespace render {

// Draws node trees into an RGBA picture of a fixed size in pixels with Cairo. The picture shows
// the director's visible area when a view is set (the visible origin at the lower left), else
// one point a pixel from the origin. Attach it with Director::setRenderTarget to draw the running
// scene every frame (a scene change fades through its colour), or call draw() on any tree.
// Main thread only, like the nodes it reads.
class Renderer : public engine::RenderTarget {
public:
    Renderer(int width, int height);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(engine::Scene* scene) override;
    // Clears the picture to black and draws `root` and what is below it.
    void draw(engine::Node* root);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The picture's rows from the top, `getStride()` bytes apart: premultiplied ARGB, one 32-bit
    // word a pixel in the machine's byte order (what a window's ARGB8888 texture takes).
    const unsigned char* getData() const { return cairo_image_surface_get_data(surface_.get()); }
    int getStride() const { return cairo_image_surface_get_stride(surface_.get()); }
    // The pixel at column x, row y counted from the top; transparent outside the picture.
    engine::Color4B pixelAt(int x, int y) const;
    // False (with a diagnostic) when the file cannot be written.
    bool writePng(const std::string& path) const;

private:
    struct Item {
        engine::Node* node;
        cairo_matrix_t matrix; // node space to pixels
        float opacity;         // displayed, 0 to 1
        int clip;              // index in clips_, -1 for none
    };
    // How a clipping node's stencil is applied: a path clip for plain shapes (also inverted, when
    // they do not overlap), else a coverage mask.
    enum class ClipMethod { PATH, INVERTED_PATH, MASK };
    struct Clip {
        engine::ClippingNode* node;
        cairo_matrix_t matrix;
        int parent;
        ClipMethod method;
        // The coverage of this stencil and of the masked clips around it, and where it is not
        // zero, in pixels; null when no clip of the chain needs a mask.
        cairo_surface_t* mask = nullptr;
        cairo_rectangle_int_t maskBounds{};
        bool maskBuilt = false;
    };

    // Draws `root` and what is below it over the picture as it is.
    void drawTree(engine::Node* root, const cairo_matrix_t& device);
    void collect(engine::Node* node, const cairo_matrix_t& parentMatrix, float parentOpacity,
                 bool parentCascades, int clip);
    void paintRun(size_t begin, size_t end);
    void paint(const Item& item);
    static ClipMethod clipMethodOf(const engine::ClippingNode* clipping);
    void applyPathClips(int clip);
    cairo_surface_t* maskFor(int clip);
    void paintStencil(cairo_t* cairo, engine::Node* node, const cairo_matrix_t& parentMatrix, bool alphaTest);

    // Node kinds
    void paintImage(const std::string& file, const engine::Rect& box, const Item& item, bool flipX = false,
                    bool flipY = false);
    void paintPlaceholder(const std::string& file, const engine::Rect& box, float opacity);
    // The node's box: its content size, or `natural` (the image's or text's size) placed by the
    // anchor when the node has none.
    static engine::Rect boxOf(const engine::Node* node, engine::Size natural);

    int width_;
    int height_;
    SurfacePtr surface_;
    cairo_t* cairo_ = nullptr;
    Surfaces surfaces_;
    TextPainter text_;
    std::vector<Item> items_;
    std::vector<Clip> clips_;
    // Masks are kept from frame to frame; a frame takes them in turn.
    std::vector<SurfacePtr> masks_;
    size_t masksTaken_ = 0;
    // The scene change being drawn, and when (on the director's clock) it was first drawn.
    engine::RefPtr<engine::Scene> transition_;
    double transitionStart_ = 0;
};

// Draws `root` into a picture of `size` pixels (the view's frame size, so that the visible area
// keeps its shape) and writes it as PNG; false with a diagnostic when it cannot be written.
bool writeSnapshot(engine::Node* root, engine::Size size, const std::string& path);

} // namespace render
